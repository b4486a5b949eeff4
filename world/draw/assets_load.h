// Loading the start-up files of the asset list into textures, skyboxes and models.
#pragma once
#include "world/asset_manifest.h"

// How a picture is filtered.
enum PICTURE_FILTER {
    PICTURE_FLAT,      // banners, HUD and menus, drawn at about their own size: no mipmaps
    PICTURE_MIPMAPPED, // drawn in the scene at any distance
};

// When a picture is read.
enum PICTURE_LOAD {
    PICTURE_AT_START_UP, // read at start-up and kept
    PICTURE_WHEN_SHOWN,  // only checked at start-up (a missing or broken file is as fatal as at
                         // loading); its handle stays 0 until ready_picture reads it
};

// One picture of the asset list, named, and the handle it is read into.
struct PICTURE_ROW {
    ASSET_ID asset;
    unsigned int *handle;
    PICTURE_FILTER filter;
    PICTURE_LOAD load;
};

// The world's pictures (effects, HUD and banners), in loading order.
extern const PICTURE_ROW world_pictures[ASSET_WORLD_PICTURE_COUNT];

// Reads the pictures of a table, in its order, into their handles, or leaves them for
// ready_picture as their rows say.
void load_pictures(const PICTURE_ROW *rows, int count);
// Reads a picture left for later into its handle unless it holds it already; a handle that
// load_pictures did not leave for later is left as it is.
void ready_picture(unsigned int *handle);
// Lets such a picture go again (its handle back to 0) until it is next readied.
void release_picture(unsigned int *handle);
// The tiles and the world's pictures, and where the skyboxes are (each is loaded when first
// shown: ready_skybox). The banners are left for ready_banners.
void load_textures();
// The level run's banners (game over, level finished, get ready), read when a level is first
// shown and kept from then on.
void ready_banners();
// The models and their display lists, and the level's list name.
void load_models();
void unload_models();
