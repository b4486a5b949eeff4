// The list of start-up files in loading order, with the groups the loader walks.
#include "world/asset_manifest.h"

// Keeps the start-up files in one constant table and finds a group's stretch of it for the loader.
// The loader asks asset_group for a first entry and a length and then indexes forward from that
// entry, so a file's place in the table decides which handle or model it ends up in. TILE writes
// one tile row by turning its argument into text and joining the literals: TILE(7) gives
// graphics/tiles/tile7.bmp.
#define TILE(n) {"graphics/tiles/tile" #n ".bmp", ASSET_BMP, ASSET_TILES}

// Entries of one group must stay next to each other, because callers step on from the first by
// index. Within a group the order must match the loader's handle table or model_rows: swapping
// cursor.tga and shadow.tga would swap the two textures without any error. A row added or removed
// also needs the group's count in the header changed, where it has one, or the loader's check
// fails.
const ASSET_FILE asset_files[] = {
    TILE(1), TILE(2), TILE(3), TILE(4), TILE(5), TILE(6), TILE(7), TILE(8), TILE(9), TILE(10),
    TILE(11), TILE(12), TILE(13), TILE(14), TILE(15), TILE(16), TILE(17), TILE(18), TILE(19),
    TILE(20), TILE(21), TILE(22), TILE(23), TILE(24), TILE(25), TILE(26), TILE(27), TILE(28),
    TILE(29), TILE(30), TILE(31), TILE(32), TILE(33), TILE(34), TILE(35), TILE(36), TILE(37),
    TILE(38), TILE(39), TILE(40), TILE(41), TILE(42), TILE(43), TILE(44), TILE(45), TILE(46),
    TILE(47), TILE(48),

    {"graphics/cursor.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/shadow.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/longjump_flare.bmp", ASSET_BMP, ASSET_WORLD_PICTURES},
    {"graphics/particle.bmp", ASSET_BMP, ASSET_WORLD_PICTURES},
    {"graphics/longjump_particle.bmp", ASSET_BMP, ASSET_WORLD_PICTURES},
    {"graphics/goodies_flare.bmp", ASSET_BMP, ASSET_WORLD_PICTURES},
    {"graphics/explosion.bmp", ASSET_BMP, ASSET_WORLD_PICTURES},
    {"graphics/explosion_shockwave.bmp", ASSET_BMP, ASSET_WORLD_PICTURES},
    {"graphics/explosion_parts.bmp", ASSET_BMP, ASSET_WORLD_PICTURES},
    {"graphics/poison.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/poison_gas.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/gameover.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/level_finished.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/get_ready.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/fruits.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/lifes.tga", ASSET_TGA, ASSET_WORLD_PICTURES},
    {"graphics/hourglass.tga", ASSET_TGA, ASSET_WORLD_PICTURES},

    {"skyboxes/skybox1.ini", ASSET_SKYBOX, ASSET_SKYBOXES},
    {"skyboxes/skybox2.ini", ASSET_SKYBOX, ASSET_SKYBOXES},
    {"skyboxes/skybox3.ini", ASSET_SKYBOX, ASSET_SKYBOXES},
    {"skyboxes/skybox4.ini", ASSET_SKYBOX, ASSET_SKYBOXES},
    {"skyboxes/skybox5.ini", ASSET_SKYBOX, ASSET_SKYBOXES},

    {"graphics/menus/start_game.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/exit_game.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/cursor.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/scroller.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/new_level.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/save_level.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/load_level.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/exit_editor.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/back.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/ok.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/cancel.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/single_level.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/create_levels.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/episode_1.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/episode_2.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/external_episodes.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/checkbox_on.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/checkbox_off.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/free_play.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/menus/options.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/episode_finished.tga", ASSET_TGA, ASSET_MENU_PICTURES},
    {"graphics/credits.bmp", ASSET_BMP, ASSET_MENU_PICTURES},

    {"models/player.mdl", ASSET_MODEL, ASSET_MODELS},
    {"models/enemy.mdl", ASSET_MODEL, ASSET_MODELS},
    {"models/enemy2.mdl", ASSET_MODEL, ASSET_MODELS},
    {"models/enemy3.mdl", ASSET_MODEL, ASSET_MODELS},
    {"models/apple.mdl", ASSET_MODEL, ASSET_MODELS},
    {"models/banana.mdl", ASSET_MODEL, ASSET_MODELS},
    {"models/donut.mdl", ASSET_MODEL, ASSET_MODELS},
    {"models/life.mdl", ASSET_MODEL, ASSET_MODELS},
    {"models/hourglass.mdl", ASSET_MODEL, ASSET_MODELS},

    {"sounds/sounds.dat", ASSET_DATAFILE, ASSET_SOUNDS},

    {"fonts/console_font.bmp", ASSET_BMP, ASSET_FONTS},
    {"fonts/normal_font.bmp", ASSET_BMP, ASSET_FONTS},
    {"graphics/logo.bmp", ASSET_BMP, ASSET_FONTS},
};

// Worked out here because the header declares the array without a bound, so sizeof cannot be taken
// there. The rows come to 48 + 17 + 5 + 22 + 9 + 1 + 3 = 105.
const int asset_file_count = static_cast<int>(sizeof asset_files / sizeof asset_files[0]);

// Scans the whole table instead of stopping where the group ends. For ASSET_SKYBOXES it passes 48
// tiles and 17 world pictures, then returns the entry at index 65 with a count of 5.
const ASSET_FILE *asset_group(ASSET_GROUP group, int *count)
{
    const ASSET_FILE *first = nullptr;
    int n = 0;
    for (int i = 0; i < asset_file_count; i++) {
        if (asset_files[i].group != group)
            continue;
        if (!first)
            first = &asset_files[i];
        n++;
    }
    // The count is optional. A group without entries gives 0 and a null pointer, which callers
    // must test before indexing.
    if (count)
        *count = n;
    return first;
}
