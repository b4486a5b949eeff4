// The common loop of the menu screens: logic steps, the frame with background, pointer and banner.
#include <allegro.h>
#include <alleggl.h>

#include "menus/menu_loop.h"
#include "world/jukebox.h"
#include "play/float_panel.h"
#include "menus/screens.h"
#include "menus/widgets.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_platform.h"
#include "menus/menu_assets.h"
#include "menus/menu_pacing.h"
#include "lumenta/game_state.h"

int menu_result = 0;
bool menu_done = false;

namespace {

lum_latch f1_latch;

} // namespace

void draw_menu_frame(const MENU_SCREEN *screen)
{
    int w = menu_screen_w(), h = menu_screen_h();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();

    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_float_panel(&menu_panel, logo_tex, 0, 0, w, h);

    glEnable(GL_BLEND);
    draw_menu_items();
    if (screen->draw_widgets)
        screen->draw_widgets();
    draw_menu_pointer();

    if (normal_font) {
        lum_font_blend();
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        lum_font_print_scaled(normal_font, 5, h - 37, 0, 1.0f, 2.0f, "%s %s", GAME_NAME,
                              GAME_VERSION);
    }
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

void reset_menu_f1_latch()
{
    f1_latch = lum_latch{};
}

void menu_logic_step(const MENU_SCREEN *screen)
{
    if (key[KEY_ESC] && screen->on_esc)
        screen->on_esc();

    if (lum_latch_fires(&f1_latch, key[KEY_F1]))
        play_random_music();

    fade_menu_items();
    update_menu_items();
    if (screen->update_widgets)
        screen->update_widgets();
    if (mouse_b == 0)
        click_latch = 0;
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
    menu_step_ran(); // the first pass shows the screen at once

    while (!*screen->done) {
        run_logic_steps([screen] {
            menu_logic_step(screen);
            menu_step_ran();
        });
        if (menu_frame_due())
            draw_menu_frame(screen);
    }
}

void run_panel_screen(void (*draw_frame)())
{
    menu_done = false;
    timer_paused = false;
    game_ticks = 0;
    lum_clear_keyboard();
    menu_step_ran();
    while (!menu_done) {
        run_logic_steps([] {
            if (key[KEY_ESC] || key[KEY_SPACE] || key[KEY_ENTER])
                menu_done = true;
            update_float_panel(&menu_panel, -4.0f, -1.0f, 4.0f, 1.0f, 50.0f);
            menu_step_ran();
        });
        if (menu_frame_due())
            draw_frame();
    }
}
