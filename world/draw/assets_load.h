// Loading the start-up files of the asset list into textures, skyboxes and models.
#pragma once
#include "world/asset_manifest.h"

// Loads every picture of a group of the asset list, in its order, into the handles given in the
// same order; a handle count that does not match the list is fatal. Pictures marked in
// `mipmaps` get them; the others (all, without the table) are drawn flat and get none.
void load_picture_group(ASSET_GROUP group, unsigned int *const *handles, int count,
                        const bool *mipmaps = nullptr);
// The tiles and the world's pictures, in the list's order, and where the skyboxes are (each
// is loaded when first shown: ready_skybox).
void load_textures();
// The models and their display lists, and the level's list name.
void load_models();
void unload_models();
