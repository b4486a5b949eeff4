// Loading the start-up files of the asset list into textures, skyboxes and models.
#pragma once
#include "world/asset_manifest.h"

// Loads every picture of a group of the asset list, in its order, into the handles given in the
// same order; a handle count that does not match the list is fatal. Pictures marked in
// `mipmaps` get them; the others (all, without the table) are drawn flat and get none. The
// handles named in `late` are only checked (a missing or broken file is as fatal as at
// loading) and stay 0 until ready_picture reads them.
void load_picture_group(ASSET_GROUP group, unsigned int *const *handles, int count,
                        const bool *mipmaps = nullptr, unsigned int *const *late = nullptr,
                        int late_count = 0);
// Reads a picture left for later into its handle unless it holds it already; a handle that
// load_picture_group did not leave for later is left as it is.
void ready_picture(unsigned int *handle);
// Lets such a picture go again (its handle back to 0) until it is next readied.
void release_picture(unsigned int *handle);
// The tiles and the world's pictures, in the list's order, and where the skyboxes are (each
// is loaded when first shown: ready_skybox). The banners are left for ready_banners.
void load_textures();
// The level run's banners (game over, level finished, get ready), read when a level is first
// shown and kept from then on.
void ready_banners();
// The models and their display lists, and the level's list name.
void load_models();
void unload_models();
