// The play menu: the two built-in episodes, other episodes and the free-play switch.
#include <allegro.h>
#include <GL/gl.h>

#include "menus/episode.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "menus/widgets.h"
#include "lumenta/lum_font.h"
#include "menus/menu_assets.h"
#include "menus/menu_keys.h"
#include "lumenta/game_state.h"
#include "world/level.h"

namespace {

// Shows the play menu and then starts what was chosen. The choose functions only note the choice
// in menu_result and set menu_done; play_menu acts on it after run_menu_screen has returned, so an
// episode never starts from inside this menu's logic step. The box holds the free-play switch
// while the screen is open: it is filled from free_play first and read back afterwards.
CHECKBOX free_play_box;

void choose_episode_1() { menu_result = MENU_EPISODE_1; menu_done = true; }
void choose_episode_2() { menu_result = MENU_EPISODE_2; menu_done = true; }
void choose_external() { menu_result = MENU_EXTERNAL_EPISODES; menu_done = true; }
void close_screen() { menu_done = true; }

void update_widgets()
{
    update_checkbox(&free_play_box);
}

void draw_widgets()
{
    draw_checkbox(&free_play_box);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glBindTexture(GL_TEXTURE_2D, menu_free_play_tex);
    // A 130 by 64 label, 4 pixels right of the 32-pixel box and centred on its height.
    lum_draw_textured_rect(free_play_box.x + 36, free_play_box.y - 16, free_play_box.x + 166,
                           free_play_box.y + 48);
}

} // namespace

int play_menu()
{
    MENU_TICKS_KEPT ticks;
    int w2 = menu_screen_w() / 2, h2 = menu_screen_h() / 2;
    clear_menu_items();
    // Subtracting 128 centres the 256-wide buttons. At 640 x 480 they start at x 192, with tops at
    // 90, 166, 240 and 314.
    add_menu_item(menu_episode_1_tex, w2 - 128, h2 - 150, 256, 64, choose_episode_1);
    add_menu_item(menu_episode_2_tex, w2 - 128, h2 - 74, 256, 64, choose_episode_2);
    add_menu_item(menu_external_episodes_tex, w2 - 128, h2, 256, 64, choose_external);
    add_menu_item(menu_cancel_tex, w2 - 128, h2 + 74, 256, 64, close_screen);
    set_checkbox(&free_play_box, w2 - 94, h2 - 200, free_play);
    add_menu_target(free_play_box.x, free_play_box.y, 32, 32);

    MENU_SCREEN screen{&menu_done, close_screen, update_widgets, draw_widgets, false, false};
    run_menu_screen(&screen);

    // The switch holds however the screen was left.
    free_play = free_play_box.ticked != 0;
    if (menu_result == MENU_EPISODE_1)
        play_episode("episodes/default_episodes/default.ini");
    else if (menu_result == MENU_EPISODE_2)
        play_episode("episodes/default_episodes/default2.ini");
    else if (menu_result == MENU_EXTERNAL_EPISODES)
        external_episode_menu();

    return menu_result;
}
