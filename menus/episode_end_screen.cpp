// The episode-end screen: the finished picture wobbling over the still menu background.
#include <allegro.h>
#include <alleggl.h>

#include "play/float_panel.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "lumenta/lum_font.h"
#include "menus/menu_assets.h"
#include "world/draw/assets_load.h"

namespace {

// Draws one frame of the episode's end and hands it to the panel loop as a callback. The picture
// is readied before the loop starts and released once it returns, because each frame draws with
// its texture.
void draw_episode_end_frame()
{
    int w = menu_screen_w(), h = menu_screen_h();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // The background replaces what is there; blending comes back on for the panel's alpha.
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, logo_tex);
    lum_draw_textured_rect(0, 0, w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_float_panel(&menu_panel, episode_finished_tex, 50, 50, w - 50, h - 50);
    glFlush();
    allegro_gl_flip();
}

} // namespace

void episode_end_screen()
{
    ready_picture(&episode_finished_tex);
    run_panel_screen(draw_episode_end_frame);
    release_picture(&episode_finished_tex);
}
