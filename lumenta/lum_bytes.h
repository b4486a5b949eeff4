// Little-endian byte order of every file the game reads and writes: levels, records, models.
#pragma once
#include <cstdint>
#include <cstring>

inline std::uint32_t lum_get_le16(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

inline std::uint32_t lum_get_le32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The same four bytes read as a signed number, for the fields that may be negative.
inline std::int32_t lum_get_le32_signed(const unsigned char *p)
{
    return static_cast<std::int32_t>(lum_get_le32(p));
}

inline void lum_put_le16(unsigned char *p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

inline void lum_put_le32(unsigned char *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline float lum_bits_to_float(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline std::uint32_t lum_float_to_bits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Reads over a buffer that holds the whole stream; the first read past its end clears ok and
// every later read gives zeros, so a caller checks once after a group of fields.
struct LUM_READER {
    const unsigned char *data;
    long size;
    long pos;
    bool ok;

    bool take(void *out, long n)
    {
        if (!ok || n < 0 || n > size - pos) {
            ok = false;
            std::memset(out, 0, static_cast<std::size_t>(n > 0 ? n : 0));
            return false;
        }
        std::memcpy(out, data + pos, static_cast<std::size_t>(n));
        pos += n;
        return true;
    }
    unsigned u16()
    {
        unsigned char b[2];
        take(b, 2);
        return lum_get_le16(b);
    }
    int i32()
    {
        unsigned char b[4];
        take(b, 4);
        return static_cast<int>(lum_get_le32(b));
    }
    float f32()
    {
        unsigned char b[4];
        take(b, 4);
        return lum_bits_to_float(lum_get_le32(b));
    }
    unsigned char u8()
    {
        unsigned char b = 0;
        take(&b, 1);
        return b;
    }
};

// Writes into a buffer of size bytes; pos counts every byte asked for, so pos > size after the
// last write tells that the buffer was too small (nothing is written past its end).
struct LUM_WRITER {
    unsigned char *data;
    long size;
    long pos;

    void put(const void *in, long n)
    {
        if (n >= 0 && n <= size - pos)
            std::memcpy(data + pos, in, static_cast<std::size_t>(n));
        pos += n;
    }
    void u16(unsigned v)
    {
        unsigned char b[2];
        lum_put_le16(b, v);
        put(b, 2);
    }
    void i32(int v)
    {
        unsigned char b[4];
        lum_put_le32(b, static_cast<std::uint32_t>(v));
        put(b, 4);
    }
    void f32(float f)
    {
        unsigned char b[4];
        lum_put_le32(b, lum_float_to_bits(f));
        put(b, 4);
    }
    void u8(unsigned char v) { put(&v, 1); }
};
