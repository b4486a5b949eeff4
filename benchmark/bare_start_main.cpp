// The benchmark's reference start-up: a bare AllegroGL program that opens the window the game
// opens (same driver settings and size), shows one cleared frame and reports when it did.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <allegro.h>
#include <alleggl.h>
#include "benchmark/bench_clock.h"

int main(int argc, char **argv)
{
    int width = 640, height = 480;
    for (int i = 1; i + 1 < argc; i++)
        if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    if (install_allegro(SYSTEM_XWINDOWS, &errno, atexit) != 0)
        return 1;
    install_allegro_gl();
    allegro_gl_clear_settings();
    allegro_gl_set(AGL_Z_DEPTH, 16);
    allegro_gl_set(AGL_DOUBLEBUFFER, 1);
    allegro_gl_set(AGL_RENDERMETHOD, 1);
    allegro_gl_set(AGL_COLOR_DEPTH, desktop_color_depth());
    allegro_gl_set(AGL_SUGGEST, AGL_Z_DEPTH | AGL_DOUBLEBUFFER | AGL_RENDERMETHOD);
    allegro_gl_set(AGL_REQUIRE, AGL_COLOR_DEPTH);
    set_color_depth(desktop_color_depth());
    if (set_gfx_mode(GFX_OPENGL_WINDOWED, width, height, 0, 0) < 0)
        return 1;
    install_keyboard();
    install_mouse();
    install_timer();
    glClearColor(0, 0, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    allegro_gl_flip();
    glFinish();
    std::printf("{\"first_frame_s\": %.4f, \"peak_memory_kb\": %ld}\n",
                seconds_since_process_start(), peak_memory_kb());
    std::fflush(stdout);
    return 0;
}
END_OF_MAIN()
