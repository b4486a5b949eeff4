// The level editor's menu: new level, save, load, back to editing, leave the editor.
#include "menu_loop.h"
#include "screens.h"
#include "widgets.h"
#include "../lumenta/lum_platform.h"
#include "../shell/assets.h"
#include "../shell/game_state.h"
#include "../world/enemies.h"
#include "../world/goodies.h"
#include "../world/tile_map.h"

namespace {

bool editor_menu_done = false;

void choose_new_level() { new_level(); menu_result = 4; editor_menu_done = true; }
void choose_save() { menu_result = 2; editor_menu_done = true; }
void choose_load() { menu_result = 3; editor_menu_done = true; }
void choose_back() { menu_result = 4; editor_menu_done = true; }
void choose_exit() { menu_result = 1; editor_menu_done = true; }

} // namespace

void new_level()
{
    clear_map();
    clear_goodies();
    clear_enemies();
}

int editor_menu()
{
    int saved_ticks = game_ticks;
    int w2 = menu_screen_w() / 2, h2 = menu_screen_h() / 2;
    clear_menu_items();
    add_menu_item(menu_new_level_tex, w2 - 256, h2 - 138, 256, 64, choose_new_level);
    add_menu_item(menu_save_level_tex, w2 + 10, h2 - 138, 256, 64, choose_save);
    add_menu_item(menu_load_level_tex, w2 - 128, h2 - 74, 256, 64, choose_load);
    add_menu_item(menu_back_tex, w2 - 128, h2, 256, 64, choose_back);
    add_menu_item(menu_exit_editor_tex, w2 - 128, h2 + 74, 256, 64, choose_exit);

    MENU_SCREEN screen{&editor_menu_done, choose_back, nullptr, nullptr, true, true};
    run_menu_screen(&screen);
    lum_clear_keyboard();

    game_ticks = saved_ticks;
    return menu_result;
}
