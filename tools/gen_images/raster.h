// Float pictures, colour helpers and the BMP/TGA writers of the picture generator.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/files.h"
#include "tools/common/image.h"
#include "tools/common/noise.h"

struct Col {
    float r = 0, g = 0, b = 0, a = 1; // 0..1 each
};

inline Col rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * t; }
inline float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline Col mix(Col a, Col b, float t) {
    return {lerpf(a.r, b.r, t), lerpf(a.g, b.g, t), lerpf(a.b, b.b, t), lerpf(a.a, b.a, t)};
}
inline Col scale(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Col add(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a}; }

// Colour ramp through evenly spaced stops.
Col ramp(const std::vector<Col> &stops, float t);

// A picture of w x h float RGBA pixels, row 0 at the top.
struct Image {
    int w = 0, h = 0;
    std::vector<Col> px;
    Image() = default;
    Image(int w_, int h_, Col fill = {0, 0, 0, 0}) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    Col &at(int x, int y) { return px[size_t(y) * w + x]; }
    const Col &at(int x, int y) const { return px[size_t(y) * w + x]; }
    Col wrap_at(int x, int y) const { return at(((x % w) + w) % w, ((y % h) + h) % h); }
    Col sample(float x, float y) const; // bilinear, clamped, pixel centres at integer + 0.5
};

// A coverage or height field.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int w_, int h_, float fill = 0) : w(w_), h(h_), v(size_t(w_) * h_, fill) {}
    float &at(int x, int y) { return v[size_t(y) * w + x]; }
    float at(int x, int y) const { return v[size_t(y) * w + x]; }
    float get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : at(x, y); }
    float wrap(int x, int y) const { return at(((x % w) + w) % w, ((y % h) + h) % h); }
};

// Porter-Duff "over" of a straight-alpha colour onto a pixel.
void blend_over(Col &dst, Col src);
// Paint colour c through mask m (offset ox, oy) onto img.
void paint_mask(Image &img, const Mask &m, Col c, int ox = 0, int oy = 0);

Mask blur(const Mask &m, float radius, bool wrap = false); // three box passes ~ gaussian
Image blur(const Image &img, float radius, bool wrap = false);
Mask dilate(const Mask &m, float radius);                 // max over a disc
Image resize(const Image &img, int w, int h);              // area-average / bilinear

// To file pixels, each channel clamped and rounded to the nearest of 0..255, and back.
ByteImage to_bytes(const Image &img);
Image from_bytes(const ByteImage &img);

// Writers: 24-bit BMP (alpha dropped) and uncompressed type-2 TGA, bottom row first, making the
// directories they need and throwing when they cannot write; the TGA writer spreads colour into
// transparent pixels so filtering never shows a dark rim.
void write_bmp(const std::string &path, const Image &img);
void write_tga(const std::string &path, const Image &img, bool alpha = true);
// Readers for the generator's own files (enough for checking them).
bool read_bmp(const std::string &path, Image &img);
bool read_tga(const std::string &path, Image &img, int *bits = nullptr);
