// The episode-end screens: the finished picture wobbling over the still menu background, or the
// message of an episode that stopped on a file it could not use.
#include <allegro.h>
#include <alleggl.h>

#include "play/float_panel.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_notice_draw.h"
#include "lumenta/game_state.h"
#include "menus/menu_assets.h"
#include "world/draw/assets_load.h"

namespace {

// The logo picture over the whole screen, behind both of the episode's end screens.
void draw_logo_background(int w, int h)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // GL state outlasts a frame, and both end screens can leave blending on, so it is turned off
    // here to draw the logo opaque.
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, logo_tex);
    lum_draw_textured_rect(0, 0, w, h);
}

void draw_episode_end_frame()
{
    int w = menu_screen_w(), h = menu_screen_h();
    draw_logo_background(w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // At 640x480 the panel spans (50, 50) to (590, 430); the margin equals the radius
    // run_panel_screen gives update_float_panel.
    draw_float_panel(&menu_panel, episode_finished_tex, 50, 50, w - 50, h - 50);
    glFlush();
    allegro_gl_flip();
}

// The frame callback takes no arguments, so the text reaches it through this pointer. It is no
// copy: the caller's text must stay alive until the screen closes.
const char *stopped_message = "";

void draw_episode_stopped_frame()
{
    int w = menu_screen_w(), h = menu_screen_h();
    draw_logo_background(w, h);
    // Without a font just the logo shows, but run_panel_screen still reads the keys that close the
    // screen.
    if (normal_font) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
        // At h = 480 the box runs from 150 to 330, with the heading at 165, the message from 215
        // and the prompt at 300.
        lum_draw_rect(40, h / 2 - 90, w - 40, h / 2 + 90);
        lum_font_blend();
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        lum_font_print_scaled(normal_font, 60, h / 2 - 75, 0, 1.5f, 2.0f, "%s", "EPISODE STOPPED");
        glColor4f(1.0f, 0.4f, 0.4f, 1.0f);
        lum_draw_wrapped(normal_font, stopped_message, 60, h / 2 - 25, w - 60, 0.8f, 1.4f, 24);
        glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
        lum_font_print_scaled(normal_font, 60, h / 2 + 60, 0, 0.8f, 1.2f, "%s",
                              "PRESS ESC, SPACE OR ENTER");
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glFlush();
    allegro_gl_flip();
}

} // namespace

void episode_stopped_screen(const char *message)
{
    stopped_message = message ? message : "";
    run_panel_screen(draw_episode_stopped_frame);
    stopped_message = "";
}

void episode_end_screen()
{
    // The handle must be ready before the first frame draws it, and is released once the loop has
    // returned, also when the game is being left.
    ready_picture(&episode_finished_tex);
    run_panel_screen(draw_episode_end_frame);
    release_picture(&episode_finished_tex);
}
