// Byte pictures through their BMP, TGA and PNG files, and the whole-file helpers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/common/files.h"
#include "tools/common/image.h"
#include "tools/common/png.h"

namespace {

// Encodes small generated pictures, checks the bytes at known offsets and reads the files back, so
// that a writer and a reader sharing one mistake are still caught. Damaged copies of good files
// and missing files must be refused. Tests that touch the disk start with a TempDir, which gives
// them an empty directory and removes it when the test ends. Pictures for the encoders come from
// pattern(). ASSERT checks stand before code that indexes by the sizes they confirm.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // The test name keeps the directories of different tests apart within one run.
        path = std::filesystem::temp_directory_path() /
               ("tools_common_tests_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended without its destructor may have left under the same name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // Also runs when a failed ASSERT returns from the test early.
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string &name) const { return (path / name).string(); }
};

// Every pixel different, with an alpha that varies too, so a swapped channel or row shows.
ByteImage pattern(int w, int h) {
    ByteImage img(w, h);
    // Channel values fit a byte at the sizes used here: in the 5 x 3 picture the largest is alpha
    // 4 * 60 + 2 * 5 = 250. Wider pictures wrap around, and pixels could then repeat.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            img.at(x, y) = {uint8_t(x * 40 + y), uint8_t(200 - y * 30), uint8_t(x * 7 + y * 11), uint8_t(x * 60 + y * 5)};
    return img;
}

// The top byte is cast first because a value of 128 or more shifted left by 24 does not fit a
// signed int. The caller must make sure that o + 3 is inside the vector.
uint32_t le32(const std::vector<uint8_t> &b, size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | uint32_t(b[o + 3]) << 24; }
uint32_t be32(const std::vector<uint8_t> &b, size_t o) { return uint32_t(b[o]) << 24 | b[o + 1] << 16 | b[o + 2] << 8 | b[o + 3]; }

TEST(ByteImageFiles, BmpRowsArePaddedBottomUpAndReadBackOpaque) {
    TempDir t;
    // Widths 1..4 give row paddings of 1, 2, 3 and 0 bytes.
    for (int w = 1; w <= 4; w++) {
        ByteImage img = pattern(w, 3);
        std::vector<uint8_t> b = bmp_bytes(img, BMP_72_DPI);
        // Rounds the row up to a multiple of four bytes: width 1 gives (3 + 3) / 4 * 4 = 4, width
        // 3 gives (9 + 3) / 4 * 4 = 12.
        size_t stride = size_t((w * 3 + 3) / 4 * 4);
        // 54 is the 14-byte file header plus the 40-byte info header, with no palette for 24-bit
        // pixels.
        ASSERT_EQ(b.size(), 54 + stride * 3) << "width " << w;
        EXPECT_EQ(le32(b, 2), b.size());
        // Offset 38 holds the horizontal resolution in pixels per metre: 72 / 0.0254 = 2834.6,
        // rounded to 2835.
        EXPECT_EQ(le32(b, 38), 2835u);
        // The first stored row is the bottom one, blue first.
        EXPECT_EQ(b[54], img.at(0, 2).b);
        EXPECT_EQ(b[56], img.at(0, 2).r);
        for (size_t k = size_t(w) * 3; k < stride; k++) EXPECT_EQ(b[54 + k], 0) << "padding, width " << w;

        std::string f = t.file("p" + std::to_string(w) + ".bmp");
        ASSERT_TRUE(write_bmp(f, img));
        ByteImage back;
        ASSERT_TRUE(read_bmp(f, back));
        ASSERT_EQ(back.w, w);
        ASSERT_EQ(back.h, 3);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < w; x++) {
                const Rgba8 &a = img.at(x, y), &c = back.at(x, y);
                EXPECT_EQ(c.r, a.r);
                EXPECT_EQ(c.g, a.g);
                EXPECT_EQ(c.b, a.b);
                // The file has no alpha channel, so the varying alpha of the pattern must come
                // back as opaque.
                EXPECT_EQ(c.a, 255);
            }
    }
    EXPECT_EQ(le32(bmp_bytes(pattern(2, 2)), 38), 0u); // resolution left unset by default
}

