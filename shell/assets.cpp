// The asset catalogue: every texture, skybox and model, loaded once in a fixed order.
#include <cstdio>
#include <new>
#include <allegro.h>
#include <alleggl.h>
#include "assets.h"
#include "../lumenta/lum_console.h"
#include "../lumenta/lum_texture.h"
#include "../world/tile_map.h"
#include "../world/skybox.h"

// Fills the global texture names, model pointers and display lists from constant tables that pair
// a file with the address of the global it sets. load_textures reads the tiles, the in-game
// pictures, the skyboxes and the menu pictures in that order, and load_models reads each model and
// records its drawing in a display list. Both need a current OpenGL context, so init_game calls
// them after the screen is open. logo_tex has no row in the tables: init_game sets it from the
// third font file.
GLuint cursor_tex, shadow_tex, longjump_flare_tex, particle_tex, longjump_particle_tex,
    goodies_flare_tex, explosion_tex, shockwave_tex, explosion_parts_tex, poison_tex,
    poison_gas_tex, gameover_tex, level_finished_tex, get_ready_tex, fruits_tex, lifes_tex;
GLuint menu_start_game_tex, menu_exit_game_tex, menu_cursor_tex, menu_scroller_tex,
    menu_new_level_tex, menu_save_level_tex, menu_load_level_tex, menu_exit_editor_tex,
    menu_back_tex, menu_ok_tex, menu_cancel_tex, menu_single_level_tex, menu_create_levels_tex,
    menu_episode_1_tex, menu_episode_2_tex, menu_external_episodes_tex, menu_checkbox_on_tex,
    menu_checkbox_off_tex, menu_free_play_tex;
GLuint episode_finished_tex, credits_tex, logo_tex;

// load_models overwrites these pointers without deleting what they held, so it must not run again
// while models are loaded.
Model *player_model = nullptr;
Model *enemy_models[3] = {nullptr, nullptr, nullptr};
Model *apple_model = nullptr, *banana_model = nullptr, *donut_model = nullptr,
      *life_model = nullptr, *hourglass_model = nullptr;
GLuint player_list, enemy_lists[3], apple_list, banana_list, donut_list, life_list,
    hourglass_list, level_list;

