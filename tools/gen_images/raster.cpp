// Float pictures, blurs, and the picture generator's BMP/TGA writers and readers.
#include "tools/gen_images/raster.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Holds the pixel work under the generators: colours are blended as floats with straight alpha,
// filtered as whole pictures, and turned into bytes only on the way to a file. Filters that
// average colour weight it by alpha first and divide it out afterwards. Writers create the
// directories and throw on failure, while readers report failure through their result.
Col ramp(const std::vector<Col> &stops, float t) {
    // With a single stop, size() - 2 below would wrap round to a huge index.
    if (stops.size() == 1) return stops[0];
    t = clamp01(t) * float(stops.size() - 1);
    // The cap keeps i + 1 valid at t = 1: with three stops t becomes 2, i stays 1, and the mix at
    // 1.0 gives the last stop.
    size_t i = std::min(size_t(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - float(i));
}

Col Image::sample(float x, float y) const {
    // Pixel centres lie at half coordinates, so sample(0.5, 0.5) gives exactly pixel (0, 0);
    // neighbours beyond the edge repeat the border pixel.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto get = [&](int xx, int yy) { return at(std::clamp(xx, 0, w - 1), std::clamp(yy, 0, h - 1)); };
    Col a = mix(get(x0, y0), get(x0 + 1, y0), fx);
    Col b = mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx);
    return mix(a, b, fy);
}

// Source-over for straight alpha: the sums are premultiplied, and dividing by the new alpha undoes
// that. Half-opaque over half-opaque gives alpha 0.75, with the colours weighted 2/3 and 1/3.
void blend_over(Col &d, Col s) {
    float a = s.a + d.a * (1 - s.a);
    if (a <= 0) {
        d = {0, 0, 0, 0};
        return;
    }
    d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
    d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
    d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
    d.a = a;
}

void paint_mask(Image &img, const Mask &m, Col c, int ox, int oy) {
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            int X = x + ox, Y = y + oy;
            if (X < 0 || Y < 0 || X >= img.w || Y >= img.h) continue;
            float k = m.at(x, y);
            if (k <= 0) continue;
            Col s = c;
            // Coverage scales the colour's own alpha, so a half-covered pixel under alpha 0.5 is
            // painted at 0.25.
            s.a *= clamp01(k);
            blend_over(img.at(X, Y), s);
        }
}

// One box pass along rows (dir 0) or columns (dir 1) over a float channel.
static void box_pass(std::vector<float> &v, int w, int h, int r, bool cols, bool wrap) {
    if (r <= 0) return;
    std::vector<float> out(v.size());
    int n = cols ? h : w, lines = cols ? w : h;
    std::vector<float> line(n);
    for (int l = 0; l < lines; l++) {
        for (int i = 0; i < n; i++) line[i] = cols ? v[size_t(i) * w + l] : v[size_t(l) * w + i];
        auto get = [&](int i) {
            // In C++ % keeps the sign of a negative index, hence the second step: for n = 8, i =
            // -3 becomes 5.
            if (wrap) return line[((i % n) + n) % n];
            // Without wrapping, the outside counts as zero, so values fade towards the border.
            return (i < 0 || i >= n) ? 0.0f : line[i];
        };
        float sum = 0;
        for (int i = -r; i <= r; i++) sum += get(i);
        for (int i = 0; i < n; i++) {
            float val = sum / float(2 * r + 1);
            if (cols) out[size_t(i) * w + l] = val;
            else out[size_t(l) * w + i] = val;
            // Slides the window by one, adding the entering value and dropping the leaving one, so
            // the cost does not grow with r.
            sum += get(i + r + 1) - get(i - r);
        }
    }
    v.swap(out);
}

Mask blur(const Mask &m, float radius, bool wrap) {
    Mask o = m;
    // Three box passes in each direction come close to a Gaussian. A radius of 6 gives boxes
    // reaching 4 pixels to each side, and the minimum of 1 means even radius 0 softens a little.
    int r = std::max(1, int(radius / 1.7f + 0.5f));
    for (int k = 0; k < 3; k++) {
        box_pass(o.v, o.w, o.h, r, false, wrap);
        box_pass(o.v, o.w, o.h, r, true, wrap);
    }
    return o;
}

Image blur(const Image &img, float radius, bool wrap) {
    // Blur premultiplied colour so transparent pixels do not darken the edges.
    Image o = img;
    std::vector<float> ch[4];
    for (auto &c : ch) c.resize(img.px.size());
    for (size_t i = 0; i < img.px.size(); i++) {
        const Col &p = img.px[i];
        ch[0][i] = p.r * p.a;
        ch[1][i] = p.g * p.a;
        ch[2][i] = p.b * p.a;
        ch[3][i] = p.a;
    }
    int r = std::max(1, int(radius / 1.7f + 0.5f));
    for (auto &c : ch)
        for (int k = 0; k < 3; k++) {
            box_pass(c, img.w, img.h, r, false, wrap);
            box_pass(c, img.w, img.h, r, true, wrap);
        }
    for (size_t i = 0; i < img.px.size(); i++) {
        float a = ch[3][i];
        // Back to straight alpha; the threshold avoids dividing by zero or blowing up rounding
        // residue left by the running sums.
        o.px[i] = a > 1e-6f ? Col{ch[0][i] / a, ch[1][i] / a, ch[2][i] / a, a} : Col{0, 0, 0, 0};
    }
    return o;
}

