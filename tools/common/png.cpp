// PNG writing: unfiltered RGB rows in one zlib stream, between the header and end chunks.
#include "tools/common/png.h"

#include <zlib.h>

#include "tools/common/files.h"

// PNG counts in big-endian order, unlike the BMP and TGA fields.
static void put32_be(std::vector<uint8_t> &b, uint32_t v) {
    for (int i = 3; i >= 0; i--) b.push_back(uint8_t(v >> (8 * i)));
}

// Length, type, data, and the CRC over type and data.
static void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
    put32_be(out, uint32_t(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), uInt(data.size()));
    put32_be(out, uint32_t(crc));
}

std::vector<uint8_t> png_bytes(const ByteImage &img, bool alpha) {
    std::vector<uint8_t> raw;
    raw.reserve(size_t(img.h) * (size_t(img.w) * (alpha ? 4 : 3) + 1));
    for (int y = 0; y < img.h; y++) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < img.w; x++) {
            const Rgba8 &p = img.at(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b});
            if (alpha) raw.push_back(p.a);
        }
    }
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), uLong(raw.size()), 6) != Z_OK) return {};
    z.resize(size);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32_be(ihdr, uint32_t(img.w));
    put32_be(ihdr, uint32_t(img.h));
    // 8 bits, RGB (2) or RGBA (6), deflate, no filter set, no interlace
    ihdr.insert(ihdr.end(), {8, uint8_t(alpha ? 6 : 2), 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool write_png(const std::string &path, const ByteImage &img, bool alpha) {
    std::vector<uint8_t> bytes = png_bytes(img, alpha);
    return !bytes.empty() && write_file(path, bytes);
}
