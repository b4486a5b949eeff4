// The asset catalogue: every picture and model loaded once at start-up.
#pragma once
#include <GL/gl.h>
#include "../lumenta/lum_model.h"

// Shares the texture names, models and display lists that the two loaders fill, so that code
// including it can draw without loading anything itself. The pictures are ready once load_textures
// has run, the models and their lists once load_models has; init_game calls them in that order.
// logo_tex is the exception, set later by init_game itself.
extern GLuint cursor_tex, shadow_tex, longjump_flare_tex, particle_tex, longjump_particle_tex,
    goodies_flare_tex, explosion_tex, shockwave_tex, explosion_parts_tex, poison_tex,
    poison_gas_tex, gameover_tex, level_finished_tex, get_ready_tex, fruits_tex, lifes_tex;

// graphics/menus pictures
extern GLuint menu_start_game_tex, menu_exit_game_tex, menu_cursor_tex, menu_scroller_tex,
    menu_new_level_tex, menu_save_level_tex, menu_load_level_tex, menu_exit_editor_tex,
    menu_back_tex, menu_ok_tex, menu_cancel_tex, menu_single_level_tex, menu_create_levels_tex,
    menu_episode_1_tex, menu_episode_2_tex, menu_external_episodes_tex, menu_checkbox_on_tex,
    menu_checkbox_off_tex, menu_free_play_tex;
extern GLuint episode_finished_tex, credits_tex, logo_tex;

extern Model *player_model;
extern Model *enemy_models[3];
extern Model *apple_model, *banana_model, *donut_model, *life_model, *hourglass_model;
extern GLuint player_list, enemy_lists[3], apple_list, banana_list, donut_list, life_list,
    hourglass_list, level_list;

void load_textures();
void load_models();
