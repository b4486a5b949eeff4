// The plain windowed OpenGL mode the tests and tools draw in.
#include "lumenta/lum_plain_window.h"

#include <allegro.h>
#include <alleggl.h>

bool lum_open_plain_gl_window(int w, int h)
{
    allegro_gl_clear_settings();
    allegro_gl_set(AGL_COLOR_DEPTH, 32);
    allegro_gl_set(AGL_Z_DEPTH, 16);
    allegro_gl_set(AGL_DOUBLEBUFFER, 1);
    allegro_gl_set(AGL_WINDOWED, TRUE);
    allegro_gl_set(AGL_SUGGEST, AGL_COLOR_DEPTH | AGL_Z_DEPTH | AGL_DOUBLEBUFFER | AGL_WINDOWED);
    set_color_depth(32);
    return set_gfx_mode(GFX_OPENGL_WINDOWED, w, h, 0, 0) == 0;
}
