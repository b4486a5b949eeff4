// Drawing the notice and wrapped messages with the game's font.
#include "lumenta/lum_notice.h"

#include <GL/gl.h>

#include "lumenta/lum_font.h"

int lum_draw_wrapped(const lum_font *font, const char *text, int x, int y, int right, float sx,
                     float sy, int step)
{
    if (!font || !text)
        return y;
    const int advance = static_cast<int>(lum_font_advance(16) * sx);
    const int columns = advance > 0 ? (right - x) / advance : 0;
    int starts[8], lengths[8];
    int lines = lum_wrap_text(text, columns, starts, lengths, 8);
    for (int i = 0; i < lines; ++i, y += step)
        lum_font_print_scaled(font, x, y, 0, sx, sy, "%.*s", lengths[i], text + starts[i]);
    return y;
}

void lum_draw_notice(const lum_font *font, int w)
{
    const char *text = lum_notice_showing();
    if (!text || !font)
        return;
    const float sx = 0.8f, sy = 1.4f;
    const int step = 22;
    const int advance = static_cast<int>(lum_font_advance(16) * sx);
    int starts[8], lengths[8];
    int lines = lum_wrap_text(text, advance > 0 ? (w - 20) / advance : 0, starts, lengths, 8);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.15f, 0.05f, 0.0f, 0.85f);
    lum_draw_rect(0, 0, w, 8 + lines * step);
    lum_font_blend();
    glColor4f(1.0f, 0.85f, 0.2f, 1.0f);
    lum_draw_wrapped(font, text, 10, 4, w - 10, sx, sy, step);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
