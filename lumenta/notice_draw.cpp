// Drawing the notice and wrapped messages with the game's font.
#include "lumenta/lum_notice_draw.h"

#include "lumenta/lum_notice.h"

#include <GL/gl.h>

#include "lumenta/lum_font.h"

// Breaks a message into at most eight lines and prints them downwards, returning the y below the
// last. A notice is wrapped once to size its backing, then again while printing, so both passes
// need the same width and scale.
int lum_draw_wrapped(const lum_font *font, const char *text, int x, int y, int right, float sx,
                     float sy, int step)
{
    if (!font || !text)
        return y;
    const float advance = static_cast<float>(lum_font_advance(16)) * sx;
    const int columns = advance > 0.0f ? static_cast<int>((right - x) / advance) : 0;
    int starts[8], lengths[8];
    int lines = lum_wrap_text(text, columns, starts, lengths, 8);
    for (int i = 0; i < lines; ++i, y += step)
        lum_font_print_scaled(font, x, y, 0, sx, sy, "%.*s", lengths[i], text + starts[i]);
    return y;
}

void lum_draw_notice(const lum_font *font, int w, int y, bool above)
{
    // Each call moves the notice's timing on, so this belongs once in a frame.
    const char *text = lum_notice_showing();
    if (!text || !font)
        return;
    const float sx = 0.8f, sy = 1.4f;
    const int step = 22;
    const float advance = static_cast<float>(lum_font_advance(16)) * sx;
    int starts[8], lengths[8];
    int lines = lum_wrap_text(text, static_cast<int>((w - 20) / advance), starts, lengths, 8);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.15f, 0.05f, 0.0f, 0.85f);
    // With above set, y is the bottom edge: two lines at y 400 give top 400 - 8 - 44 = 348.
    const int top = above ? y - 8 - lines * step : y;
    lum_draw_rect(0, top, w, top + 8 + lines * step);
    lum_font_blend();
    glColor4f(1.0f, 0.85f, 0.2f, 1.0f);
    lum_draw_wrapped(font, text, 10, top + 4, w - 10, sx, sy, step);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