// Takes the strongest value within a disc, each weighted by its distance. With radius 1.2 a direct
// neighbour counts 0.7 and a diagonal one about 0.29. The work per pixel grows with the square of
// the radius.
Mask dilate(const Mask &m, float radius) {
    Mask o(m.w, m.h);
    int r = int(std::ceil(radius));
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            float best = 0;
            for (int dy = -r; dy <= r; dy++)
                for (int dx = -r; dx <= r; dx++) {
                    float d = std::sqrt(float(dx * dx + dy * dy));
                    if (d > radius + 0.5f) continue;
                    float v = m.get(x + dx, y + dy);
                    float edge = clamp01(radius + 0.5f - d); // soft rim of the disc
                    best = std::max(best, v * edge);
                }
            o.at(x, y) = best;
        }
    return o;
}

Image resize(const Image &img, int w, int h) {
    // Premultiplied area average when shrinking, bilinear when growing.
    Image o(w, h);
    float sx = float(img.w) / w, sy = float(img.h) / h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            // Only when neither axis shrinks; a picture that grows one way and shrinks the other
            // takes the averaging path.
            if (sx <= 1 && sy <= 1) {
                o.at(x, y) = img.sample((x + 0.5f) * sx, (y + 0.5f) * sy);
                continue;
            }
            float r = 0, g = 0, b = 0, a = 0, wsum = 0;
            for (int yy = int(y0); yy < int(std::ceil(y1)) && yy < img.h; yy++) {
                // Overlap of this source row with the target pixel's span: going from 3 rows to 2,
                // the first target row takes row 0 with weight 1 and row 1 with 0.5.
                float wy = std::min(y1, float(yy + 1)) - std::max(y0, float(yy));
                for (int xx = int(x0); xx < int(std::ceil(x1)) && xx < img.w; xx++) {
                    float wx = std::min(x1, float(xx + 1)) - std::max(x0, float(xx));
                    float k = wx * wy;
                    const Col &p = img.at(xx, yy);
                    r += p.r * p.a * k;
                    g += p.g * p.a * k;
                    b += p.b * p.a * k;
                    a += p.a * k;
                    wsum += k;
                }
            }
            // Colour is divided by the summed alpha but alpha by the covered area, so clear pixels
            // lower the opacity without tinting the result.
            o.at(x, y) = a > 1e-6f ? Col{r / a, g / a, b / a, a / wsum} : Col{0, 0, 0, 0};
        }
    return o;
}

// Rounds instead of truncating, so bytes that went through from_bytes come back unchanged.
static uint8_t to8(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

ByteImage to_bytes(const Image &img) {
    ByteImage out(img.w, img.h);
    for (size_t i = 0; i < img.px.size(); i++) {
        const Col &p = img.px[i];
        out.px[i] = {to8(p.r), to8(p.g), to8(p.b), to8(p.a)};
    }
    return out;
}

Image from_bytes(const ByteImage &img) {
    Image out(img.w, img.h);
    for (size_t i = 0; i < img.px.size(); i++) {
        const Rgba8 &p = img.px[i];
        out.px[i] = {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
    }
    return out;
}

static void check_written(bool ok, const std::string &path) {
    if (!ok) throw std::runtime_error("cannot write " + path);
}

void write_bmp(const std::string &path, const Image &img) {
    make_dirs(path);
    check_written(write_bmp(path, to_bytes(img), BMP_72_DPI), path);
}

// Gives fully transparent pixels the colour of the nearest visible ones. The game filters and
// mipmaps these textures, and a transparent black rim would otherwise darken every edge.
static Image bleed_colour(const Image &src) {
    Image img = src;
    for (float radius : {2.0f, 6.0f, 20.0f, 60.0f}) {
        // Blurred before the loop changes anything, so pixels filled in one pass feed only the
        // next, wider one.
        Image soft = blur(img, radius);
        bool left = false;
        for (size_t i = 0; i < img.px.size(); i++) {
            Col &p = img.px[i];
            if (p.a >= 1 / 255.0f || src.px[i].a >= 1 / 255.0f) continue;
            if (soft.px[i].a > 1e-4f) {
                // Being below 1/255, this alpha leaves the pixel open to recolouring by a later
                // pass and weighs little beside real ink.
                p = {soft.px[i].r, soft.px[i].g, soft.px[i].b, 0.002f}; // counts as colour for the next pass
            } else {
                left = true;
            }
        }
        if (!left) break;
    }
    // Takes the helper alpha away again, so only the hidden colour differs from the source.
    for (size_t i = 0; i < img.px.size(); i++)
        if (src.px[i].a < 1 / 255.0f) img.px[i].a = 0;
    return img;
}

void write_tga(const std::string &path, const Image &picture, bool alpha) {
    make_dirs(path);
    // Bleeding is done only when the alpha channel is written; otherwise the picture's colours go
    // out as they are.
    check_written(write_tga(path, to_bytes(alpha ? bleed_colour(picture) : picture), alpha), path);
}

// On failure img keeps its old contents, because it is assigned only after the whole file has been
// read.
bool read_bmp(const std::string &path, Image &img) {
    ByteImage b;
    if (!read_bmp(path, b)) return false;
    img = from_bytes(b);
    return true;
}

bool read_tga(const std::string &path, Image &img, int *bits) {
    ByteImage b;
    if (!read_tga(path, b, bits)) return false;
    img = from_bytes(b);
    return true;
}
