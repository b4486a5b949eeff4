// The loading notice: "PLEASE WAIT..." in the game's own glyphs, drawn as pixels during start-up.
#include "shell/please_wait.h"
#include "lumenta/game_state.h"

#include <allegro.h>
#include <alleggl.h>
#include <cstring>
#include <vector>

namespace {

const char NOTICE[] = "PLEASE WAIT...";
const int CELL = 16;        // glyph cell of the sheet
const int SCALE = 2;        // drawn twice the sheet's size
const int ADVANCE = 12;     // pen advance of a 16-pixel glyph
const int SHADOW = 8;       // the shadow sits this far right and up

} // namespace

void please_wait_screen(const char *glyph_sheet)
{
    BITMAP *sheet = load_bitmap(glyph_sheet, nullptr);
    if (!sheet)
        return;
    const int length = static_cast<int>(std::strlen(NOTICE));
    const int text_w = ((length - 1) * ADVANCE + CELL) * SCALE, text_h = CELL * SCALE;
    const int w = text_w + SHADOW, h = text_h + SHADOW;
    // Top row first while it is built; each pixel the brighter of shadow and text.
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3, 0);
    auto put = [&](int x, int y, int g, int b) {
        unsigned char *p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        if (p[1] < g)
            p[1] = static_cast<unsigned char>(g);
        if (p[2] < b)
            p[2] = static_cast<unsigned char>(b);
    };
    for (int i = 0; i < length; i++) {
        int cell = static_cast<unsigned char>(NOTICE[i]) - 32;
        int cx = (cell % 16) * CELL, cy = (cell / 16) * CELL;
        for (int y = 0; y < text_h; y++) {
            for (int x = 0; x < CELL * SCALE; x++) {
                int sx = cx + x / SCALE, sy = cy + y / SCALE;
                if (sx >= sheet->w || sy >= sheet->h)
                    continue;
                int c = getpixel(sheet, sx, sy);
                int v = (getr_depth(bitmap_color_depth(sheet), c) +
                         getg_depth(bitmap_color_depth(sheet), c) +
                         getb_depth(bitmap_color_depth(sheet), c)) / 3;
                if (v == 0)
                    continue;
                int px = i * ADVANCE * SCALE + x;
                put(px + SHADOW, y, 50 * v / 255, 50 * v / 255);
                put(px, y + SHADOW, v, v);
            }
        }
    }
    destroy_bitmap(sheet);

    // OpenGL draws pixel rows from the bottom up.
    std::vector<unsigned char> bottom_up(rgb.size());
    for (int y = 0; y < h; y++)
        std::memcpy(&bottom_up[static_cast<size_t>(h - 1 - y) * w * 3],
                    &rgb[static_cast<size_t>(y) * w * 3], static_cast<size_t>(w) * 3);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, SCREEN_W, 0.0, SCREEN_H, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2i((SCREEN_W - w) / 2, (SCREEN_H - h) / 2);
    glDrawPixels(w, h, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    glFlush();
    allegro_gl_flip();
    note_frame_shown();
}
