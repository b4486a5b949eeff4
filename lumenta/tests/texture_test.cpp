// Texture filters, the loaders' fatal messages, softening and the TGA reader.
#include <algorithm>
#include <vector>
#include "lumenta/tests/lum_test_support.h"
#include "lumenta/lum_bmp.h"
#include "lumenta/lum_texture.h"

namespace {

using GlTexture = LumConsoleTest;

// Checks the texture code both in memory, where readers and softening give plain bytes, and in
// OpenGL, where the stored texture is read back. Small cases have expected numbers worked out in
// tables; for larger pictures the expected side comes from Allegro's reader, upload or pixel calls
// on the same image. write_tga() builds files that differ from a valid one in chosen header fields
// or length, and fatal_of() turns a loader's fatal error into text to compare. The filter setting,
// colour depth, colour conversion and mipmap switch are global, so what a test sets before a load
// decides its result.
TEST(TextureFilter, OnlyOneAndTwoLeaveTrilinear)
{
    // Values outside the known settings, such as 7 and -1, take the default branch and so give the
    // same trilinear pair as 0 and 3.
    struct Case { int filter; GLint min, mag; } cases[] = {
        {1, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {2, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {0, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {3, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {7, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {-1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    };
    for (const Case &c : cases) {
        // 0 is none of the expected filters, so an output left unwritten fails the comparison.
        GLint min = 0, mag = 0;
        lum_texture_filters(c.filter, &min, &mag);
        EXPECT_EQ(min, c.min) << c.filter;
        EXPECT_EQ(mag, c.mag) << c.filter;
    }
}

// Takes the loader as a function pointer, so one helper serves them all. A loader that returns
// normally gives the marker text at the end, which matches no expected message.
std::string fatal_of(GLuint (*loader)(const char *), const char *file)
{
    try {
        loader(file);
    } catch (const lum_fatal &e) {
        return e.what();
    }
    return "(no fatal error)";
}

TEST_F(GlTexture, LoadersNameTheMissingOrUnreadableFile)
{
    { std::ofstream("junk.bmp") << "not a picture"; }
    EXPECT_EQ(fatal_of(lum_load_texture, "gone.bmp"), "lum_load_texture:\nCan't find texture \"gone.bmp\"!");
    // The file exists, so the first message does not apply; its 13 bytes are too few for a BMP
    // header and do not begin with "BM", so it is refused before Allegro's reader sees it.
    EXPECT_EQ(fatal_of(lum_load_texture, "junk.bmp"),
              "lum_load_texture:\nUnable to load texture from \"junk.bmp\"!");
    EXPECT_EQ(fatal_of(lum_load_sb_texture, "gone.bmp"),
              "lum_load_sb_texture:\nCan't find texture \"gone.bmp\"!");
    EXPECT_EQ(fatal_of(lum_load_sb_texture, "junk.bmp"),
              "lum_load_sb_texture:\nUnable to load texture from \"junk.bmp\"!");
    // Rows stored top first (a negative height), which Allegro's reader takes for a size.
    const unsigned char top_first[54] = {'B', 'M', 54, 48, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,
                                         0, 64, 0, 0, 0, 0xC0, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0};
    {
        // The height bytes C0 FF FF FF are -64 as a signed little-endian number. With 64 x 64 x 3
        // = 12288 bytes after the 54 of the header the file is complete, so the negative height is
        // the only ground for refusing it.
        std::ofstream top("top.bmp", std::ios::binary);
        top.write(reinterpret_cast<const char *>(top_first), sizeof top_first);
        top << std::string(64 * 64 * 3, '\0'); // every pixel there
    }
    EXPECT_EQ(fatal_of(lum_load_texture, "top.bmp"),
              "lum_load_texture:\nUnable to load texture from \"top.bmp\"!");
}

// Writes a TGA file: the 12 fixed bytes (with the given type and colour-map flag), size, depth
// and then `data` bytes of pixels.
void write_tga(const char *file, int type, int width, int height, int bits, size_t data,
               int color_map = 0, size_t header_bytes = 18)
{
    std::vector<unsigned char> bytes(18, 0);
    bytes[1] = static_cast<unsigned char>(color_map);
    bytes[2] = static_cast<unsigned char>(type);
    // Sizes are stored low byte first: 3 becomes 3, 0 and 65535 becomes 255, 255.
    bytes[12] = width & 0xff;
    bytes[13] = width >> 8;
    bytes[14] = height & 0xff;
    bytes[15] = height >> 8;
    bytes[16] = static_cast<unsigned char>(bits);
    // Normally changes nothing; with 14 it cuts off the end of the header, including the depth at
    // byte 16.
    bytes.resize(header_bytes);
    // Bytes count up from 1, so each value tells its place in the file and a swapped or skipped
    // channel shows.
    for (size_t i = 0; i < data; i++)
        bytes.push_back(static_cast<unsigned char>(i + 1));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST_F(GlTexture, TgaReaderRefusesAllButCompleteTrueColour)
{
    // The rows break different conditions of open_tga(). With a width or height of 0 no pixel
    // bytes are needed, so the length check alone would pass them. The 16-bit row has all its 2 x
    // 2 x 2 = 8 bytes, and only its depth is wrong. The 32-bit row needs 16 bytes and has 15. The
    // huge one promises about 17 GB, so it must be refused by measuring the file, before memory is
    // reserved.
    struct Case { const char *what; int type, w, h, bits; size_t data; int cmap; size_t header; } cases[] = {
        {"width 0", 2, 0, 4, 24, 48, 0, 18},
        {"height 0", 2, 4, 0, 24, 48, 0, 18},
        {"run-length encoded", 10, 2, 2, 24, 12, 0, 18},
        {"colour-mapped", 1, 2, 2, 24, 12, 1, 18},
        {"16-bit", 2, 2, 2, 16, 8, 0, 18},
        {"one byte of pixels short", 2, 2, 2, 32, 15, 0, 18},
        {"huge size, tiny data", 2, 65535, 65535, 32, 16, 0, 18},
        {"header cut short", 2, 2, 2, 24, 0, 0, 14},
    };
    for (const Case &c : cases) {
        write_tga("bad.tga", c.type, c.w, c.h, c.bits, c.data, c.cmap, c.header);
        LUM_TGA_IMAGE image{};
        EXPECT_FALSE(lum_read_tga("bad.tga", &image)) << c.what;
        // The loader gives up when reading fails, before its first OpenGL call, so this test runs
        // without a context.
        EXPECT_EQ(fatal_of(lum_load_alpha_texture, "bad.tga"),
                  "lum_load_alpha_texture():\nUnable to load alpha texture from \"bad.tga\"!")
            << c.what;
    }
    LUM_TGA_IMAGE image{};
    EXPECT_FALSE(lum_read_tga("missing.tga", &image));
}

TEST_F(GlTexture, TgaReaderGivesRgbOrRgbaInFileOrder)
{
    write_tga("rgb.tga", 2, 3, 1, 24, 9); // odd row length: 9 bytes, not a multiple of four
    LUM_TGA_IMAGE rgb{};
    ASSERT_TRUE(lum_read_tga("rgb.tga", &rgb));
    EXPECT_EQ(rgb.width, 3);
    EXPECT_EQ(rgb.bits, 24);
    // The file stores blue, green, red: the first pixel 1, 2, 3 comes out as 3, 2, 1.
    EXPECT_EQ(rgb.pixels, (std::vector<unsigned char>{3, 2, 1, 6, 5, 4, 9, 8, 7}));

    write_tga("rgba.tga", 2, 1, 2, 32, 8);
    LUM_TGA_IMAGE rgba{};
    ASSERT_TRUE(lum_read_tga("rgba.tga", &rgba));
    EXPECT_EQ(rgba.height, 2);
    EXPECT_EQ(rgba.bits, 32);
    // Red and blue change places while alpha, the 4 and the 8, stays put. The rows keep the order
    // they have in the file.
    EXPECT_EQ(rgba.pixels, (std::vector<unsigned char>{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST_F(GlTexture, AlphaTextureKeepsOrDropsAlpha)
{
    LUM_REQUIRE_GL();
    write_tga("rgb.tga", 2, 3, 1, 24, 9);
    write_tga("rgba.tga", 2, 1, 2, 32, 8);
    for (const char *file : {"rgb.tga", "rgba.tga"}) {
        GLuint name = lum_load_alpha_texture(file);
        ASSERT_NE(name, 0u);
        GLint bound = 0, alpha_bits = 0, min = 0, wrap = 0;
        // The loader leaves its texture bound, so these queries reach it without another bind.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha_bits);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(static_cast<GLuint>(bound), name);
        // The 24-bit file is uploaded as GL_RGB, which stores no alpha bits; the 32-bit one must
        // keep some.
        EXPECT_EQ(alpha_bits > 0, std::string(file) == "rgba.tga") << file;
        EXPECT_EQ(min, GL_LINEAR_MIPMAP_LINEAR);
        // Mesa offers edge clamping, so no border colour bleeds into the edges.
        EXPECT_EQ(wrap, LUM_GL_CLAMP_TO_EDGE);
        // OpenGL holds an error until it is asked for, so one check here covers all the calls
        // above.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GlTexture, FileLoadersBindTheirTextureWithTheConfiguredFilter)
{
    LUM_REQUIRE_GL();
    BITMAP *picture = create_bitmap(2, 2);
    // create_bitmap() leaves the pixels undefined, and the sums below need the other three to be
    // black.
    clear_to_color(picture, makecol(0, 0, 0));
    putpixel(picture, 0, 0, makecol(255, 0, 0));
    ASSERT_EQ(save_bitmap("picture.bmp", picture, nullptr), 0);
    destroy_bitmap(picture);

    text_filter = 1;
    GLuint plain = lum_load_texture("picture.bmp");
    // Set back before the queries: the filter belongs to the texture from the moment it is loaded,
    // so the later setting must not show.
    text_filter = 3;
    GLint bound = 0, min = 0, mag = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_NE(plain, 0u);
    EXPECT_EQ(static_cast<GLuint>(bound), plain);
    EXPECT_EQ(min, GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(mag, GL_NEAREST);

    // Every pixel of a 2 x 2 image is a corner: the red one spreads a third to two others.
    GLuint soft = lum_load_sb_texture("picture.bmp");
    EXPECT_NE(soft, plain);
    unsigned char rgb[12] = {};
    // With the default alignment of 4 each 6-byte row would be padded to 8, and the second row
    // would end at byte 14 of a 12-byte array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    std::vector<int> reds = {rgb[0], rgb[3], rgb[6], rgb[9]};
    // Sorted, so the check does not depend on which row OpenGL returns first.
    std::sort(reds.begin(), reds.end());
    // Each pixel averages itself and two neighbours. The red one and both pixels beside it get 255
    // / 3 = 85; the diagonal one has no red neighbour and stays 0.
    EXPECT_EQ(reds, (std::vector<int>{0, 85, 85, 85}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Softening one bright pixel shows how many pixels each output averaged: 3 in a corner,
// 4 on an edge, 5 inside (quotients truncated).
TEST(Soften, AveragesOverTheNeighboursThatExist)
{
    lum_test_allegro();
    // A single pixel has no neighbours, so its average is its own colour.
    BITMAP *one = create_bitmap_ex(32, 1, 1);
    putpixel(one, 0, 0, makecol32(10, 20, 30));
    BITMAP *same = lum_soften_bitmap(one);
    ASSERT_NE(same, nullptr);
    // The mask drops the fourth byte of the 32-bit pixel, which holds no colour.
    EXPECT_EQ(getpixel(same, 0, 0) & 0xffffff, makecol32(10, 20, 30) & 0xffffff);

    // The bright pixel is (100, 200, 50). Seen from its own corner it is one of 3 pixels, giving
    // 33, 66, 16; from the edge beside it one of 4, giving 25, 50, 12; in the middle one of 5,
    // giving 20, 40, 10. Diagonal pixels are not neighbours and stay black.
    struct Case { int bx, by; int x, y; int r, g, b; } cases[] = {
        // bright pixel at a corner
        {0, 0, 0, 0, 33, 66, 16}, {0, 0, 1, 0, 25, 50, 12}, {0, 0, 1, 1, 0, 0, 0},
        // bright pixel in the middle
        {1, 1, 1, 1, 20, 40, 10}, {1, 1, 1, 0, 25, 50, 12}, {1, 1, 0, 1, 25, 50, 12},
        {1, 1, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        BITMAP *src = create_bitmap_ex(32, 3, 3);
        clear_to_color(src, makecol32(0, 0, 0));
        putpixel(src, c.bx, c.by, makecol32(100, 200, 50));
        BITMAP *soft = lum_soften_bitmap(src);
        ASSERT_NE(soft, nullptr);
        int p = getpixel(soft, c.x, c.y);
        EXPECT_EQ(getr32(p), c.r) << c.bx << c.by << " at " << c.x << c.y;
        EXPECT_EQ(getg32(p), c.g) << c.bx << c.by << " at " << c.x << c.y;
        EXPECT_EQ(getb32(p), c.b) << c.bx << c.by << " at " << c.x << c.y;
        EXPECT_EQ(getpixel(src, c.bx, c.by), makecol32(100, 200, 50)); // the source is untouched
        destroy_bitmap(soft);
        destroy_bitmap(src);
    }
    destroy_bitmap(same);
    destroy_bitmap(one);
}

// The same averages at every true-colour depth, on pictures with odd sizes and varied
// pixels, as the general pixel calls give them.
TEST(Soften, EveryDepthMatchesThePixelByPixelAverage)
{
    lum_test_allegro();
    // The depths reach different code: 15 and 16 go through soften_into() with their own pixel
    // helpers, 24 and 32 through soften_bytes() with three and four bytes a pixel.
    for (int depth : {15, 16, 24, 32}) {
        // Gives pictures of 4 x 1, 5 x 2 and 10 x 7. The first has no row above or below, and the
        // second has no row with both.
        for (int size : {1, 2, 7}) {
            BITMAP *src = create_bitmap_ex(depth, size + 3, size);
            ASSERT_NE(src, nullptr);
            for (int y = 0; y < src->h; y++)
                for (int x = 0; x < src->w; x++)
                    putpixel(src, x, y, makecol_depth(depth, (x * 71 + y * 13) & 255,
                                                      (x * 29 + y * 97) & 255, (x * y * 53) & 255));
            BITMAP *soft = lum_soften_bitmap(src);
            ASSERT_NE(soft, nullptr);
            for (int y = 0; y < src->h; y++)
                for (int x = 0; x < src->w; x++) {
                    int r = 0, g = 0, b = 0, n = 0;
                    // k runs over the pixel itself, then the ones above, left, right and below.
                    for (int k = 0; k < 5; k++) {
                        int px = x + (k == 2 ? -1 : k == 3 ? 1 : 0);
                        int py = y + (k == 1 ? -1 : k == 4 ? 1 : 0);
                        // A neighbour outside the picture is neither added nor counted, so n falls
                        // to 4 or less at the borders.
                        if (px < 0 || py < 0 || px >= src->w || py >= src->h)
                            continue;
                        int c = getpixel(src, px, py);
                        // The channels are widened to 0-255 before averaging and packed again
                        // afterwards. Averaging the packed 5- or 6-bit values would round
                        // differently.
                        r += getr_depth(depth, c);
                        g += getg_depth(depth, c);
                        b += getb_depth(depth, c);
                        n++;
                    }
                    // Compares whole pixel values, so at 32 bits the byte that is no colour has to
                    // match as well.
                    ASSERT_EQ(getpixel(soft, x, y), makecol_depth(depth, r / n, g / n, b / n))
                        << "depth " << depth << " size " << size << " at " << x << "," << y;
                }
            destroy_bitmap(soft);
            destroy_bitmap(src);
        }
    }
}

// Returns an empty list when the variable is unset or the tiles folder is absent, and the callers
// then skip.
std::vector<std::string> game_bmps()
{
    std::vector<std::string> files;
    const char *game = std::getenv("VORLAN_GAME_DIR");
    if (game && std::filesystem::exists(std::string(game) + "/graphics/tiles"))
        for (const auto &e : std::filesystem::recursive_directory_iterator(game))
            if (e.path().extension() == ".bmp")
                files.push_back(e.path().string());
    // Directory order is unspecified. Sorting makes files[0] and the choice of every fifth picture
    // the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Every mipmap level of the bound texture as RGBA bytes.
std::vector<unsigned char> all_levels(GLuint name)
{
    glBindTexture(GL_TEXTURE_2D, name);
    std::vector<unsigned char> out;
    for (int level = 0;; level++) {
        // A level without an image reports a size of 0, which ends the loop; a texture without
        // mipmaps thus gives level 0 alone.
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        if (w == 0 || h == 0)
            break;
        // Levels lie back to back, largest first: a 4 x 4 texture gives 64 + 16 + 4 = 84 bytes.
        std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, &out[at]);
    }
    return out;
}

// The game's own pictures read by the quick reader hold the colours Allegro's reader gives,
// and other forms are left to Allegro.
TEST(GlReadBmp, GamePicturesHoldWhatAllegrosReaderGives)
{
    lum_test_allegro();
    std::vector<std::string> files = game_bmps();
    if (files.empty())
        GTEST_SKIP() << "no generated game data";
    ASSERT_GT(files.size(), 50u);
    int saved_depth = get_color_depth(), saved_conversion = get_color_conversion();
    // Depth 32 with total conversion makes load_bitmap() turn every picture into 32-bit pixels,
    // the form getr32() and its fellows read.
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    // A failed ASSERT inside the lambda returns from the lambda alone, so the remaining pictures
    // are still compared.
    auto read_alike = [](const std::string &f) {
        LUM_RGB_IMAGE mine;
        ASSERT_TRUE(lum_read_bmp_rgb(f.c_str(), &mine)) << f;
        BITMAP *theirs = load_bitmap(f.c_str(), nullptr);
        ASSERT_NE(theirs, nullptr) << f;
        ASSERT_EQ(mine.width, theirs->w);
        ASSERT_EQ(mine.height, theirs->h);
        ASSERT_EQ(mine.rgb.size(), static_cast<std::size_t>(mine.width) * mine.height * 3) << f;
        bool same = true;
        for (int y = 0; y < theirs->h && same; y++)
            for (int x = 0; x < theirs->w && same; x++) {
                int c = getpixel(theirs, x, y);
                // Allegro counts rows from the top. In a picture 9 rows high, its y = 0 is row 8
                // of the image.
                int row = mine.height - 1 - y; // bottom row first
                const unsigned char *p = &mine.rgb[(static_cast<std::size_t>(row) * mine.width + x) * 3];
                same = p[0] == getr32(c) && p[1] == getg32(c) && p[2] == getb32(c);
            }
        EXPECT_TRUE(same) << f;
        destroy_bitmap(theirs);
    };
    for (const std::string &f : files)
        read_alike(f);
    // Rows padded to four bytes in the file are closed up in the image.
    for (int width : {1, 5, 6, 7}) {
        // Rows of 1, 5, 6 and 7 pixels take 3, 15, 18 and 21 bytes and are padded to 4, 16, 20 and
        // 24, which covers one, two and three bytes of padding.
        BITMAP *odd = create_bitmap_ex(24, width, 9);
        for (int y = 0; y < odd->h; y++)
            for (int x = 0; x < odd->w; x++)
                putpixel(odd, x, y, makecol24(x * 40 + y, 255 - y * 20, (x * 7 + y * 13) & 255));
        std::string padded = std::filesystem::temp_directory_path() / "vorlan-padded.bmp";
        ASSERT_EQ(save_bitmap(padded.c_str(), odd, nullptr), 0);
        read_alike(padded);
        destroy_bitmap(odd);
        std::filesystem::remove(padded);
    }
    set_color_depth(saved_depth);
    set_color_conversion(saved_conversion);

    LUM_RGB_IMAGE image;
    EXPECT_FALSE(lum_read_bmp_rgb("no-such-file.bmp", &image));
    std::string cut = std::filesystem::temp_directory_path() / "vorlan-cut.bmp";
    {
        std::ifstream in(files[0], std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream out(cut, std::ios::binary);
        // The header stays whole and promises 10 bytes more than the file now holds.
        out.write(bytes.data(), static_cast<long>(bytes.size() - 10));
    }
    EXPECT_FALSE(lum_read_bmp_rgb(cut.c_str(), &image)) << "rows missing at the end";
    // Pixels of this depth are palette indexes, not colours. The quick reader returns false, the
    // answer that sends load_texture_file() on to Allegro.
    BITMAP *eight = create_bitmap_ex(8, 4, 4);
    clear_to_color(eight, 3);
    std::string pal = std::filesystem::temp_directory_path() / "vorlan-8bit.bmp";
    PALETTE p;
    get_palette(p);
    save_bitmap(pal.c_str(), eight, p);
    EXPECT_FALSE(lum_read_bmp_rgb(pal.c_str(), &image)) << "8-bit pictures go to Allegro";
    destroy_bitmap(eight);
    std::filesystem::remove(cut);
    std::filesystem::remove(pal);
}

// Textures made the quick way hold what Allegro's upload of the same picture holds: the
// picture itself exactly (softened skybox faces too), and every smaller mipmap level within
// 4 of 255 in each channel (both average 2 x 2 texels of the level above; the driver rounds
// its own way, and that adds up over the levels).
TEST(GlReadBmp, QuickTexturesMatchAllegrosUploadAtEveryLevel)
{
    LUM_REQUIRE_GL();
    std::vector<std::string> files = game_bmps();
    if (files.empty())
        GTEST_SKIP() << "no generated game data";
    set_color_conversion(COLORCONV_TOTAL);
    for (std::size_t i = 0; i < files.size(); i += 5) {
        const std::string &f = files[i];
        for (bool mipmaps : {true, false}) {
            // allegro_gl_make_texture() obeys this global switch, so it is set before the
            // reference texture is made.
            allegro_gl_use_mipmapping(mipmaps ? TRUE : FALSE);
            BITMAP *b = load_bitmap(f.c_str(), nullptr);
            ASSERT_NE(b, nullptr);
            GLuint theirs = allegro_gl_make_texture(b);
            GLuint mine = mipmaps ? lum_load_texture(f.c_str()) : lum_load_picture(f.c_str());
            std::vector<unsigned char> a = all_levels(mine), b2 = all_levels(theirs);
            // Equal sizes also mean the comparison loop can index both arrays with one counter.
            ASSERT_EQ(a.size(), b2.size()) << f << (mipmaps ? " mipmapped" : "");
            GLint w = 0, h = 0;
            // all_levels() has left one of the two textures bound, so the one to be measured is
            // bound again.
            glBindTexture(GL_TEXTURE_2D, mine);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
            std::size_t first_level = static_cast<std::size_t>(w) * h * 4;
            int worst = 0;
            std::size_t level0_differences = 0;
            for (std::size_t k = 0; k < a.size(); k++) {
                // Both bytes are promoted to int, so the difference may be negative before abs().
                int d = std::abs(a[k] - b2[k]);
                if (k < first_level)
                    level0_differences += d != 0;
                else
                    worst = std::max(worst, d);
            }
            EXPECT_EQ(level0_differences, 0u) << f;
            EXPECT_LE(worst, 4) << f << " mipmaps";
            // lum_load_sb_texture() uploads no mipmaps, so it is compared only while the switch is
            // off and Allegro's upload has a single level too.
            if (!mipmaps) {
                BITMAP *soft = lum_soften_bitmap(b);
                GLuint soft_theirs = allegro_gl_make_texture(soft);
                GLuint soft_mine = lum_load_sb_texture(f.c_str());
                EXPECT_EQ(all_levels(soft_mine), all_levels(soft_theirs)) << f << " softened";
                GLuint names[2] = {soft_theirs, soft_mine};
                glDeleteTextures(2, names);
                destroy_bitmap(soft);
            }
            GLuint names[2] = {theirs, mine};
            glDeleteTextures(2, names);
            destroy_bitmap(b);
        }
    }
    // The loaders count on the switch being on: make_texture() turns it off for pictures without
    // mipmaps and back on afterwards, but does not turn it on for mipmapped ones.
    allegro_gl_use_mipmapping(TRUE);
}

} // namespace
