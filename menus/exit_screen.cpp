// The exit screen: the credits picture, wobbling, until Esc, Space or Enter.
#include <allegro.h>
#include <alleggl.h>

#include "play/float_panel.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "menus/menu_assets.h"

namespace {

void draw_exit_frame()
{
    int w = menu_screen_w(), h = menu_screen_h();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_float_panel(&menu_panel, credits_tex, 50, 50, w - 50, h - 50);
    glFlush();
    allegro_gl_flip();
}

} // namespace

void exit_screen()
{
    run_panel_screen(draw_exit_frame);
}
