// The world's part of start-up loading: tiles, pictures, skyboxes and models, each picture and
// model by a row that names its file beside its handle (texture names are handed out in loading
// order, so tiles get 1 to 48), and the pictures left for when they are first shown.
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

// Loads the pictures and models of the asset list at start-up, driven by tables that pair a file's
// name with the handle to fill. load_textures must run first: it adds the tiles, then
// load_pictures reads each row or, for PICTURE_WHEN_SHOWN, checks the file and remembers the row
// in late_pictures. ready_picture and release_picture work only on handles remembered there, with
// a handle of 0 meaning "not loaded". load_models turns each mesh into a display list plus an
// optional far list, and unload_models undoes this. All of it needs a current GL context.
constexpr PICTURE_ROW world_pictures[ASSET_WORLD_PICTURE_COUNT] = {
    {ASSET_CURSOR, &cursor_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_SHADOW, &shadow_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_LONGJUMP_FLARE, &longjump_flare_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_PARTICLE, &particle_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_LONGJUMP_PARTICLE, &longjump_particle_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_GOODIES_FLARE, &goodies_flare_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_EXPLOSION, &explosion_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_SHOCKWAVE, &shockwave_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_EXPLOSION_PARTS, &explosion_parts_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_POISON, &poison_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    {ASSET_POISON_GAS, &poison_gas_tex, PICTURE_MIPMAPPED, PICTURE_AT_START_UP},
    // The banners, a megabyte each, are only ever shown in a level run.
    {ASSET_GAMEOVER, &gameover_tex, PICTURE_FLAT, PICTURE_WHEN_SHOWN},
    {ASSET_LEVEL_FINISHED, &level_finished_tex, PICTURE_FLAT, PICTURE_WHEN_SHOWN},
    {ASSET_GET_READY, &get_ready_tex, PICTURE_FLAT, PICTURE_WHEN_SHOWN},
    {ASSET_FRUITS, &fruits_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_LIFES, &lifes_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_HOURGLASS, &hourglass_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
};
// The array's size is fixed, so a forgotten row would not shrink it: the gap is filled with zeros,
// whose asset is ASSET_TILE_FIRST. The count of 17 would still match, but the lost name would be
// seen zero times and the build stops.
static_assert(rows_name_each_once(world_pictures, ASSET_CURSOR, ASSET_HOURGLASS),
              "one row for each of the world's pictures");

namespace {

// Holds addresses of the globals rather than their values, so the table can be a compile-time
// constant while load_models and unload_models write through it.
struct MODEL_ROW {
    ASSET_ID asset;
    Model **model;
    unsigned int *list;
    // Passed to lum_critical when the model object cannot be allocated.
    const char *failure;
};

// In loading order (display lists are handed out in it).
constexpr MODEL_ROW model_rows[ASSET_MODEL_COUNT] = {
    {ASSET_PLAYER_MODEL, &player_model, &player_list, "Unable to create model for the player!"},
    {ASSET_ENEMY_MODEL, &enemy_models[0], &enemy_lists[0], "Unable to create model for the enemy!"},
    {ASSET_ENEMY2_MODEL, &enemy_models[1], &enemy_lists[1],
     "Unable to create model for the enemy!"},
    {ASSET_ENEMY3_MODEL, &enemy_models[2], &enemy_lists[2],
     "Unable to create model for the enemy!"},
    {ASSET_APPLE_MODEL, &apple_model, &apple_list, "Unable to create model for the apple!"},
    {ASSET_BANANA_MODEL, &banana_model, &banana_list, "Unable to create model for the banana!"},
    {ASSET_DONUT_MODEL, &donut_model, &donut_list, "Unable to create model for the donut!"},
    {ASSET_LIFE_MODEL, &life_model, &life_list, "Unable to create model for the life!"},
    {ASSET_HOURGLASS_MODEL, &hourglass_model, &hourglass_list,
     "Unable to create model for the hourglass!"},
};
static_assert(rows_name_each_once(model_rows, ASSET_PLAYER_MODEL, ASSET_HOURGLASS_MODEL),
              "one row for each model");

// Compiles the far version of a model, NAME_far.mdl beside NAME.mdl, with the model's own
// pictures; 0 when there is none.
unsigned int load_far_model(const char *file, const Model &model)
{
    // The new name drops ".mdl" (4 characters) and gains "_far.mdl" (8) and the closing zero, so
    // it needs n + 5 bytes: "a/b.mdl" has n = 7 and "a/b_far.mdl" takes 12. The n < 4 test comes
    // first because file + n - 4 would otherwise point before the string.
    std::size_t n = std::strlen(file);
    char far_file[LUM_PATH_SIZE], real[LUM_PATH_SIZE];
    if (n < 4 || n + 5 > sizeof far_file || std::strcmp(file + n - 4, ".mdl") != 0)
        return 0;
    std::snprintf(far_file, sizeof far_file, "%.*s_far.mdl", static_cast<int>(n - 4), file);
    if (!lum_file_exists(lum_read_path(far_file, real, sizeof real)))
        return 0;
    // The far model is a local and goes when the function returns; the compiled list keeps its own
    // copy of the geometry. Its pictures belong to the near model, so own_textures is cleared
    // before loading, and they are shared before draw() records the list.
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

// The pictures left for when they are first shown, as load_pictures found them.
const int LATE_PICTURE_CAPACITY = 8;
// Rows are copied in, so a caller's table need not outlive load_pictures. The world's three
// banners take three of the eight places; every other table with PICTURE_WHEN_SHOWN rows draws on
// the same eight.
PICTURE_ROW late_pictures[LATE_PICTURE_CAPACITY];
int late_picture_count = 0;

// Finds a row by the address of its handle, not by the texture name in it, so it works while the
// handle is still 0. Null means the handle was never left for later.
PICTURE_ROW *late_picture(const unsigned int *handle)
{
    for (int i = 0; i < late_picture_count; i++)
        if (late_pictures[i].handle == handle)
            return &late_pictures[i];
    return nullptr;
}

void note_late_picture(const PICTURE_ROW &row)
{
    const ASSET_FILE &file = asset_file(row.asset);
    // A file that is missing or cut short still stops start-up, with its loader's message.
    lum_check_picture_file(file.file, file.type == ASSET_TGA);
    // A handle noted before has its row overwritten in place, so passing the same table to
    // load_pictures again uses up no further places.
    PICTURE_ROW *late = late_picture(row.handle);
    if (!late) {
        // lum_critical must not return here: the next statement would take a place beyond the end
        // of the array.
        if (late_picture_count == LATE_PICTURE_CAPACITY)
            lum_critical("More pictures are left for later than the loader can hold!");
        late = &late_pictures[late_picture_count++];
    }
    *late = row;
}

// Picks one of four loaders from the row's filter and the file's type: a TGA marked PICTURE_FLAT,
// for instance, goes to lum_load_alpha_picture. The handle is left to the caller to set.
GLuint load_picture(const PICTURE_ROW &row)
{
    const ASSET_FILE &file = asset_file(row.asset);
    bool tga = file.type == ASSET_TGA;
    if (row.filter == PICTURE_MIPMAPPED)
        return tga ? lum_load_alpha_texture(file.file) : lum_load_texture(file.file);
    return tga ? lum_load_alpha_picture(file.file) : lum_load_picture(file.file);
}

} // namespace

void load_pictures(const PICTURE_ROW *rows, int count)
{
    for (int i = 0; i < count; i++) {
        if (rows[i].load == PICTURE_WHEN_SHOWN)
            note_late_picture(rows[i]);
        else
            *rows[i].handle = load_picture(rows[i]);
    }
}

// Calling it again while the picture is loaded does nothing, so it can be called before every
// showing.
void ready_picture(unsigned int *handle)
{
    const PICTURE_ROW *late = late_picture(handle);
    if (late && *handle == 0)
        *handle = load_picture(*late);
}

// The row stays in late_pictures, so a later ready_picture reads the file again. Pictures loaded
// at start-up are not in that table and are never deleted here.
void release_picture(unsigned int *handle)
{
    if (!late_picture(handle) || *handle == 0)
        return;
    GLuint name = *handle;
    glDeleteTextures(1, &name);
    *handle = 0;
}

// Has an effect only after load_textures, since ready_picture ignores handles that were not noted
// yet.
void ready_banners()
{
    for (const PICTURE_ROW &row : world_pictures)
        if (row.load == PICTURE_WHEN_SHOWN)
            ready_picture(row.handle);
}

void load_textures()
{
    for (int id = ASSET_TILE_FIRST; id <= ASSET_TILE_LAST; id++)
        add_tile(static_cast<int>(lum_load_texture(asset_files[id].file)));
    load_pictures(world_pictures, ASSET_WORLD_PICTURE_COUNT);
    // Only the file name is handed on here; skybox i, counted from 0, is entry ASSET_SKYBOX_FIRST
    // + i.
    for (int i = 0; i < ASSET_SKYBOX_COUNT; i++)
        note_skybox_file(i, asset_files[ASSET_SKYBOX_FIRST + i].file);
}

void load_models()
{
    for (const MODEL_ROW &row : model_rows) {
        const char *file = asset_file(row.asset).file;
        Model *model = new (std::nothrow) LUM_MODEL;
        // As with the late pictures, this call has to end the program, because model is used right
        // after it.
        if (!model)
            lum_critical("%s", row.failure);
        *row.model = model;
        model->load_model(file);
        *row.list = glGenLists(1);
        glNewList(*row.list, GL_COMPILE);
        model->draw();
        glEndList();
        // Runs after glEndList because GL does not allow one list to be begun inside another, and
        // before drop_mesh while the near model is still whole. A result of 0 records that there
        // is no far version.
        note_far_list(*row.list, load_far_model(file, *model));
        // The list is all that draws the model from here on (the view test reads its radius).
        model->drop_mesh();
    }
    // Only reserves the name; nothing is compiled into the level's list here.
    level_list = glGenLists(1);
}

void unload_models()
{
    for (const MODEL_ROW &row : model_rows) {
        // The far list is found through the near list's name, so it is looked up and its link
        // cleared before that name is given back to GL, which may hand it out again.
        if (unsigned int far_list = far_list_of(*row.list))
            glDeleteLists(far_list, 1);
        note_far_list(*row.list, 0);
        delete *row.model;
        *row.model = nullptr;
        glDeleteLists(*row.list, 1);
    }
    glDeleteLists(level_list, 1);
}
