// Lettering through FreeType: single glyphs for the font sheets and whole labels as coverage masks.
#pragma once
#include "tools/gen_images/raster.h"

#include <string>

// DejaVu faces used by the pictures.
std::string font_path(const char *file_name); // e.g. "DejaVuSans-Bold.ttf"

struct Glyph {
    Mask mask;        // coverage, 0..1
    int left = 0;     // pen position to the mask's left column
    int top = 0;      // baseline to the mask's top row (positive upwards)
    float advance = 0; // pen advance in pixels
};

// Renders one character at the given pixel size, squeezed horizontally by xscale.
Glyph render_glyph(const std::string &font, float px, unsigned code, float xscale = 1.0f);

// A label laid out on one line. The mask is padded by pad pixels on each side;
// baseline is the row of the baseline inside the mask.
struct Label {
    Mask mask;
    int baseline = 0;
    int ink_top = 0, ink_bottom = 0; // rows of the first and last inked row
};
Label render_label(const std::string &font, float px, const std::string &text, float tracking = 0,
                   float xscale = 1.0f, int pad = 8);
// Width in pixels of a label without padding.
float label_width(const std::string &font, float px, const std::string &text, float tracking = 0,
                  float xscale = 1.0f);
// Largest size (not above px) at which the label fits in max_width.
float fit_size(const std::string &font, float px, const std::string &text, float max_width,
               float tracking = 0, float xscale = 1.0f);
