// The two glyph sheets: 16 x 16 cells of 16 pixels, white on black, two character sets each.
#include "tools/gen_images/draw.h"

#include <algorithm>

namespace {

const int cell = 16;
const int baseline = 12;  // row of the baseline inside a cell
const float advance = 12; // the font code steps the pen 12 pixels per glyph
const float max_ink = 11; // widest glyph, leaving a pixel between neighbours

// Draws characters 32..126 of one face into cells base .. base + 94; the lower-case l may come
// from another face (el_font), since a plain stroke reads as "|" in the squeezed list text.
void draw_set(Image &sheet, int base, const std::string &font, float px, float brightness,
              const std::string &el_font = "") {
    for (unsigned code = 33; code < 127; code++) {
        const std::string &face = code == 'l' && !el_font.empty() ? el_font : font;
        Glyph g = render_glyph(face, px, code);
        if (g.mask.w > max_ink) g = render_glyph(face, px, code, max_ink / float(g.mask.w));
        int i = base + int(code) - 32;
        int cx = (i % 16) * cell, cy = (i / 16) * cell;
        // Centre the ink in the advance so the fixed pitch looks even.
        int ox = cx + int(std::lround((advance - g.mask.w) / 2.0f));
        int oy = cy + baseline - g.top;
        // Every glyph keeps off the outermost row and column of its cell: scaled text samples a
        // little beyond the cell, which must not pick up the neighbour. Low marks such as the
        // underscore are lifted, tall ones such as brackets pushed down.
        if (oy + g.mask.h > cy + cell - 1) oy = cy + cell - 1 - g.mask.h;
        if (oy < cy + 1) oy = cy + 1;
        if (ox < cx + 1) ox = cx + 1;
        for (int y = 0; y < g.mask.h; y++)
            for (int x = 0; x < g.mask.w; x++) {
                int X = ox + x, Y = oy + y;
                // Keep the glyph inside its own cell so filtering never picks up a neighbour.
                if (X < cx + 1 || X >= cx + cell - 1 || Y < cy + 1 || Y >= cy + cell - 1) continue;
                float v = std::min(1.0f, g.mask.at(x, y) * brightness);
                Col &p = sheet.at(X, Y);
                p.r = p.g = p.b = std::max(p.r, v);
            }
    }
}

void make_sheet(const std::string &path, const char *set0, float px0, const char *set1, float px1,
                const char *el0 = nullptr) {
    Image sheet(256, 256, {0, 0, 0, 1});
    draw_set(sheet, 0, font_path(set0), px0, 1.0f, el0 ? font_path(el0) : "");
    draw_set(sheet, 128, font_path(set1), px1, 1.0f);
    write_bmp(path, sheet);
}

} // namespace

void gen_fonts(const std::string &dir) {
    // Console: bold monospace, and an oblique monospace for the second set.
    make_sheet(dir + "/fonts/console_font.bmp", "DejaVuSansMono-Bold.ttf", 15, "DejaVuSansMono-Oblique.ttf", 15);
    // Game text: bold sans (squeezed where a letter is wider than the pitch) with the bold
    // monospace's l, which has a foot and a flag where the sans has a bare stroke like "|"; and
    // a light monospace for the editor's help and other secondary text.
    make_sheet(dir + "/fonts/normal_font.bmp", "DejaVuSans-Bold.ttf", 15, "DejaVuSansMono.ttf", 15,
               "DejaVuSansMono-Bold.ttf");
}
