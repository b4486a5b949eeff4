// The menu screens' picture handles and their loading.
#include "menus/menu_assets.h"

#include "world/draw/assets_load.h"

// Defines the texture handles the menu screens draw with and has them filled in one go.
// load_menu_pictures passes load_picture_group a table of pointers to the handles, plus a short
// second list of those to be left for later. logo_tex is defined here but is in neither table, so
// this call does not load it.
unsigned int menu_start_game_tex, menu_exit_game_tex, menu_cursor_tex, menu_scroller_tex,
    menu_new_level_tex, menu_save_level_tex, menu_load_level_tex, menu_exit_editor_tex,
    menu_back_tex, menu_ok_tex, menu_cancel_tex, menu_single_level_tex, menu_create_levels_tex,
    menu_episode_1_tex, menu_episode_2_tex, menu_external_episodes_tex, menu_checkbox_on_tex,
    menu_checkbox_off_tex, menu_free_play_tex, menu_options_tex;
unsigned int episode_finished_tex, credits_tex, logo_tex;

namespace {

// Entries must stand in the order of ASSET_MENU_PICTURES. The assertion below checks only the
// count, so two swapped entries would still compile. episode_finished_tex keeps its place here
// although it is also in the late list.
unsigned int *const menu_picture_handles[] = {
    &menu_start_game_tex, &menu_exit_game_tex, &menu_cursor_tex, &menu_scroller_tex,
    &menu_new_level_tex, &menu_save_level_tex, &menu_load_level_tex, &menu_exit_editor_tex,
    &menu_back_tex, &menu_ok_tex, &menu_cancel_tex, &menu_single_level_tex,
    &menu_create_levels_tex, &menu_episode_1_tex, &menu_episode_2_tex,
    &menu_external_episodes_tex, &menu_checkbox_on_tex, &menu_checkbox_off_tex,
    &menu_free_play_tex, &menu_options_tex, &episode_finished_tex, &credits_tex,
};
static_assert(sizeof menu_picture_handles / sizeof menu_picture_handles[0] ==
                  ASSET_MENU_PICTURE_COUNT, "one handle per menu picture");
// Two megabytes shown only at the end of an episode: read when its screen opens.
unsigned int *const menu_late_handles[] = {&episode_finished_tex};

} // namespace

void load_menu_pictures()
{
    load_picture_group(ASSET_MENU_PICTURES, menu_picture_handles, ASSET_MENU_PICTURE_COUNT, nullptr,
                       menu_late_handles,
                       static_cast<int>(sizeof menu_late_handles / sizeof menu_late_handles[0]));
}