TEST(ByteImageFiles, TgaKeepsAlphaOnlyWhenAskedAndReportsItsBits) {
    TempDir t;
    ByteImage img = pattern(3, 2);
    for (bool alpha : {true, false}) {
        std::string f = t.file(alpha ? "a.tga" : "o.tga");
        ASSERT_TRUE(write_tga(f, img, alpha));
        ByteImage back;
        int bits = 0;
        ASSERT_TRUE(read_tga(f, back, &bits));
        EXPECT_EQ(bits, alpha ? 32 : 24);
        ASSERT_EQ(back.w, 3);
        ASSERT_EQ(back.h, 2);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) {
                EXPECT_EQ(back.at(x, y).r, img.at(x, y).r);
                EXPECT_EQ(back.at(x, y).b, img.at(x, y).b);
                EXPECT_EQ(back.at(x, y).a, alpha ? img.at(x, y).a : 255);
            }
    }
    std::vector<uint8_t> b = tga_bytes(img, true);
    EXPECT_EQ(b[17], 8); // alpha bits, bottom-left origin
    // Pixels follow the 18-byte header, blue first, and row 1 is the bottom one of the two.
    EXPECT_EQ(b[18], img.at(0, 1).b);
}

TEST(ByteImageFiles, ReadersRefuseWhatTheyCannotRead) {
    TempDir t;
    // Good files to start from; each altered case below changes one thing, so a refusal points at
    // that change.
    std::vector<uint8_t> bmp = bmp_bytes(pattern(4, 4)), tga = tga_bytes(pattern(4, 4), true);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool as_tga;
    };
    std::vector<Case> cases = {
        {"empty file", {}, false},
        {"empty file", {}, true},
        {"BMP cut short", std::vector<uint8_t>(bmp.begin(), bmp.end() - 1), false},
        {"TGA cut short", std::vector<uint8_t>(tga.begin(), tga.end() - 1), true},
        {"BMP header only", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 54), false},
    };
    Case wrong_magic{"not a BMP", bmp, false};
    wrong_magic.bytes[0] = 'X';
    cases.push_back(wrong_magic);
    Case bits32{"32-bit BMP", bmp, false};
    // Byte 28 is the low byte of the BMP bits per pixel.
    bits32.bytes[28] = 32;
    cases.push_back(bits32);
    Case rle{"run-length TGA", tga, true};
    // Byte 2 is the TGA image type, where 10 means run-length coded true colour.
    rle.bytes[2] = 10;
    cases.push_back(rle);
    Case bits16{"16-bit TGA", tga, true};
    // Byte 16 is the TGA pixel depth in bits.
    bits16.bytes[16] = 16;
    cases.push_back(bits16);
    for (const Case &c : cases) {
        std::string f = t.file("bad");
        // Asserted, because a file that was not written would also be refused and the case would
        // pass without testing anything.
        ASSERT_TRUE(write_file(f, c.bytes));
        ByteImage img;
        EXPECT_FALSE(c.as_tga ? read_tga(f, img) : read_bmp(f, img)) << c.what;
    }
    ByteImage img;
    EXPECT_FALSE(read_bmp(t.file("none.bmp"), img));
    EXPECT_FALSE(read_tga(t.file("none.tga"), img));
}

TEST(ByteImage, GlRowsLandTopRowFirstAtTheirOffsetAndStopAtTheEdge) {
    // 2 x 2 pixels as OpenGL reads them: the bottom row first.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, /* bottom */ 7, 8, 9, 10, 11, 12 /* top */};
    // Alpha starts at 0, and copied pixels become opaque, so alpha shows which pixels were
    // written.
    ByteImage img(3, 2, {0, 0, 0, 0});
    put_gl_rows(img, 1, rgb, 2, 2); // the bottom row falls below the picture
    EXPECT_EQ(img.at(0, 0).r, 0);
    EXPECT_EQ(img.at(0, 0).a, 0);
    EXPECT_EQ(img.at(0, 1).r, 7);
    EXPECT_EQ(img.at(1, 1).b, 12);
    EXPECT_EQ(img.at(1, 1).a, 255);
    EXPECT_EQ(img.at(2, 1).a, 0) << "nothing right of the copied width";
    // At offset 0 both rows fit: the top one (7 to 12) goes to row 0 and the bottom one (1 to 6)
    // to row 1.
    put_gl_rows(img, 0, rgb, 2, 2);
    EXPECT_EQ(img.at(0, 0).r, 7);
    EXPECT_EQ(img.at(1, 1).r, 4);
}

