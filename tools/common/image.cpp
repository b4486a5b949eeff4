// Byte pictures: filled from an OpenGL read-back, and their BMP and TGA files written and read back.
#include "tools/common/image.h"

#include "tools/common/files.h"
#include "lumenta/lum_bytes.h"

// The low byte goes first, so 0x1234 is appended as 34 12. Bits above the sixteenth are dropped,
// so a value must stay at or below 65535 to read back unchanged through get16.
static void put16(std::vector<uint8_t> &b, unsigned v) {
    b.push_back(uint8_t(v & 255));
    b.push_back(uint8_t(v >> 8));
}
static void put32(std::vector<uint8_t> &b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
static uint32_t get16(const std::vector<uint8_t> &b, size_t o) { return lum_get_le16(b.data() + o); }
static uint32_t get32(const std::vector<uint8_t> &b, size_t o) { return lum_get_le32(b.data() + o); }

// Source row h - 1 - y lands on picture row top + y, which turns the bottom-up read-back over. top
// may be negative, and rows outside img are skipped; columns start at 0 and are cut at img.w,
// while the source index still steps by the full w.
void put_gl_rows(ByteImage &img, int top, const uint8_t *rgb, int w, int h) {
    for (int y = 0; y < h; y++) {
        if (top + y < 0 || top + y >= img.h) continue;
        for (int x = 0; x < w && x < img.w; x++) {
            const uint8_t *c = rgb + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 3;
            img.at(x, top + y) = {c[0], c[1], c[2], 255};
        }
    }
}

std::vector<uint8_t> bmp_bytes(const ByteImage &img, int pixels_per_metre) {
    // Rounds the row up to a multiple of four: a width of 5 gives 15 bytes, and (15 + 3) & ~3 is
    // 16, so one padding byte follows each row. read_bmp repeats this formula, and the two must
    // agree.
    int stride = (img.w * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    b.reserve(54 + size_t(stride) * size_t(img.h));
    b.push_back('B');
    b.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels start there.
    put32(b, uint32_t(54 + stride * img.h));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, uint32_t(img.w));
    put32(b, uint32_t(img.h)); // positive: bottom row first
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, uint32_t(stride * img.h));
    put32(b, uint32_t(pixels_per_metre));
    put32(b, uint32_t(pixels_per_metre));
    put32(b, 0);
    put32(b, 0);
    for (int y = img.h - 1; y >= 0; y--) {
        for (int x = 0; x < img.w; x++) {
            const Rgba8 &p = img.at(x, y);
            b.push_back(p.b);
            b.push_back(p.g);
            b.push_back(p.r);
        }
        for (int k = img.w * 3; k < stride; k++) b.push_back(0);
    }
    return b;
}

std::vector<uint8_t> tga_bytes(const ByteImage &img, bool alpha) {
    // read_tga compares these twelve bytes exactly, so a change here needs the same change in its
    // head table.
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    b.reserve(18 + size_t(alpha ? 4 : 3) * img.px.size());
    put16(b, unsigned(img.w));
    put16(b, unsigned(img.h));
    b.push_back(alpha ? 32 : 24);
    b.push_back(alpha ? 8 : 0); // alpha bits; origin bottom-left
    for (int y = img.h - 1; y >= 0; y--)
        for (int x = 0; x < img.w; x++) {
            const Rgba8 &p = img.at(x, y);
            b.push_back(p.b);
            b.push_back(p.g);
            b.push_back(p.r);
            if (alpha) b.push_back(p.a);
        }
    return b;
}

bool write_bmp(const std::string &path, const ByteImage &img, int pixels_per_metre) {
    return write_file(path, bmp_bytes(img, pixels_per_metre));
}

bool write_tga(const std::string &path, const ByteImage &img, bool alpha) {
    return write_file(path, tga_bytes(img, alpha));
}

// img is assigned only after every check has passed, so a failed read leaves the caller's picture
// as it was.
bool read_bmp(const std::string &path, ByteImage &img) {
    std::vector<uint8_t> b;
    if (!read_file(path, b) || b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    uint32_t off = get32(b, 10);
    // A top-down BMP stores a negative height, which the h <= 0 test turns away.
    int w = int(get32(b, 18)), h = int(get32(b, 22));
    if (get16(b, 28) != 24 || w <= 0 || h <= 0) return false;
    size_t stride = size_t((w * 3 + 3) & ~3);
    // The last row must be present with its padding; extra bytes after it are accepted.
    if (b.size() < off + stride * size_t(h)) return false;
    img = ByteImage(w, h);
    for (int y = 0; y < h; y++) {
        const uint8_t *row = &b[off + stride * size_t(h - 1 - y)];
        for (int x = 0; x < w; x++) img.at(x, y) = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255};
    }
    return true;
}

bool read_tga(const std::string &path, ByteImage &img, int *bits) {
    std::vector<uint8_t> b;
    if (!read_file(path, b) || b.size() < 18) return false;
    static const uint8_t head[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; i++)
        if (b[i] != head[i]) return false;
    int w = int(get16(b, 12)), h = int(get16(b, 14)), bpp = b[16];
    if (w == 0 || h == 0 || (bpp != 24 && bpp != 32)) return false;
    size_t n = size_t(bpp / 8);
    if (b.size() < 18 + n * size_t(w) * size_t(h)) return false;
    // Set only once the size check has passed; on failure the caller's value stays.
    if (bits) *bits = bpp;
    img = ByteImage(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // In a 2 x 2 picture of 24 bits, the top left pixel is at 18 + 3 * (1 * 2 + 0) = 24,
            // after the bottom row.
            const uint8_t *p = &b[18 + n * (size_t(h - 1 - y) * size_t(w) + size_t(x))];
            img.at(x, y) = {p[2], p[1], p[0], n == 4 ? p[3] : uint8_t(255)};
        }
    return true;
}
