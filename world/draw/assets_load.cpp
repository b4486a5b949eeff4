// The world's part of start-up loading: tiles, pictures, skyboxes and models, in the asset
// list's order (texture names are handed out in that order, so tiles get 1 to 48), and the
// pictures left for when they are first shown.
#include "world/draw/assets_load.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <GL/gl.h>

#include "world/draw/model_detail.h"
#include "world/draw/skybox_draw.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_model.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_texture.h"
#include "lumenta/safe_write.h"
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
// The banners, a megabyte each, are only ever shown in a level run.
unsigned int *const world_banner_handles[] = {&gameover_tex, &level_finished_tex, &get_ready_tex};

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

// Compiles the far version of a model, NAME_far.mdl beside NAME.mdl, with the model's own
// pictures; 0 when there is none.
unsigned int load_far_model(const char *file, const Model &model)
{
    std::size_t n = std::strlen(file);
    char far_file[LUM_PATH_SIZE], real[LUM_PATH_SIZE];
    if (n < 4 || n + 5 > sizeof far_file || std::strcmp(file + n - 4, ".mdl") != 0)
        return 0;
    std::snprintf(far_file, sizeof far_file, "%.*s_far.mdl", static_cast<int>(n - 4), file);
    if (!lum_file_exists(lum_read_path(far_file, real, sizeof real)))
        return 0;
    LUM_MODEL far_model;
    far_model.own_textures = false;
    far_model.load_model(far_file);
    far_model.share_textures(model);
    unsigned int list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    far_model.draw();
    glEndList();
    return list;
}

const ASSET_FILE *group_of(ASSET_GROUP group, int expected)
{
    int count = 0;
    const ASSET_FILE *first = asset_group(group, &count);
    if (!first || count != expected)
        lum_critical("The asset list holds %d files in group %d where %d are needed!", count,
                     static_cast<int>(group), expected);
    return first;
}

// A picture of the asset list read when it is first shown instead of at start-up.
struct LATE_PICTURE {
    unsigned int *handle;
    const ASSET_FILE *file;
    bool mipmaps;
};

const int LATE_PICTURE_CAPACITY = 8;
LATE_PICTURE late_pictures[LATE_PICTURE_CAPACITY];
int late_picture_count = 0;

LATE_PICTURE *late_picture(const unsigned int *handle)
{
    for (int i = 0; i < late_picture_count; i++)
        if (late_pictures[i].handle == handle)
            return &late_pictures[i];
    return nullptr;
}

void note_late_picture(unsigned int *handle, const ASSET_FILE *file, bool mipmaps)
{
    // A file that is missing or cut short still stops start-up, with its loader's message.
    lum_check_picture_file(file->file, file->type == ASSET_TGA);
    LATE_PICTURE *late = late_picture(handle);
    if (!late) {
        if (late_picture_count == LATE_PICTURE_CAPACITY)
            lum_critical("More pictures are left for later than the loader can hold!");
        late = &late_pictures[late_picture_count++];
    }
    *late = LATE_PICTURE{handle, file, mipmaps};
}

bool is_listed(const unsigned int *handle, unsigned int *const *list, int count)
{
    for (int i = 0; i < count; i++)
        if (list[i] == handle)
            return true;
    return false;
}

GLuint load_picture(const ASSET_FILE &file, bool mipmaps)
{
    bool tga = file.type == ASSET_TGA;
    if (mipmaps)
        return tga ? lum_load_alpha_texture(file.file) : lum_load_texture(file.file);
    return tga ? lum_load_alpha_picture(file.file) : lum_load_picture(file.file);
}

} // namespace

void load_picture_group(ASSET_GROUP group, unsigned int *const *handles, int count,
                        const bool *mipmaps, unsigned int *const *late, int late_count)
{
    const ASSET_FILE *files = group_of(group, count);
    for (int i = 0; i < count; i++) {
        bool mip = mipmaps && mipmaps[i];
        if (is_listed(handles[i], late, late_count))
            note_late_picture(handles[i], &files[i], mip);
        else
            *handles[i] = load_picture(files[i], mip);
    }
}

void ready_picture(unsigned int *handle)
{
    const LATE_PICTURE *late = late_picture(handle);
    if (late && *handle == 0)
        *handle = load_picture(*late->file, late->mipmaps);
}

void release_picture(unsigned int *handle)
{
    if (!late_picture(handle) || *handle == 0)
        return;
    GLuint name = *handle;
    glDeleteTextures(1, &name);
    *handle = 0;
}

void ready_banners()
{
    for (unsigned int *handle : world_banner_handles)
        ready_picture(handle);
}

void load_textures()
{
    const ASSET_FILE *tiles_list = group_of(ASSET_TILES, ASSET_TILE_COUNT);
    for (int i = 0; i < ASSET_TILE_COUNT; i++)
        add_tile(static_cast<int>(lum_load_texture(tiles_list[i].file)));
    load_picture_group(ASSET_WORLD_PICTURES, world_picture_handles, ASSET_WORLD_PICTURE_COUNT,
                       world_picture_mipmaps, world_banner_handles,
                       static_cast<int>(sizeof world_banner_handles / sizeof world_banner_handles[0]));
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
        note_far_list(*row.list, load_far_model(files[i].file, *model));
        // The list is all that draws the model from here on (the view test reads its radius).
        model->drop_mesh();
    }
    level_list = glGenLists(1);
}

void unload_models()
{
    for (const MODEL_ROW &row : model_rows) {
        if (unsigned int far_list = far_list_of(*row.list))
            glDeleteLists(far_list, 1);
        note_far_list(*row.list, 0);
        delete *row.model;
        *row.model = nullptr;
        glDeleteLists(*row.list, 1);
    }
    glDeleteLists(level_list, 1);
}
