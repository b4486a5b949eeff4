// Numbered screenshots of the finished frame, written as BMP files in the working directory.
#include <cstdio>
#include <vector>
#include <allegro.h>
#include <alleggl.h>
#include "play/screenshot.h"
#include "lumenta/lum_console.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_paths.h"

int screenshot_number = 0;

namespace {

bool screenshot_requested = false;

// Reads the finished picture in the back buffer into a new bitmap, top row first.
BITMAP *read_frame()
{
    const int w = SCREEN_W, h = SCREEN_H;
    if (w <= 0 || h <= 0)
        return nullptr;
    BITMAP *bmp = create_bitmap_ex(24, w, h);
    if (!bmp)
        return nullptr;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's first row is the bottom of the picture.
    for (int y = 0; y < h; ++y) {
        const unsigned char *row = &pixels[static_cast<std::size_t>(h - 1 - y) * w * 3];
        for (int x = 0; x < w; ++x)
            putpixel(bmp, x, y, makecol24(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    return bmp;
}

} // namespace

void request_screenshot()
{
    screenshot_requested = true;
}

void cancel_screenshot()
{
    screenshot_requested = false;
}

void present_frame()
{
    glFlush();
    if (screenshot_requested) {
        screenshot_requested = false;
        save_screenshot();
    }
    allegro_gl_flip();
}

void save_screenshot()
{
    // No ticks pile up while the picture is read and written.
    timer_paused = true;

    char name[64];
    char real[LUM_PATH_SIZE];
    std::snprintf(name, sizeof name, "shot%03d.bmp", screenshot_number);
    while (exists(lum_read_path(name, real, sizeof real))) {
        ++screenshot_number;
        std::snprintf(name, sizeof name, "shot%03d.bmp", screenshot_number);
    }

    BITMAP *bmp = read_frame();
    bool saved = bmp && save_bitmap(lum_write_path(name, real, sizeof real), bmp, nullptr) == 0;
    if (bmp)
        destroy_bitmap(bmp);
    ++screenshot_number;

    if (saved)
        lum_print("Saved screen shot (%s)", name);
    else
        lum_print("Unable to save screen shot (%s)", name);

    timer_paused = false;
}
