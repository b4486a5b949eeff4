// The common loop of the menu screens: logic steps, the frame with background, pointer and banner.
#include <allegro.h>
#include <alleggl.h>

#include "menus/menu_loop.h"
#include "world/jukebox.h"
#include "play/float_panel.h"
#include "menus/screens.h"
#include "menus/title_area.h"
#include "menus/widgets.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_notice_draw.h"
#include "lumenta/lum_platform.h"
#include "lumenta/lum_quit.h"
#include "menus/menu_assets.h"
#include "menus/menu_keys.h"
#include "menus/menu_pacing.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_pace.h"
#include "play/controls.h"
#include "play/options.h"

int menu_result = 0;
bool menu_done = false;
void (*menu_frame_hook)(const MENU_SCREEN *screen) = nullptr;

namespace {

lum_latch f1_latch;

// The next-tune key in a menu: its binding, unless that key types text (a file name being
// typed must not change the tune), then F1.
int next_tune_key()
{
    int k = key_bindings[ACTION_NEXT_TUNE];
    return k > 0 && !key_types_text(k) ? k : KEY_F1;
}

} // namespace

void draw_menu_frame(const MENU_SCREEN *screen)
{
    int w = menu_screen_w(), h = menu_screen_h();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // One pixel beyond the wobble, so no edge of the screen is ever left bare.
    draw_float_backdrop(&menu_panel, logo_tex, 0, 0, w, h, TITLE_AREA_WOBBLE + 1);

    glEnable(GL_BLEND);
    draw_menu_items();
    if (screen->draw_widgets)
        screen->draw_widgets();
    draw_menu_pointer();

    if (normal_font) {
        lum_font_blend();
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        lum_font_print_scaled(normal_font, 5, menu_banner_top(), 0, 1.0f, 2.0f, "%s %s", GAME_NAME,
                              GAME_VERSION);
    }
    lum_draw_notice(normal_font, w, 0, false);
    if (menu_frame_hook)
        menu_frame_hook(screen);
    glFlush();
    allegro_gl_flip();
}

int menu_screen_w()
{
    return screen ? SCREEN_W : 640;
}

int menu_screen_h()
{
    return screen ? SCREEN_H : 480;
}

int menu_banner_top()
{
    return menu_screen_h() - 37;
}

void reset_menu_f1_latch()
{
    f1_latch = lum_latch{};
}

void menu_logic_step(const MENU_SCREEN *screen)
{
    poll_gamepad();
    read_menu_moves();
    if ((key[KEY_ESC] || pad_back_held()) && screen->on_esc)
        screen->on_esc();

    if (lum_latch_fires(&f1_latch, key[next_tune_key()]))
        play_random_music();

    fade_menu_items();
    update_menu_items();
    if (screen->update_widgets)
        screen->update_widgets();
    apply_menu_moves();
    if (!lum_mouse_left() && !menu_key_click())
        click_latch = 0;
    end_menu_key_click();
}

void run_menu_screen(const MENU_SCREEN *screen)
{
    timer_paused = false;
    *screen->done = false;
    game_ticks = 0;
    if (screen->reset_result)
        menu_result = 0;
    reset_menu_f1_latch();
    if (screen->clear_keys)
        lum_clear_keyboard();
    poll_gamepad();
    reset_menu_moves();
    menu_screen_opened(); // the first pass shows the screen at once

    while (!*screen->done) {
        // The close button in a menu leaves the game (through the exit screen).
        if (lum_take_close_button())
            lum_leave_game();
        if (lum_leaving()) {
            menu_result = 0; // no choice of this screen is acted on
            return;
        }
        run_logic_steps([screen] {
            menu_logic_step(screen);
            menu_step_ran();
        });
        if (menu_frame_due()) {
            draw_menu_frame(screen);
            lum_pace_frame(menu_frame_cap());
        }
    }
}

void run_panel_screen(void (*draw_frame)())
{
    menu_done = false;
    timer_paused = false;
    game_ticks = 0;
    lum_clear_keyboard();
    menu_screen_opened();
    while (!menu_done && !lum_leaving()) {
        // The close button ends the screen; on the way out the game ends with it.
        if (lum_take_close_button()) {
            lum_leave_game();
            break;
        }
        run_logic_steps([] {
            poll_gamepad();
            if (key[KEY_ESC] || key[KEY_SPACE] || key[KEY_ENTER] || pad_back_held() ||
                pad_click_held())
                menu_done = true;
            update_float_panel(&menu_panel, -4.0f, -1.0f, 4.0f, 1.0f, 50.0f);
            menu_step_ran();
        });
        if (menu_frame_due()) {
            draw_frame();
            lum_pace_frame(menu_frame_cap());
        }
    }
}
