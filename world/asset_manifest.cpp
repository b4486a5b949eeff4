// The list of start-up files in loading order, with the groups the loader walks.
#include "world/asset_manifest.h"

// Builds the table of files to load at start-up and hands it out one group at a time. Each macro
// fills in the parts its entries share, and the table is laid out so that an entry's index equals
// its id. A compile-time check enforces this and also keeps every group in one unbroken run.
// asset_group depends on those runs, since it describes a group by a pointer to its first entry
// and a count.
#define TILE(n) \
    {static_cast<ASSET_ID>(ASSET_TILE_FIRST + (n) - 1), "graphics/tiles/tile" #n ".bmp", \
     ASSET_BMP, ASSET_TILES}
// The type is passed in because this group mixes BMP and TGA pictures.
#define WORLD(id, file, type) {id, file, type, ASSET_WORLD_PICTURES}
// The number is pasted into the path as text, so the argument must be a plain literal: SKYBOX(2)
// gives the id ASSET_SKYBOX_FIRST + 1 and the file skyboxes/skybox2.ini.
#define SKYBOX(n) \
    {static_cast<ASSET_ID>(ASSET_SKYBOX_FIRST + (n) - 1), "skyboxes/skybox" #n ".ini", \
     ASSET_SKYBOX, ASSET_SKYBOXES}
#define MENU(id, file, type) {id, file, type, ASSET_MENU_PICTURES}
#define MODEL(id, file) {id, file, ASSET_MODEL, ASSET_MODELS}

// The size is fixed by ASSET_COUNT, so an entry too many does not compile, while one too few
// leaves zeroed entries at the end. A new file needs its id in the enumeration and its line here
// at the same position.
constexpr ASSET_FILE asset_files[ASSET_COUNT] = {
    TILE(1), TILE(2), TILE(3), TILE(4), TILE(5), TILE(6), TILE(7), TILE(8), TILE(9), TILE(10),
    TILE(11), TILE(12), TILE(13), TILE(14), TILE(15), TILE(16), TILE(17), TILE(18), TILE(19),
    TILE(20), TILE(21), TILE(22), TILE(23), TILE(24), TILE(25), TILE(26), TILE(27), TILE(28),
    TILE(29), TILE(30), TILE(31), TILE(32), TILE(33), TILE(34), TILE(35), TILE(36), TILE(37),
    TILE(38), TILE(39), TILE(40), TILE(41), TILE(42), TILE(43), TILE(44), TILE(45), TILE(46),
    TILE(47), TILE(48),

    WORLD(ASSET_CURSOR, "graphics/cursor.tga", ASSET_TGA),
    WORLD(ASSET_SHADOW, "graphics/shadow.tga", ASSET_TGA),
    WORLD(ASSET_LONGJUMP_FLARE, "graphics/longjump_flare.bmp", ASSET_BMP),
    WORLD(ASSET_PARTICLE, "graphics/particle.bmp", ASSET_BMP),
    WORLD(ASSET_LONGJUMP_PARTICLE, "graphics/longjump_particle.bmp", ASSET_BMP),
    WORLD(ASSET_GOODIES_FLARE, "graphics/goodies_flare.bmp", ASSET_BMP),
    WORLD(ASSET_EXPLOSION, "graphics/explosion.bmp", ASSET_BMP),
    WORLD(ASSET_SHOCKWAVE, "graphics/explosion_shockwave.bmp", ASSET_BMP),
    WORLD(ASSET_EXPLOSION_PARTS, "graphics/explosion_parts.bmp", ASSET_BMP),
    WORLD(ASSET_POISON, "graphics/poison.tga", ASSET_TGA),
    WORLD(ASSET_POISON_GAS, "graphics/poison_gas.tga", ASSET_TGA),
    WORLD(ASSET_GAMEOVER, "graphics/gameover.tga", ASSET_TGA),
    WORLD(ASSET_LEVEL_FINISHED, "graphics/level_finished.tga", ASSET_TGA),
    WORLD(ASSET_GET_READY, "graphics/get_ready.tga", ASSET_TGA),
    WORLD(ASSET_FRUITS, "graphics/fruits.tga", ASSET_TGA),
    WORLD(ASSET_LIFES, "graphics/lifes.tga", ASSET_TGA),
    WORLD(ASSET_HOURGLASS, "graphics/hourglass.tga", ASSET_TGA),

    SKYBOX(1), SKYBOX(2), SKYBOX(3), SKYBOX(4), SKYBOX(5),

    MENU(ASSET_MENU_START_GAME, "graphics/menus/start_game.tga", ASSET_TGA),
    MENU(ASSET_MENU_EXIT_GAME, "graphics/menus/exit_game.tga", ASSET_TGA),
    MENU(ASSET_MENU_CURSOR, "graphics/menus/cursor.tga", ASSET_TGA),
    MENU(ASSET_MENU_SCROLLER, "graphics/menus/scroller.tga", ASSET_TGA),
    MENU(ASSET_MENU_NEW_LEVEL, "graphics/menus/new_level.tga", ASSET_TGA),
    MENU(ASSET_MENU_SAVE_LEVEL, "graphics/menus/save_level.tga", ASSET_TGA),
    MENU(ASSET_MENU_LOAD_LEVEL, "graphics/menus/load_level.tga", ASSET_TGA),
    MENU(ASSET_MENU_EXIT_EDITOR, "graphics/menus/exit_editor.tga", ASSET_TGA),
    MENU(ASSET_MENU_BACK, "graphics/menus/back.tga", ASSET_TGA),
    MENU(ASSET_MENU_OK, "graphics/menus/ok.tga", ASSET_TGA),
    MENU(ASSET_MENU_CANCEL, "graphics/menus/cancel.tga", ASSET_TGA),
    MENU(ASSET_MENU_SINGLE_LEVEL, "graphics/menus/single_level.tga", ASSET_TGA),
    MENU(ASSET_MENU_CREATE_LEVELS, "graphics/menus/create_levels.tga", ASSET_TGA),
    MENU(ASSET_MENU_EPISODE_1, "graphics/menus/episode_1.tga", ASSET_TGA),
    MENU(ASSET_MENU_EPISODE_2, "graphics/menus/episode_2.tga", ASSET_TGA),
    MENU(ASSET_MENU_EXTERNAL_EPISODES, "graphics/menus/external_episodes.tga", ASSET_TGA),
    MENU(ASSET_MENU_CHECKBOX_ON, "graphics/menus/checkbox_on.tga", ASSET_TGA),
    MENU(ASSET_MENU_CHECKBOX_OFF, "graphics/menus/checkbox_off.tga", ASSET_TGA),
    MENU(ASSET_MENU_FREE_PLAY, "graphics/menus/free_play.tga", ASSET_TGA),
    MENU(ASSET_MENU_OPTIONS, "graphics/menus/options.tga", ASSET_TGA),
    MENU(ASSET_MENU_RECORDS, "graphics/menus/records.tga", ASSET_TGA),
    MENU(ASSET_EPISODE_FINISHED, "graphics/episode_finished.tga", ASSET_TGA),
    MENU(ASSET_CREDITS, "graphics/credits.bmp", ASSET_BMP),

    MODEL(ASSET_PLAYER_MODEL, "models/player.mdl"),
    MODEL(ASSET_ENEMY_MODEL, "models/enemy.mdl"),
    MODEL(ASSET_ENEMY2_MODEL, "models/enemy2.mdl"),
    MODEL(ASSET_ENEMY3_MODEL, "models/enemy3.mdl"),
    MODEL(ASSET_APPLE_MODEL, "models/apple.mdl"),
    MODEL(ASSET_BANANA_MODEL, "models/banana.mdl"),
    MODEL(ASSET_DONUT_MODEL, "models/donut.mdl"),
    MODEL(ASSET_LIFE_MODEL, "models/life.mdl"),
    MODEL(ASSET_HOURGLASS_MODEL, "models/hourglass.mdl"),

    {ASSET_SOUND_BANK, "sounds/sounds.dat", ASSET_DATAFILE, ASSET_SOUNDS},

    {ASSET_CONSOLE_FONT, "fonts/console_font.bmp", ASSET_BMP, ASSET_FONTS},
    {ASSET_NORMAL_FONT, "fonts/normal_font.bmp", ASSET_BMP, ASSET_FONTS},
    {ASSET_LOGO, "graphics/logo.bmp", ASSET_BMP, ASSET_FONTS},
};

