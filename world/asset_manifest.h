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

struct ASSET_FILE {
    const char *file;     // relative to the data directory
    ASSET_TYPE type;
    ASSET_GROUP group;
};

#define ASSET_TILE_COUNT 48
#define ASSET_WORLD_PICTURE_COUNT 17
#define ASSET_SKYBOX_COUNT 5
#define ASSET_MENU_PICTURE_COUNT 22
#define ASSET_MODEL_COUNT 9

extern const ASSET_FILE asset_files[];
extern const int asset_file_count;

// The first entry of a group and its length.
const ASSET_FILE *asset_group(ASSET_GROUP group, int *count);
