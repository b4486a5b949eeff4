// The editor's load screen: the level list; OK loads the chosen level for editing.
#include "menu_loop.h"
#include "screens.h"
#include "widgets.h"
#include "../lumenta/lum_platform.h"
#include "../shell/assets.h"
#include "../shell/game_state.h"
#include "../world/level.h"

namespace {

FILE_LIST load_list;
bool load_done = false;

void choose_ok() { menu_result = 7; load_done = true; }
void choose_cancel() { menu_result = 6; load_done = true; }
void update_widgets() { update_file_list(&load_list); }
void draw_widgets() { draw_file_list(&load_list); }

} // namespace

int load_level_menu()
{
    int saved_ticks = game_ticks;
    int w = menu_screen_w(), h = menu_screen_h();
    clear_menu_items();
    add_menu_item(menu_ok_tex, w / 2 + 10, h / 2 - 74, 256, 64, choose_ok);
    add_menu_item(menu_cancel_tex, w / 2 + 10, h / 2 + 10, 256, 64, choose_cancel);
    clear_file_list(&load_list);
    set_file_list_area(&load_list, w / 2 - 280, 15, 270, h - 30);
    fill_file_list("levels/*.lvl", &load_list);

    MENU_SCREEN screen{&load_done, choose_cancel, update_widgets, draw_widgets, true, true};
    run_menu_screen(&screen);

    if (menu_result == 7) {
        const char *chosen = load_list.entries[load_list.selected];
        if (chosen[0] != '\0')
            load_level(chosen);
        menu_result = 4;
    }
    lum_clear_keyboard();

    game_ticks = saved_ticks;
    return menu_result;
}
