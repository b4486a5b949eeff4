// Display-list bitmap fonts and the 2-D overlay primitives.
#pragma once
#include <GL/gl.h>

struct lum_font {
    GLuint list_base; // first of 256 display lists
    GLuint texture;   // glyph sheet, 16 x 16 cells
};

void lum_build_font(lum_font *font, GLuint texture, int size);
void lum_destroy_font(lum_font *font);
void lum_font_print(const lum_font *font, int x, int y, int set, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
void lum_font_print_scaled(const lum_font *font, int x, int y, int set, float sx, float sy,
                           const char *format, ...) __attribute__((format(printf, 7, 8)));
void lum_font_blend();

void lum_draw_rect(int x1, int y1, int x2, int y2);
void lum_draw_textured_rect(int x1, int y1, int x2, int y2);
void lum_draw_line(int x1, int y1, int x2, int y2);

// Pen advance of a glyph of the given size in pixels (16 -> 12).
int lum_font_advance(int size);
