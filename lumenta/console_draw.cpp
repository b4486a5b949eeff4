// The console's drawing: its picture, banner, lines, input line and cursor over the frame.
#include "lumenta/lum_console.h"

#include <allegro.h>
#include <alleggl.h>
#include <cstring>

#include "lumenta/lum_font.h"

// Everything is placed from offset, which is 0 when fully open, and from bottom, the console's
// lower edge. On a screen 480 high, offset runs from -360 to 0 and bottom from 0 to 360.
void lum_console::draw() const
{
    int screen_w = SCREEN_W;
    int screen_h = SCREEN_H;
    // Exact float comparison works because slide() clamps offset to this very value.
    if (offset == static_cast<float>(lum_console_hidden_offset(screen_h)))
        return;
    int y = static_cast<int>(offset);
    int bottom = screen_h - screen_h / 4 + y;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    allegro_gl_set_projection();

    // The top edge stays put: the picture is squeezed, not moved, while the console slides.
    glBindTexture(GL_TEXTURE_2D, background);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(255, 255, 255, 200);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(screen_w, bottom);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(0, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(screen_w, 0);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(0, 0);
    glEnd();

    allegro_gl_unset_projection();
    lum_font_blend();

    if (font) {
        glColor4ub(color[0], color[1], color[2], color[3] / 2);
        lum_font_print(font, 5, bottom - 20, 0, "%s %s", LUM_NAME, LUM_VERSION);

        // The lines move with offset while the picture is squeezed, so in mid-slide the upper ones
        // lie above the screen.
        int top = static_cast<int>(offset + 2.0f);
        for (int i = 0; i < line_count; i++) {
            glColor4ub(lines[i].color[0], lines[i].color[1], lines[i].color[2], lines[i].color[3]);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            // Passed through "%s" so that a percent sign in a line is printed, not taken as a
            // format.
            lum_font_print(font, 5, top + 17 * i, 1, "%s", lines[i].text);
        }

        glLoadIdentity();
        glColor4ub(color[0], color[1], color[2], color[3]);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        lum_font_print(font, 5, bottom - 40, 0, ">%s", input);
    }

    // slide() counts blink from 0 to 19, so the cursor shows for half of each cycle.
    if (blink <= 9) {
        glColor4ub(color[0], color[1], color[2], 128);
        int n = static_cast<int>(std::strlen(input));
        // The step of 12 equals lum_font_advance(16); a font with another advance needs another
        // step here. Three typed characters put the cursor at 52 to 68, about where the text after
        // the ">" ends.
        lum_draw_rect(12 * n + 16, bottom - 40, 12 * n + 32, bottom - 20);
    }

    // Switched on whatever their state was before the call; blending stays enabled.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}
