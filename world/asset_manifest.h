// Every file the game loads at start-up, in loading order: one list for the loader, the data
// generators' checks and the tests. Plain data: no GL, no Allegro.
#pragma once

enum ASSET_TYPE {
    ASSET_BMP,      // picture without alpha
    ASSET_TGA,      // uncompressed TGA with its own alpha channel
    ASSET_SKYBOX,   // description of six faces
    ASSET_MODEL,    // mesh file
    ASSET_DATAFILE, // Allegro datafile
};

// The groups of the list, in loading order.
enum ASSET_GROUP {
    ASSET_TILES,          // graphics/tiles/tile1.bmp .. tile48.bmp
    ASSET_WORLD_PICTURES, // effects and HUD
    ASSET_SKYBOXES,
    ASSET_MENU_PICTURES,
    ASSET_MODELS,
    ASSET_SOUNDS,
    ASSET_FONTS,          // console font, normal font, then the title picture
    ASSET_GROUP_COUNT
};

#define ASSET_TILE_COUNT 48
#define ASSET_WORLD_PICTURE_COUNT 17
#define ASSET_SKYBOX_COUNT 5
#define ASSET_MENU_PICTURE_COUNT 23
#define ASSET_MODEL_COUNT 9

// Each file of the list by name, in the list's order: the loaders' tables name the file they
// fill a handle from, never its place. Tiles and skyboxes are numbered, file n at FIRST + n - 1.
enum ASSET_ID {
    ASSET_TILE_FIRST,
    ASSET_TILE_LAST = ASSET_TILE_FIRST + ASSET_TILE_COUNT - 1,

    ASSET_CURSOR,
    ASSET_SHADOW,
    ASSET_LONGJUMP_FLARE,
    ASSET_PARTICLE,
    ASSET_LONGJUMP_PARTICLE,
    ASSET_GOODIES_FLARE,
    ASSET_EXPLOSION,
    ASSET_SHOCKWAVE,
    ASSET_EXPLOSION_PARTS,
    ASSET_POISON,
    ASSET_POISON_GAS,
    ASSET_GAMEOVER,
    ASSET_LEVEL_FINISHED,
    ASSET_GET_READY,
    ASSET_FRUITS,
    ASSET_LIFES,
    ASSET_HOURGLASS,

    ASSET_SKYBOX_FIRST,
    ASSET_SKYBOX_LAST = ASSET_SKYBOX_FIRST + ASSET_SKYBOX_COUNT - 1,

    ASSET_MENU_START_GAME,
    ASSET_MENU_EXIT_GAME,
    ASSET_MENU_CURSOR,
    ASSET_MENU_SCROLLER,
    ASSET_MENU_NEW_LEVEL,
    ASSET_MENU_SAVE_LEVEL,
    ASSET_MENU_LOAD_LEVEL,
    ASSET_MENU_EXIT_EDITOR,
    ASSET_MENU_BACK,
    ASSET_MENU_OK,
    ASSET_MENU_CANCEL,
    ASSET_MENU_SINGLE_LEVEL,
    ASSET_MENU_CREATE_LEVELS,
    ASSET_MENU_EPISODE_1,
    ASSET_MENU_EPISODE_2,
    ASSET_MENU_EXTERNAL_EPISODES,
    ASSET_MENU_CHECKBOX_ON,
    ASSET_MENU_CHECKBOX_OFF,
    ASSET_MENU_FREE_PLAY,
    ASSET_MENU_OPTIONS,
    ASSET_MENU_RECORDS,
    ASSET_EPISODE_FINISHED,
    ASSET_CREDITS,

    ASSET_PLAYER_MODEL,
    ASSET_ENEMY_MODEL,
    ASSET_ENEMY2_MODEL,
    ASSET_ENEMY3_MODEL,
    ASSET_APPLE_MODEL,
    ASSET_BANANA_MODEL,
    ASSET_DONUT_MODEL,
    ASSET_LIFE_MODEL,
    ASSET_HOURGLASS_MODEL,

    ASSET_SOUND_BANK,

    ASSET_CONSOLE_FONT,
    ASSET_NORMAL_FONT,
    ASSET_LOGO,

    ASSET_COUNT
};

struct ASSET_FILE {
    ASSET_ID id;          // its own name, checked against its place when the list is compiled
    const char *file;     // relative to the data directory
    ASSET_TYPE type;
    ASSET_GROUP group;
};

extern const ASSET_FILE asset_files[ASSET_COUNT];
extern const int asset_file_count;

// The first entry of a group and its length.
const ASSET_FILE *asset_group(ASSET_GROUP group, int *count);
// The entry of a named file.
inline const ASSET_FILE &asset_file(ASSET_ID id) { return asset_files[id]; }

// True when a loader's table (rows with an `asset` field) names each file from first to last
// exactly once and no other: for the static_asserts beside those tables, so that a row lost,
// doubled or pointing into another group stops the build.
template <class ROW, int N>
constexpr bool rows_name_each_once(const ROW (&rows)[N], ASSET_ID first, ASSET_ID last)
{
    if (N != last - first + 1)
        return false;
    for (int id = first; id <= last; id++) {
        int seen = 0;
        for (const ROW &row : rows)
            seen += row.asset == id;
        if (seen != 1)
            return false;
    }
    return true;
}