const int asset_file_count = ASSET_COUNT;

namespace {

// Every entry stands at the place its name gives (a missing one leaves a zero entry behind,
// which fails too), and the groups follow one another in loading order.
constexpr bool list_in_order()
{
    for (int i = 0; i < ASSET_COUNT; i++) {
        // The null test on the file name matters for index 0, where a zeroed entry would have a
        // matching id.
        if (asset_files[i].id != i || !asset_files[i].file)
            return false;
        // Equal neighbours are fine and only a step back fails. Because group values never fall
        // along the list, a group cannot be split in two by another.
        if (i > 0 && asset_files[i].group < asset_files[i - 1].group)
            return false;
    }
    return true;
}
// Evaluated while compiling, so a misplaced entry stops the build instead of loading the wrong
// file at run time.
static_assert(list_in_order(), "each file of the asset list stands at the place its name gives");

} // namespace

// Returns a pointer into the static table, which the caller must not free. For ASSET_SKYBOXES it
// points at index 65, after 48 tiles and 17 world pictures, and the count is 5. A group without
// entries gives null and a count of 0.
const ASSET_FILE *asset_group(ASSET_GROUP group, int *count)
{
    const ASSET_FILE *first = nullptr;
    int n = 0;
    for (int i = 0; i < asset_file_count; i++) {
        if (asset_files[i].group != group)
            continue;
        // Only the first match is kept; the caller reaches the others by stepping n entries on
        // from it.
        if (!first)
            first = &asset_files[i];
        n++;
    }
    // The count is optional, and a caller that does not need it may pass null.
    if (count)
        *count = n;
    return first;
}
