// The world's part of start-up loading: tiles, pictures, skyboxes and models, in the asset
// list's order (texture names are handed out in that order, so tiles get 1 to 48).
#include "world/draw/assets_load.h"

#include <new>
#include <GL/gl.h>

#include "world/draw/skybox_draw.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_model.h"
#include "lumenta/lum_texture.h"
#include "world/assets.h"
#include "world/skybox.h"
#include "world/tile_map.h"

namespace {

unsigned int *const world_picture_handles[] = {
    &cursor_tex, &shadow_tex, &longjump_flare_tex, &particle_tex, &longjump_particle_tex,
    &goodies_flare_tex, &explosion_tex, &shockwave_tex, &explosion_parts_tex, &poison_tex,
    &poison_gas_tex, &gameover_tex, &level_finished_tex, &get_ready_tex, &fruits_tex, &lifes_tex,
    &hourglass_tex,
};
static_assert(sizeof world_picture_handles / sizeof world_picture_handles[0] ==
                  ASSET_WORLD_PICTURE_COUNT, "one handle per world picture");
// Which of them are drawn in the scene at any distance (and so need mipmaps); the rest are
// the banners and HUD pictures, drawn flat at about their own size.
const bool world_picture_mipmaps[ASSET_WORLD_PICTURE_COUNT] = {
    true, true, true, true, true, true, true, true, true, true, true, false, false, false, false,
    false, false,
};

struct MODEL_ROW {
    Model **model;
    unsigned int *list;
    const char *failure;
};

// In the asset list's model order.
const MODEL_ROW model_rows[ASSET_MODEL_COUNT] = {
    {&player_model, &player_list, "Unable to create model for the player!"},
    {&enemy_models[0], &enemy_lists[0], "Unable to create model for the enemy!"},
    {&enemy_models[1], &enemy_lists[1], "Unable to create model for the enemy!"},
    {&enemy_models[2], &enemy_lists[2], "Unable to create model for the enemy!"},
    {&apple_model, &apple_list, "Unable to create model for the apple!"},
    {&banana_model, &banana_list, "Unable to create model for the banana!"},
    {&donut_model, &donut_list, "Unable to create model for the donut!"},
    {&life_model, &life_list, "Unable to create model for the life!"},
    {&hourglass_model, &hourglass_list, "Unable to create model for the hourglass!"},
};

const ASSET_FILE *group_of(ASSET_GROUP group, int expected)
{
    int count = 0;
    const ASSET_FILE *first = asset_group(group, &count);
    if (!first || count != expected)
        lum_critical("The asset list holds %d files in group %d where %d are needed!", count,
                     static_cast<int>(group), expected);
    return first;
}

} // namespace

void load_picture_group(ASSET_GROUP group, unsigned int *const *handles, int count,
                        const bool *mipmaps)
{
    const ASSET_FILE *files = group_of(group, count);
    for (int i = 0; i < count; i++) {
        bool tga = files[i].type == ASSET_TGA;
        if (mipmaps && mipmaps[i])
            *handles[i] = tga ? lum_load_alpha_texture(files[i].file)
                              : lum_load_texture(files[i].file);
        else
            *handles[i] = tga ? lum_load_alpha_picture(files[i].file)
                              : lum_load_picture(files[i].file);
    }
}

void load_textures()
{
    const ASSET_FILE *tiles_list = group_of(ASSET_TILES, ASSET_TILE_COUNT);
    for (int i = 0; i < ASSET_TILE_COUNT; i++)
        add_tile(static_cast<int>(lum_load_texture(tiles_list[i].file)));
    load_picture_group(ASSET_WORLD_PICTURES, world_picture_handles, ASSET_WORLD_PICTURE_COUNT,
                       world_picture_mipmaps);
    const ASSET_FILE *skies = group_of(ASSET_SKYBOXES, ASSET_SKYBOX_COUNT);
    for (int i = 0; i < ASSET_SKYBOX_COUNT; i++)
        note_skybox_file(i, skies[i].file);
}

void load_models()
{
    const ASSET_FILE *files = group_of(ASSET_MODELS, ASSET_MODEL_COUNT);
    for (int i = 0; i < ASSET_MODEL_COUNT; i++) {
        const MODEL_ROW &row = model_rows[i];
        Model *model = new (std::nothrow) LUM_MODEL;
        if (!model)
            lum_critical("%s", row.failure);
        *row.model = model;
        model->load_model(files[i].file);
        *row.list = glGenLists(1);
        glNewList(*row.list, GL_COMPILE);
        model->draw();
        glEndList();
        // The list is all that draws the model from here on (the view test reads its radius).
        model->drop_mesh();
    }
    level_list = glGenLists(1);
}

void unload_models()
{
    for (const MODEL_ROW &row : model_rows) {
        delete *row.model;
        *row.model = nullptr;
        glDeleteLists(*row.list, 1);
    }
    glDeleteLists(level_list, 1);
}