namespace {

struct PICTURE {
    const char *file;
    // Address of the global to fill, so the table stays const while load_pictures writes the
    // texture name through it.
    GLuint *name;
    bool alpha;        // uncompressed TGA with its own alpha channel
};

// Every picture after the tiles, in loading order; skyboxes come between the HUD icons and
// the menu pictures.
const PICTURE world_pictures[] = {
    {"graphics/cursor.tga", &cursor_tex, true},
    {"graphics/shadow.tga", &shadow_tex, true},
    {"graphics/longjump_flare.bmp", &longjump_flare_tex, false},
    {"graphics/particle.bmp", &particle_tex, false},
    {"graphics/longjump_particle.bmp", &longjump_particle_tex, false},
    {"graphics/goodies_flare.bmp", &goodies_flare_tex, false},
    {"graphics/explosion.bmp", &explosion_tex, false},
    {"graphics/explosion_shockwave.bmp", &shockwave_tex, false},
    {"graphics/explosion_parts.bmp", &explosion_parts_tex, false},
    {"graphics/poison.tga", &poison_tex, true},
    {"graphics/poison_gas.tga", &poison_gas_tex, true},
    {"graphics/gameover.tga", &gameover_tex, true},
    {"graphics/level_finished.tga", &level_finished_tex, true},
    {"graphics/get_ready.tga", &get_ready_tex, true},
    {"graphics/fruits.tga", &fruits_tex, true},
    {"graphics/lifes.tga", &lifes_tex, true},
};

// The last two rows lie outside graphics/menus but load with the menus; credits.bmp is the only
// row here that takes the loader without alpha.
const PICTURE menu_pictures[] = {
    {"graphics/menus/start_game.tga", &menu_start_game_tex, true},
    {"graphics/menus/exit_game.tga", &menu_exit_game_tex, true},
    {"graphics/menus/cursor.tga", &menu_cursor_tex, true},
    {"graphics/menus/scroller.tga", &menu_scroller_tex, true},
    {"graphics/menus/new_level.tga", &menu_new_level_tex, true},
    {"graphics/menus/save_level.tga", &menu_save_level_tex, true},
    {"graphics/menus/load_level.tga", &menu_load_level_tex, true},
    {"graphics/menus/exit_editor.tga", &menu_exit_editor_tex, true},
    {"graphics/menus/back.tga", &menu_back_tex, true},
    {"graphics/menus/ok.tga", &menu_ok_tex, true},
    {"graphics/menus/cancel.tga", &menu_cancel_tex, true},
    {"graphics/menus/single_level.tga", &menu_single_level_tex, true},
    {"graphics/menus/create_levels.tga", &menu_create_levels_tex, true},
    {"graphics/menus/episode_1.tga", &menu_episode_1_tex, true},
    {"graphics/menus/episode_2.tga", &menu_episode_2_tex, true},
    {"graphics/menus/external_episodes.tga", &menu_external_episodes_tex, true},
    {"graphics/menus/checkbox_on.tga", &menu_checkbox_on_tex, true},
    {"graphics/menus/checkbox_off.tga", &menu_checkbox_off_tex, true},
    {"graphics/menus/free_play.tga", &menu_free_play_tex, true},
    {"graphics/episode_finished.tga", &episode_finished_tex, true},
    {"graphics/credits.bmp", &credits_tex, false},
};

// The alpha flag, not the file extension, picks the loader, so a new row's flag must match its
// file.
void load_pictures(const PICTURE *pictures, int count)
{
    for (int i = 0; i < count; i++)
        *pictures[i].name = pictures[i].alpha ? lum_load_alpha_texture(pictures[i].file)
                                              : lum_load_texture(pictures[i].file);
}

struct MODEL_ROW {
    const char *file;
    Model **model;
    GLuint *list;
    // Reported when the object cannot be allocated, before its file is read.
    const char *failure;
};

// An enemy keeps one index in both columns, since enemy_lists[n] records the drawing of
// enemy_models[n].
const MODEL_ROW model_rows[] = {
    {"models/player.mdl", &player_model, &player_list, "Unable to create model for the player!"},
    {"models/enemy.mdl", &enemy_models[0], &enemy_lists[0], "Unable to create model for the enemy!"},
    {"models/enemy2.mdl", &enemy_models[1], &enemy_lists[1], "Unable to create model for the enemy!"},
    {"models/enemy3.mdl", &enemy_models[2], &enemy_lists[2], "Unable to create model for the enemy!"},
    {"models/apple.mdl", &apple_model, &apple_list, "Unable to create model for the apple!"},
    {"models/banana.mdl", &banana_model, &banana_list, "Unable to create model for the banana!"},
    {"models/donut.mdl", &donut_model, &donut_list, "Unable to create model for the donut!"},
    {"models/life.mdl", &life_model, &life_list, "Unable to create model for the life!"},
    {"models/hourglass.mdl", &hourglass_model, &hourglass_list, "Unable to create model for the hourglass!"},
};

} // namespace

void load_textures()
{
    char name[64];
    // Tile files count from 1, up to and including MAX_TILES. This loop stays first: the loading
    // notice avoids creating a texture so that no name is taken before the tiles'.
    for (int i = 1; i <= MAX_TILES; i++) {
        std::snprintf(name, sizeof name, "graphics/tiles/tile%d.bmp", i);
        add_tile(static_cast<int>(lum_load_texture(name)));
    }
    // Dividing the sizes gives the row count, 16 here, so a new row needs no other change in this
    // call.
    load_pictures(world_pictures, sizeof world_pictures / sizeof world_pictures[0]);
    for (int i = 0; i < 5; i++) {
        // The array counts from 0 and the files from 1: skyboxes[0] reads skybox1.ini, skyboxes[4]
        // reads skybox5.ini.
        std::snprintf(name, sizeof name, "skyboxes/skybox%d.ini", i + 1);
        load_skybox(&skyboxes[i], name);
    }
    load_pictures(menu_pictures, sizeof menu_pictures / sizeof menu_pictures[0]);
}

void load_models()
{
    for (const MODEL_ROW &row : model_rows) {
        // The nothrow form gives null instead of an exception, which lets the check below report
        // the row's own message.
        Model *model = new (std::nothrow) LUM_MODEL;
        if (!model)
            lum_critical("%s", row.failure);
        *row.model = model;
        model->load_model(row.file);
        *row.list = glGenLists(1);
        // GL_COMPILE records the commands without drawing them. The list keeps what draw issues
        // now, so the file must be loaded first and later changes to the model do not reach it.
        glNewList(*row.list, GL_COMPILE);
        model->draw();
        glEndList();
    }
    // Only reserves a name; no model belongs to it and nothing is recorded in it here.
    level_list = glGenLists(1);
}
