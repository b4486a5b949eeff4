// The main menu: play, single level, level editor, leave, and the options and records.
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "menus/widgets.h"
#include "menus/menu_assets.h"
#include <allegro.h>
#include "lumenta/game_state.h"

namespace {

void choose_play() { menu_result = MENU_PLAY; menu_done = true; }
void choose_single_level() { menu_result = MENU_SINGLE_LEVEL; menu_done = true; }
void choose_editor() { menu_result = MENU_EDITOR; menu_done = true; }
void choose_exit() { menu_result = MENU_EXIT_GAME; menu_done = true; }
void choose_options() { menu_result = MENU_OPTIONS; menu_done = true; }
void choose_records() { menu_result = MENU_RECORDS; menu_done = true; }

void options_key()
{
    if (key[KEY_F2])
        choose_options();
    if (key[KEY_F3])
        choose_records();
}

} // namespace

// The only way out of the main menu is its exit item, so Esc does nothing here.
const MENU_SCREEN main_menu_screen{&menu_done, nullptr, options_key, nullptr, false, true};

void add_main_menu_items()
{
    int w2 = menu_screen_w() / 2, h2 = menu_screen_h() / 2;
    clear_menu_items();
    add_menu_item(menu_start_game_tex, w2 - 128, h2 - 150, 256, 64, choose_play);
    add_menu_item(menu_single_level_tex, w2 - 128, h2 - 74, 256, 64, choose_single_level);
    add_menu_item(menu_create_levels_tex, w2 - 128, h2, 256, 64, choose_editor);
    add_menu_item(menu_exit_game_tex, w2 - 128, h2 + 74, 256, 64, choose_exit);
    // The small options item sits in the top right corner, clear of the others and the banner.
    add_menu_item(menu_options_tex, 2 * w2 - OPTIONS_ITEM_W - 10, 10, OPTIONS_ITEM_W,
                  OPTIONS_ITEM_H, choose_options);
    // The records item just below it, the same size.
    add_menu_item(menu_records_tex, 2 * w2 - OPTIONS_ITEM_W - 10, 10 + OPTIONS_ITEM_H + 8,
                  OPTIONS_ITEM_W, OPTIONS_ITEM_H, choose_records);
}

int main_menu()
{
    MENU_TICKS_KEPT ticks;
    add_main_menu_items();
    run_menu_screen(&main_menu_screen);

    return menu_result;
}
