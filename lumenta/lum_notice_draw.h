// Drawing the notice and wrapped messages with the game's font.
#pragma once

struct lum_font;

// Draws text wrapped inside the band from x to right (one line per step pixels) at the glyph
// scale sx by sy of a 16-pixel font; returns the y under the last line.
int lum_draw_wrapped(const lum_font *font, const char *text, int x, int y, int right, float sx,
                     float sy, int step);
// Draws the notice showing (if any) in a dark band across a w-wide screen, its top at y, or
// with above its bottom at y.
void lum_draw_notice(const lum_font *font, int w, int y, bool above);
