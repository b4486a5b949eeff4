// The loading notice: "PLEASE WAIT..." in the game's own glyphs, shown while start-up loads.
#include "shell/please_wait.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_texture.h"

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

    // Drawn as the menu's backdrop is drawn, a picture texture on a quad in the same state, so
    // that the drawing programs the renderer makes for it now serve the first menu frame too:
    // a software renderer compiles one for every new state, and on a first run each costs
    // some ten milliseconds of start-up. At one texel a pixel the picture is the notice's own.
    int tw = 1, th = 1;
    while (tw < w)
        tw *= 2;
    while (th < h)
        th *= 2;
    std::vector<unsigned char> texels(static_cast<size_t>(tw) * th * 3, 0);
    for (int y = 0; y < h; y++)
        std::memcpy(&texels[static_cast<size_t>(y) * tw * 3], &rgb[static_cast<size_t>(y) * w * 3],
                    static_cast<size_t>(w) * 3);
    // On the default texture object: no texture name is taken before the tiles', which must
    // be 1 to 48 (the level files hold those names).
    glBindTexture(GL_TEXTURE_2D, 0);
    lum_apply_picture_filter();
    GLint saved_alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, tw, th, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, saved_alignment);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Exact pixel edges, y up, so that each pixel's centre falls on its texel's.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, SCREEN_W, 0.0, SCREEN_H, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const float x1 = static_cast<float>((SCREEN_W - w) / 2), x2 = x1 + w;
    const float y1 = static_cast<float>((SCREEN_H - h) / 2), y2 = y1 + h; // bottom, top
    const float u = static_cast<float>(w) / tw, v = static_cast<float>(h) / th;
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(u, 0.0f);
    glVertex2f(x2, y2);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x1, y2);
    glTexCoord2f(u, v);
    glVertex2f(x2, y1);
    glTexCoord2f(0.0f, v);
    glVertex2f(x1, y1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    // The default object goes back to what it was: no picture, the default sampling.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 0, 0, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glFlush();
    allegro_gl_flip();
    note_frame_shown();
}
