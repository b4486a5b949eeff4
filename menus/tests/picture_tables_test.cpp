// The world's and the menus' picture tables loaded as start-up loads them: every handle holds
// its own row's file, pixel for pixel, with the mipmaps its row asks for, and the pictures left
// for later come only when readied.
#include <gtest/gtest.h> // before AllegroGL, whose X headers define None
#include <allegro.h>
#include <alleggl.h>
#include <filesystem>
#include <string>
#include <vector>

#include "lumenta/lum_bmp.h"
#include "lumenta/lum_texture.h"
#include "lumenta/tests/lum_test_support.h"
#include "menus/menu_assets.h"
#include "world/draw/assets_load.h"

namespace {

// A picture as RGBA bytes, rows in the order OpenGL holds them.
struct PIXELS {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

// The file's own pixels, read apart from the loaders.
bool read_file_pixels(const ASSET_FILE &file, PIXELS *out)
{
    if (file.type == ASSET_TGA) {
        LUM_TGA_IMAGE tga;
        if (!lum_read_tga(file.file, &tga))
            return false;
        out->w = tga.width;
        out->h = tga.height;
        int step = tga.bits / 8;
        out->rgba.clear();
        for (std::size_t i = 0; i + step <= tga.pixels.size(); i += step)
            out->rgba.insert(out->rgba.end(), {tga.pixels[i], tga.pixels[i + 1], tga.pixels[i + 2],
                                               step == 4 ? tga.pixels[i + 3]
                                                         : static_cast<unsigned char>(255)});
        return true;
    }
    LUM_RGB_IMAGE bmp;
    if (!lum_read_bmp_rgb(file.file, &bmp))
        return false;
    out->w = bmp.width;
    out->h = bmp.height;
    out->rgba.clear();
    for (std::size_t i = 0; i + 3 <= bmp.rgb.size(); i += 3)
        out->rgba.insert(out->rgba.end(), {bmp.rgb[i], bmp.rgb[i + 1], bmp.rgb[i + 2], 255});
    return true;
}

// The top level of a texture as the renderer holds it.
PIXELS texture_pixels(GLuint name)
{
    PIXELS p;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &p.w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &p.h);
    p.rgba.resize(static_cast<std::size_t>(p.w) * p.h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

bool has_mipmaps(GLuint name)
{
    glBindTexture(GL_TEXTURE_2D, name);
    GLint level1 = 0, min_filter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    bool mip_filter = min_filter != GL_LINEAR && min_filter != GL_NEAREST;
    EXPECT_EQ(level1 > 0, mip_filter) << "the filter and the levels held disagree";
    return level1 > 0;
}

const struct {
    const char *name;
    const PICTURE_ROW *rows;
    int count;
} tables[] = {
    {"world", world_pictures, ASSET_WORLD_PICTURE_COUNT},
    {"menus", menu_pictures, ASSET_MENU_PICTURE_COUNT},
};

class GlPictureTables : public ::testing::Test {
protected:
    std::filesystem::path old_dir;

    void SetUp() override
    {
        LUM_REQUIRE_640_WINDOW();
        if (!std::filesystem::exists(std::string(VORLAN_GAME_DIR) + "/graphics/menus/ok.tga"))
            GTEST_SKIP() << "no generated game data in " << VORLAN_GAME_DIR;
        lum_critical_hook = lum_throw_fatal;
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(VORLAN_GAME_DIR);
        allegro_gl_use_mipmapping(TRUE); // as start-up does before loading textures
    }
    void TearDown() override
    {
        if (!old_dir.empty())
            std::filesystem::current_path(old_dir);
    }
};

TEST_F(GlPictureTables, EveryHandleHoldsItsOwnFileWithTheMipmapsItsRowAsks)
{
    for (const auto &table : tables) {
        SCOPED_TRACE(table.name);
        for (int i = 0; i < table.count; i++)
            *table.rows[i].handle = 0;
        load_pictures(table.rows, table.count);
        for (int i = 0; i < table.count; i++) {
            const PICTURE_ROW &row = table.rows[i];
            const ASSET_FILE &file = asset_file(row.asset);
            SCOPED_TRACE(file.file);
            if (row.load == PICTURE_WHEN_SHOWN) {
                EXPECT_EQ(*row.handle, 0u) << "left for when it is first shown";
                ready_picture(row.handle);
            }
            ASSERT_TRUE(glIsTexture(*row.handle));
            PIXELS want, held = texture_pixels(*row.handle);
            ASSERT_TRUE(read_file_pixels(file, &want));
            ASSERT_EQ(held.w, want.w);
            ASSERT_EQ(held.h, want.h);
            std::size_t first_off = 0;
            while (first_off < want.rgba.size() && held.rgba[first_off] == want.rgba[first_off])
                first_off++;
            EXPECT_EQ(first_off, want.rgba.size()) << "the texture differs from its file at texel "
                                                   << first_off / 4;
            EXPECT_EQ(has_mipmaps(*row.handle), row.filter == PICTURE_MIPMAPPED);
        }
        for (int i = 0; i < table.count; i++)
            release_picture(table.rows[i].handle);
    }
}

// A row copied and given another file but not another handle would leave one picture unread
// and the other drawn in its place.
TEST(PictureRows, NoTwoRowsShareAHandle)
{
    std::vector<const PICTURE_ROW *> rows;
    for (const auto &table : tables)
        for (int i = 0; i < table.count; i++)
            rows.push_back(&table.rows[i]);
    for (std::size_t i = 0; i < rows.size(); i++) {
        EXPECT_NE(rows[i]->handle, nullptr) << asset_file(rows[i]->asset).file;
        for (std::size_t j = i + 1; j < rows.size(); j++)
            EXPECT_NE(rows[i]->handle, rows[j]->handle)
                << asset_file(rows[i]->asset).file << " and " << asset_file(rows[j]->asset).file;
    }
}

} // namespace
