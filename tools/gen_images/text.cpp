// FreeType glyph and label rendering for the picture generator.
#include "tools/gen_images/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <stdexcept>

// Starts FreeType on the first call and hands the same library to later ones; a failed start
// throws, so callers do not have to test for null.
static FT_Library library() {
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
    return lib;
}

// Opens each font file once and keeps its face for the rest of the run. All callers share that
// face, so a size or transform set on it stays until another is set.
static FT_Face face(const std::string &file) {
    static std::map<std::string, FT_Face> faces;
    auto it = faces.find(file);
    if (it != faces.end()) return it->second;
    FT_Face f = nullptr;
    if (FT_New_Face(library(), file.c_str(), 0, &f)) throw std::runtime_error("cannot open font " + file);
    faces[file] = f;
    return f;
}

std::string font_path(const char *file_name) {
    return std::string(VORLAN_FONT_DIR "/") + file_name; // found by the build (VORLAN_FONT_DIR)
}

Glyph render_glyph(const std::string &font, float px, unsigned code, float xscale) {
    FT_Face f = face(font);
    // FreeType counts sizes in 64ths of a point, and at 72 dpi a point is one pixel: px 12.5
    // becomes 800.
    FT_Set_Char_Size(f, FT_F26Dot6(px * 64), 0, 72, 72);
    FT_Matrix m = {FT_Fixed(xscale * 65536), 0, 0, 0x10000};
    FT_Set_Transform(f, &m, nullptr);
    Glyph g;
    if (FT_Load_Char(f, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) return g;
    FT_Bitmap &bm = f->glyph->bitmap;
    g.mask = Mask(int(bm.width), int(bm.rows));
    // Rows lie pitch bytes apart, which can be more than the width. The pixels are copied because
    // the next load reuses the face's glyph slot.
    for (unsigned y = 0; y < bm.rows; y++)
        for (unsigned x = 0; x < bm.width; x++) g.mask.at(int(x), int(y)) = bm.buffer[y * unsigned(bm.pitch) + x] / 255.0f;
    g.left = f->glyph->bitmap_left;
    g.top = f->glyph->bitmap_top;
    g.advance = float(f->glyph->advance.x) / 64.0f;
    // The face is cached, so the squeeze has to be taken off again or it would stay on for later
    // users.
    FT_Set_Transform(f, nullptr, nullptr);
    return g;
}

float label_width(const std::string &font, float px, const std::string &text, float tracking, float xscale) {
    float pen = 0;
    for (size_t i = 0; i < text.size(); i++) {
        Glyph g = render_glyph(font, px, (unsigned char)text[i], xscale);
        pen += g.advance + (i + 1 < text.size() ? tracking : 0);
    }
    return pen;
}

// Measures the whole label again at each half-pixel step, and stops at 4 even if the text is still
// too wide.
float fit_size(const std::string &font, float px, const std::string &text, float max_width, float tracking,
               float xscale) {
    while (px > 4 && label_width(font, px, text, tracking, xscale) > max_width) px -= 0.5f;
    return px;
}

Label render_label(const std::string &font, float px, const std::string &text, float tracking, float xscale,
                   int pad) {
    FT_Face f = face(font);
    FT_Set_Char_Size(f, FT_F26Dot6(px * 64), 0, 72, 72);
    int asc = int(std::ceil(f->size->metrics.ascender / 64.0)) + 2;
    int desc = int(std::ceil(-f->size->metrics.descender / 64.0)) + 2;
    float width = label_width(font, px, text, tracking, xscale);
    Label l;
    l.mask = Mask(int(std::ceil(width)) + 2 * pad + 4, asc + desc + 2 * pad);
    l.baseline = pad + asc;
    float pen = float(pad) + 1;
    for (char c : text) {
        Glyph g = render_glyph(font, px, (unsigned char)c, xscale);
        // Only the drawing position is rounded; pen keeps its fraction, so rounding errors do not
        // add up along the label.
        int ox = int(std::lround(pen)) + g.left, oy = l.baseline - g.top;
        for (int y = 0; y < g.mask.h; y++)
            for (int x = 0; x < g.mask.w; x++) {
                int X = ox + x, Y = oy + y;
                if (X < 0 || Y < 0 || X >= l.mask.w || Y >= l.mask.h) continue;
                l.mask.at(X, Y) = std::min(1.0f, l.mask.at(X, Y) + g.mask.at(x, y));
            }
        pen += g.advance + tracking;
    }
    // The start values are reversed so that the first inked row replaces both. A blank label keeps
    // ink_top at the mask height and ink_bottom at 0.
    l.ink_top = l.mask.h;
    l.ink_bottom = 0;
    for (int y = 0; y < l.mask.h; y++)
        for (int x = 0; x < l.mask.w; x++)
            if (l.mask.at(x, y) > 0.1f) {
                l.ink_top = std::min(l.ink_top, y);
                l.ink_bottom = std::max(l.ink_bottom, y);
            }
    return l;
}
