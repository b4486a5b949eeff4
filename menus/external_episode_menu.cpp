// The external-episode menu: a list of the episode files in "episodes" to choose from.
#include "menu_loop.h"
#include "screens.h"
#include "widgets.h"
#include "../lumenta/lum_platform.h"
#include "../shell/assets.h"
#include "../shell/game_state.h"
#include "../world/episode.h"

namespace {

FILE_LIST episode_list;

void choose_ok() { menu_result = 16; menu_done = true; }
void close_screen() { menu_done = true; }
void update_widgets() { update_file_list(&episode_list); }
void draw_widgets() { draw_file_list(&episode_list); }

} // namespace

int external_episode_menu()
{
    int saved_ticks = game_ticks;
    int w = menu_screen_w(), h = menu_screen_h();
    clear_menu_items();
    add_menu_item(menu_ok_tex, w / 2 + 10, h / 2 - 74, 256, 64, choose_ok);
    add_menu_item(menu_cancel_tex, w / 2 + 10, h / 2 + 10, 256, 64, close_screen);
    clear_file_list(&episode_list);
    set_file_list_area(&episode_list, w / 2 - 280, 15, 270, h - 30);
    fill_file_list("episodes/*.ini", &episode_list);

    MENU_SCREEN screen{&menu_done, close_screen, update_widgets, draw_widgets, true, true};
    run_menu_screen(&screen);

    const char *chosen = episode_list.entries[episode_list.selected];
    if (menu_result == 16 && chosen[0] != '\0')
        play_episode(chosen);
    lum_clear_keyboard();

    game_ticks = saved_ticks;
    return menu_result;
}
