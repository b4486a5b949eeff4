// The menu screens' picture handles and their loading.
#include "menus/menu_assets.h"

// These are zero until loaded, being globals without an initialiser. The table below holds their
// addresses, so a load can fill them in place; load_menu_pictures has to run before a screen draws
// with them.
unsigned int menu_start_game_tex, menu_exit_game_tex, menu_cursor_tex, menu_scroller_tex,
    menu_new_level_tex, menu_save_level_tex, menu_load_level_tex, menu_exit_editor_tex,
    menu_back_tex, menu_ok_tex, menu_cancel_tex, menu_single_level_tex, menu_create_levels_tex,
    menu_episode_1_tex, menu_episode_2_tex, menu_external_episodes_tex, menu_checkbox_on_tex,
    menu_checkbox_off_tex, menu_free_play_tex, menu_options_tex, menu_records_tex;
// logo_tex has no row in the table below, so load_menu_pictures does not set it.
// episode_finished_tex has one, but episode_end_screen readies and releases it around its own
// loop.
unsigned int episode_finished_tex, credits_tex, logo_tex;

// Being constexpr lets the static_assert below read the rows while compiling. The extern
// declaration in the header gives the table external linkage, which a constexpr array would
// otherwise lack. A row too many fails to compile, but a missing one would just leave a zeroed row
// at the end as far as the array size is concerned.
constexpr PICTURE_ROW menu_pictures[ASSET_MENU_PICTURE_COUNT] = {
    {ASSET_MENU_START_GAME, &menu_start_game_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_EXIT_GAME, &menu_exit_game_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_CURSOR, &menu_cursor_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_SCROLLER, &menu_scroller_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_NEW_LEVEL, &menu_new_level_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_SAVE_LEVEL, &menu_save_level_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_LOAD_LEVEL, &menu_load_level_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_EXIT_EDITOR, &menu_exit_editor_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_BACK, &menu_back_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_OK, &menu_ok_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_CANCEL, &menu_cancel_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_SINGLE_LEVEL, &menu_single_level_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_CREATE_LEVELS, &menu_create_levels_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_EPISODE_1, &menu_episode_1_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_EPISODE_2, &menu_episode_2_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_EXTERNAL_EPISODES, &menu_external_episodes_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_CHECKBOX_ON, &menu_checkbox_on_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_CHECKBOX_OFF, &menu_checkbox_off_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_FREE_PLAY, &menu_free_play_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_OPTIONS, &menu_options_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    {ASSET_MENU_RECORDS, &menu_records_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
    // Two megabytes shown only at the end of an episode: read when its screen opens.
    {ASSET_EPISODE_FINISHED, &episode_finished_tex, PICTURE_FLAT, PICTURE_WHEN_SHOWN},
    {ASSET_CREDITS, &credits_tex, PICTURE_FLAT, PICTURE_AT_START_UP},
};
// The bounds are the ids of the first and last rows, so a new picture before or after that range
// needs its bound changed here too.
static_assert(rows_name_each_once(menu_pictures, ASSET_MENU_START_GAME, ASSET_CREDITS),
              "one row for each of the menus' pictures");

void load_menu_pictures()
{
    // The whole table goes in, the PICTURE_WHEN_SHOWN row included; that mark is what sets it
    // apart from the start-up pictures.
    load_pictures(menu_pictures, ASSET_MENU_PICTURE_COUNT);
}
