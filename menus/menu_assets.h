// The menu screens' pictures, loaded at start-up after the world's.
#pragma once
#include "world/draw/assets_load.h"

extern unsigned int menu_start_game_tex, menu_exit_game_tex, menu_cursor_tex, menu_scroller_tex,
    menu_new_level_tex, menu_save_level_tex, menu_load_level_tex, menu_exit_editor_tex,
    menu_back_tex, menu_ok_tex, menu_cancel_tex, menu_single_level_tex, menu_create_levels_tex,
    menu_episode_1_tex, menu_episode_2_tex, menu_external_episodes_tex, menu_checkbox_on_tex,
    menu_checkbox_off_tex, menu_free_play_tex, menu_options_tex, menu_records_tex;
extern unsigned int episode_finished_tex, credits_tex;
extern unsigned int logo_tex; // the menus' background, also behind the console

// Each menu picture of the asset list beside its handle, in loading order; episode_finished_tex
// is left for its screen to ready (ready_picture) and release.
extern const PICTURE_ROW menu_pictures[ASSET_MENU_PICTURE_COUNT];
void load_menu_pictures();
