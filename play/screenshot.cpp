// Numbered screenshots of the finished frame, written as BMP files in the working directory.
#include <cstdio>
#include <ctime>
#include <vector>
#include <allegro.h>
#include <alleggl.h>
#include "play/screenshot.h"
#include "lumenta/lum_console.h"
#include "lumenta/game_state.h"
#include "lumenta/safe_write.h"
#include "lumenta/lum_notice.h"
#include "lumenta/lum_paths.h"

int screenshot_number = 0;

namespace {

bool screenshot_requested = false;
const double SHOT_INTERVAL = 1.0 / 3.0; // seconds between shots while the key stays down
double last_shot = -1.0;

double now_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

void put_le(std::vector<unsigned char> &out, std::size_t at, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Reads the finished picture in the back buffer as a 24-bit BMP file. OpenGL's first row is the
// bottom of the picture, as a BMP's is, so the rows go over as they come, with blue and red
// swapped.
bool frame_as_bmp(std::vector<unsigned char> *out)
{
    const int w = SCREEN_W, h = SCREEN_H;
    if (w <= 0 || h <= 0)
        return false;
    const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t(3);
    const std::size_t header = 54, size = header + row * h;
    std::vector<unsigned char> &bmp = *out;
    bmp.assign(size, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put_le(bmp, 2, static_cast<unsigned>(size), 4);
    put_le(bmp, 10, static_cast<unsigned>(header), 4);
    put_le(bmp, 14, 40, 4);
    put_le(bmp, 18, static_cast<unsigned>(w), 4);
    put_le(bmp, 22, static_cast<unsigned>(h), 4);
    put_le(bmp, 26, 1, 2);
    put_le(bmp, 28, 24, 2);
    put_le(bmp, 34, static_cast<unsigned>(row * h), 4);

    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        // errors left by earlier drawing are not this read's
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_BGR, GL_UNSIGNED_BYTE, bmp.data() + header);
    return glGetError() == GL_NO_ERROR;
}

} // namespace

bool screenshot_key_fires(bool down)
{
    if (!down)
        return false;
    double now = now_seconds();
    if (last_shot >= 0.0 && now - last_shot < SHOT_INTERVAL)
        return false;
    last_shot = now;
    return true;
}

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
    while (lum_file_exists(lum_read_path(name, real, sizeof real))) {
        ++screenshot_number;
        std::snprintf(name, sizeof name, "shot%03d.bmp", screenshot_number);
    }

    std::vector<unsigned char> bmp;
    bool saved = frame_as_bmp(&bmp) &&
                 lum_safe_write(lum_write_path(name, real, sizeof real), bmp.data(), bmp.size());
    ++screenshot_number;

    if (saved)
        lum_print("Saved screen shot (%s)", name);
    else
        lum_notice("Unable to save screen shot (%s)", name);

    timer_paused = false;
}
