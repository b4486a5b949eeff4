// Display-list bitmap fonts, their print operations and the 2-D overlay primitives.
#include "lumenta/lum_font.h"

#include <allegro.h>
#include <alleggl.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lumenta/lum_console.h"
#include "lumenta/lum_gl.h"

namespace {

// Formats into a buffer of LUM_TEXT_SIZE bytes; longer texts are cut at the end of the buffer.
void format_text(char *out, const char *format, va_list args)
{
    std::vsnprintf(out, LUM_TEXT_SIZE, format, args);
}

// Character sets are 0 and 1; anything above 1 prints as 1 and a negative set as 0, so the
// list base never leaves the font's own 256 lists.
int clamp_set(int set)
{
    if (set > 1)
        return 1;
    if (set < 0)
        return 0;
    return set;
}

// Sets up pixel coordinates with the origin at the top left and y growing downwards, then moves to
// (x, y). Both matrices are pushed, so each call needs its end_text(), which also leaves
// GL_MODELVIEW as the current matrix mode.
void begin_text(const lum_font *font, int x, int y)
{
    glBindTexture(GL_TEXTURE_2D, font->texture);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, lum_gl_screen_w, lum_gl_screen_h, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

void end_text()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

// Each byte of text is added to the list base set by the caller to pick a display list; the lists
// themselves move the model-view matrix on from glyph to glyph.
void call_glyphs(const char *text)
{
    GLsizei length = static_cast<GLsizei>(std::strlen(text));
    if (length > 0)
        glCallLists(length, GL_BYTE, text);
}

// Pixel projection for one overlay shape; the model-view is the identity afterwards.
void begin_shape(bool untextured)
{
    if (untextured)
        glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_MODELVIEW);
    // Loaded before allegro_gl_set_projection saves the matrices, so end_shape() brings back this
    // identity and not the caller's model-view matrix. A caller that still needs its own must push
    // it first.
    glLoadIdentity();
    allegro_gl_set_projection();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
}

void end_shape()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    allegro_gl_unset_projection();
}

} // namespace

int lum_font_advance(int size)
{
    // Each division drops its remainder: size 16 gives 8 + 3 + 1 = 12 pixels, and size 32 gives 16
    // + 6 + 1 = 23.
    return size / 2 + size / 5 + 1;
}

// Compiles one list per cell of a 16 x 16 glyph sheet: a quad of size x size pixels, then a step
// to the right. The texture is not bound inside the lists, so begin_text() has to bind it before
// they are called. The lists stay allocated until lum_destroy_font().
void lum_build_font(lum_font *font, GLuint texture, int size)
{
    font->texture = texture;
    if (debug_log && lum_registered)
        lum_print("LUM: Building %dx%d font from texture(%d)", size, size, static_cast<int>(texture));

    font->list_base = glGenLists(256);
    glBindTexture(GL_TEXTURE_2D, texture);
    const float cell = 0.0625f;
    float advance = static_cast<float>(lum_font_advance(size));
    for (int i = 0; i < 256; i++) {
        float cx = (i % 16) * cell;
        // Row 0 is at the top of the sheet, where v is 1. List 33 is column 1, row 2, so its top
        // left corner is at (0.0625, 0.875).
        float cy = 1.0f - (i / 16) * cell;
        glNewList(font->list_base + i, GL_COMPILE);
        glBegin(GL_QUADS);
        glTexCoord2f(cx, cy);
        glVertex2i(0, 0);
        glTexCoord2f(cx + cell, cy);
        glVertex2i(size, 0);
        glTexCoord2f(cx + cell, cy - cell);
        glVertex2i(size, size);
        glTexCoord2f(cx, cy - cell);
        glVertex2i(0, size);
        glEnd();
        // Recorded in the list, so calling a string of lists lays the glyphs side by side; the
        // push and pop around the text undo the sum of these steps.
        glTranslatef(advance, 0.0f, 0.0f);
        glEndList();
    }
}

// Frees only the lists; the texture is left to its owner. Zeroing list_base makes a second call
// delete nothing.
void lum_destroy_font(lum_font *font)
{
    if (font->list_base)
        glDeleteLists(font->list_base, 256);
    font->list_base = 0;
    if (debug_log && lum_registered)
        lum_print("LUM: Font destroyed.");
}

namespace {

// Draws formatted text from (x, y); a scale, when given, multiplies glyph size and advance.
void print_glyphs(const lum_font *font, int x, int y, int set, const float *scale,
                  const char *text)
{
    if (!font) // a font that was never built draws nothing
        return;
    set = clamp_set(set);
    begin_text(font, x, y);
    // The sheet starts at the space, code 32, and the second set lies 128 lists further on. 'A',
    // code 65, is list 33 in set 0 and list 161 in set 1.
    glListBase(font->list_base - 32 + 128 * set);
    if (scale)
        glScalef(scale[0], scale[1], 1.0f);
    call_glyphs(text);
    end_text();
}

} // namespace

// Colour and blending are the caller's to set beforehand, as nothing on the way to the glyphs
// changes them. Depth test, face culling and lighting are on afterwards, whatever they were
// before.
void lum_font_print(const lum_font *font, int x, int y, int set, const char *format, ...)
{
    char text[LUM_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_text(text, format, args);
    va_end(args);
    print_glyphs(font, x, y, set, nullptr, text);
}

void lum_font_print_scaled(const lum_font *font, int x, int y, int set, float sx, float sy,
                           const char *format, ...)
{
    char text[LUM_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_text(text, format, args);
    va_end(args);
    const float scale[2] = {sx, sy};
    print_glyphs(font, x, y, set, scale, text);
}

void lum_font_blend()
{
    // Additive: the glyph's colour, weighted by its alpha, is added to the frame, so black parts
    // of the font texture leave the picture as it was.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
}

void lum_draw_rect(int x1, int y1, int x2, int y2)
{
    begin_shape(true);
    glRecti(x1, y1, x2, y2);
    end_shape();
}

void lum_draw_textured_rect(int x1, int y1, int x2, int y2)
{
    // Keeps the bound texture, so the caller must bind its picture first; the current colour
    // applies to it as well.
    begin_shape(false);
    glBegin(GL_QUADS);
    // v is 1 at y1, the upper edge when y1 is less than y2, in line with the glyph sheet, whose
    // top row is also at v = 1.
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(x1, y1);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(x2, y1);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(x2, y2);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(x1, y2);
    glEnd();
    end_shape();
}

void lum_draw_line(int x1, int y1, int x2, int y2)
{
    // Unbinds the texture so that the line takes the plain current colour.
    begin_shape(true);
    glBegin(GL_LINES);
    glVertex2i(x1, y1);
    glVertex2i(x2, y2);
    glEnd();
    end_shape();
}
