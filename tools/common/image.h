// Pictures of 8-bit pixels as the data files hold them, and their BMP and TGA files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A picture of w x h pixels, row 0 at the top. Each generator draws in its own float record and
// rounds into this one, so how colours are rounded stays the generator's choice.
struct ByteImage {
    int w = 0, h = 0;
    std::vector<Rgba8> px;
    ByteImage() = default;
    ByteImage(int w_, int h_, Rgba8 fill = {}) : w(w_), h(h_), px(size_t(w_) * size_t(h_), fill) {}
    Rgba8 &at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    const Rgba8 &at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// Copies w x h RGB pixels as OpenGL reads them (bottom row first, rows unpadded) into img, their
// top row at row top, opaque; what falls outside img is left out.
void put_gl_rows(ByteImage &img, int top, const uint8_t *rgb, int w, int h);

// The picture generator stamps 72 dots per inch into its BMP files; the model textures leave
// the resolution fields at zero. Either way the game ignores them.
const int BMP_72_DPI = 2835; // pixels per metre

// File bytes of a 24-bit BMP (alpha dropped), bottom row first, rows padded to four bytes.
std::vector<uint8_t> bmp_bytes(const ByteImage &img, int pixels_per_metre = 0);
// File bytes of an uncompressed type-2 TGA, bottom row first: 32 bits with alpha, else 24.
std::vector<uint8_t> tga_bytes(const ByteImage &img, bool alpha);

// Writers; false when the file cannot be written. They make no directories.
bool write_bmp(const std::string &path, const ByteImage &img, int pixels_per_metre = 0);
bool write_tga(const std::string &path, const ByteImage &img, bool alpha);

// Readers for the files the writers make (enough for checking them): 24-bit bottom-up BMP and
// uncompressed 24- or 32-bit TGA, bottom row first. A 24-bit picture reads as opaque; bits, when
// given, receives the TGA's bits per pixel. False for anything else, or a file cut short.
bool read_bmp(const std::string &path, ByteImage &img);
bool read_tga(const std::string &path, ByteImage &img, int *bits = nullptr);
