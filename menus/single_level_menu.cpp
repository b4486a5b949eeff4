// The single-level menu: a list of the level files in "levels"; OK plays the chosen one.
#include "menu_loop.h"
#include "screens.h"
#include "widgets.h"
#include "../lumenta/lum_platform.h"
#include "../play/play_level.h"
#include "../shell/assets.h"
#include "../shell/game_state.h"
#include "../world/player.h"

namespace {

FILE_LIST level_file_list;

void choose_ok() { menu_result = 12; menu_done = true; }
void close_screen() { menu_done = true; }
void update_widgets() { update_file_list(&level_file_list); }
void draw_widgets() { draw_file_list(&level_file_list); }

} // namespace

int single_level_menu()
{
    int saved_ticks = game_ticks;
    int w = menu_screen_w(), h = menu_screen_h();
    clear_menu_items();
    add_menu_item(menu_ok_tex, w / 2 + 10, h / 2 - 74, 256, 64, choose_ok);
    add_menu_item(menu_cancel_tex, w / 2 + 10, h / 2 + 10, 256, 64, close_screen);
    clear_file_list(&level_file_list);
    set_file_list_area(&level_file_list, w / 2 - 280, 15, 270, h - 30);
    fill_file_list("levels/*.lvl", &level_file_list);

    MENU_SCREEN screen{&menu_done, close_screen, update_widgets, draw_widgets, true, true};
    run_menu_screen(&screen);

    const char *chosen = level_file_list.entries[level_file_list.selected];
    if (menu_result == 12 && chosen[0] != '\0') {
        reset_player_for_play(&player);
        play_level(chosen);
    }
    lum_clear_keyboard();

    game_ticks = saved_ticks;
    return menu_result;
}
