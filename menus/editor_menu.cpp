// The level editor's menu: new level, save, load, back to editing, leave the editor.
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "menus/widgets.h"
#include "lumenta/lum_platform.h"
#include "menus/menu_assets.h"
#include "lumenta/game_state.h"

namespace {

// Raised by each choose function below after it stores its answer in menu_result. The screen gets
// this flag's address, so a callback that takes and returns nothing can still end the menu.
bool editor_menu_done = false;

void choose_new_level() { menu_result = MENU_NEW_LEVEL; editor_menu_done = true; }
void choose_save() { menu_result = MENU_SAVE_SCREEN; editor_menu_done = true; }
void choose_load() { menu_result = MENU_LOAD_SCREEN; editor_menu_done = true; }
void choose_back() { menu_result = MENU_BACK_TO_EDITING; editor_menu_done = true; }
void choose_exit() { menu_result = MENU_EXIT_EDITOR; editor_menu_done = true; }

} // namespace

int editor_menu()
{
    MENU_TICKS_KEPT ticks;
    int w2 = menu_screen_w() / 2, h2 = menu_screen_h() / 2;
    clear_menu_items();
    // On a 640x480 screen w2 is 320 and h2 is 240: this button spans x 64 to 320, its neighbour
    // starts at 330, and the rows start at y 102, 166, 240 and 314.
    add_menu_item(menu_new_level_tex, w2 - 256, h2 - 138, 256, 64, choose_new_level);
    add_menu_item(menu_save_level_tex, w2 + 10, h2 - 138, 256, 64, choose_save);
    add_menu_item(menu_load_level_tex, w2 - 128, h2 - 74, 256, 64, choose_load);
    add_menu_item(menu_back_tex, w2 - 128, h2, 256, 64, choose_back);
    add_menu_item(menu_exit_editor_tex, w2 - 128, h2 + 74, 256, 64, choose_exit);

    // choose_back serves the screen as well as its button, so both routes give
    // MENU_BACK_TO_EDITING.
    MENU_SCREEN screen{&editor_menu_done, choose_back, nullptr, nullptr, true, true};
    run_menu_screen(&screen);
    lum_clear_keyboard();

    return menu_result;
}