TEST(PngFile, ChunksCarryTheirCrcAndTheRowsInflateBackUnfiltered) {
    ByteImage img = pattern(5, 3);
    std::vector<uint8_t> b = png_bytes(img);
    ASSERT_GT(b.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    std::vector<std::string> types;
    std::vector<uint8_t> idat;
    size_t o = 8;
    // A chunk is a 4-byte length, a 4-byte type, n data bytes and a 4-byte CRC, so 12 bytes are
    // the least that can remain.
    while (o + 12 <= b.size()) {
        uint32_t n = be32(b, o);
        ASSERT_LE(o + 12 + n, b.size());
        std::string type(b.begin() + long(o) + 4, b.begin() + long(o) + 8);
        // The CRC covers the type and the data but not the length field.
        uLong crc = crc32(0, &b[o + 4], uInt(4 + n));
        EXPECT_EQ(be32(b, o + 8 + n), uint32_t(crc)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(be32(b, o + 8), 5u);
            EXPECT_EQ(be32(b, o + 12), 3u);
            EXPECT_EQ(b[o + 16], 8);  // bits per channel
            EXPECT_EQ(b[o + 17], 2);  // RGB
        }
        if (type == "IDAT") idat.insert(idat.end(), b.begin() + long(o) + 8, b.begin() + long(o) + 8 + n);
        types.push_back(type);
        o += 12 + n;
    }
    // Nothing may follow the last chunk.
    EXPECT_EQ(o, b.size());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    // Three rows of one filter byte and 15 colour bytes make 48; the spare byte lets a stream that
    // is one byte too long show up in the size check.
    std::vector<uint8_t> raw(3 * (1 + 5 * 3) + 1);
    uLongf size = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &size, idat.data(), uLong(idat.size())), Z_OK);
    ASSERT_EQ(size, uLongf(3 * (1 + 5 * 3)));
    for (int y = 0; y < 3; y++) {
        const uint8_t *row = &raw[size_t(y) * 16];
        EXPECT_EQ(row[0], 0) << "filter of row " << y;
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(row[1 + x * 3], img.at(x, y).r);
            EXPECT_EQ(row[2 + x * 3], img.at(x, y).g);
            EXPECT_EQ(row[3 + x * 3], img.at(x, y).b);
        }
    }
}

TEST(Files, MakeDirsBuildsTheWholeParentChainAndWritesFailCleanly) {
    TempDir t;
    std::string f = t.file("a/b/c/file.bin");
    make_dirs(f);
    EXPECT_TRUE(std::filesystem::is_directory(t.file("a/b/c")));
    EXPECT_FALSE(std::filesystem::exists(f)); // only the directories
    make_dirs(f);                              // already there: no error
    make_dirs("file_in_the_working_directory"); // no parent: nothing to make

    ASSERT_TRUE(write_file(f, std::string("one\ntwo\n")));
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file(f, back));
    EXPECT_EQ(std::string(back.begin(), back.end()), "one\ntwo\n");
    // The vector still holds the eight bytes read before, so this also shows that reading an empty
    // file clears it.
    ASSERT_TRUE(write_file(f, std::vector<uint8_t>{}));
    ASSERT_TRUE(read_file(f, back));
    EXPECT_TRUE(back.empty());

    // write_file does not create directories; callers use make_dirs first.
    EXPECT_FALSE(write_file(t.file("missing/dir/file"), std::string("x")));
    EXPECT_FALSE(write_file(t.file("a"), std::string("x"))); // a directory
    EXPECT_FALSE(read_file(t.file("none"), back));
}

} // namespace
