// Pictures left out of start-up: checked then, read when first shown, let go and read again.
#include "world/tests/world_fixture.h" // gtest before AllegroGL
#include <filesystem>
#include <fstream>
#include <vector>
#include <GL/gl.h>

#include "lumenta/lum_texture.h"
#include "world/assets.h"
#include "world/draw/assets_load.h"

namespace {

class GlLatePictures : public WorldTest {
protected:
    std::string game = VORLAN_GAME_DIR;

    void SetUp() override
    {
        WorldTest::SetUp();
        if (!std::getenv("DISPLAY") || !lum_test_gl())
            GTEST_SKIP() << "no GL window";
        if (!std::filesystem::exists(game + "/graphics/gameover.tga"))
            GTEST_SKIP() << "no generated game data";
        gameover_tex = level_finished_tex = get_ready_tex = 0;
    }
    void TearDown() override
    {
        for (unsigned int *banner : {&gameover_tex, &level_finished_tex, &get_ready_tex})
            release_picture(banner);
        WorldTest::TearDown();
    }
};

// The texture's top level as RGBA bytes, beside the file's own pixels.
std::vector<unsigned char> texture_rgba(GLuint name, int *w, int *h)
{
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, h);
    std::vector<unsigned char> out(static_cast<std::size_t>(*w) * *h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

TEST_F(GlLatePictures, BannersComeWhenALevelIsFirstShownAndStay)
{
    ASSERT_EQ(0, chdir(game.c_str()));
    load_textures();
    EXPECT_EQ(gameover_tex, 0u) << "start-up leaves the banners for later";
    EXPECT_EQ(level_finished_tex, 0u);
    EXPECT_EQ(get_ready_tex, 0u);
    EXPECT_TRUE(glIsTexture(fruits_tex)) << "the HUD's pictures come at start-up";

    ready_banners();
    const GLuint first = get_ready_tex;
    for (GLuint banner : {gameover_tex, level_finished_tex, get_ready_tex})
        ASSERT_TRUE(glIsTexture(banner)) << banner;
    // What start-up used to load: the file's own pixels, alpha too.
    LUM_TGA_IMAGE file;
    ASSERT_TRUE(lum_read_tga("graphics/get_ready.tga", &file));
    ASSERT_EQ(file.bits, 32);
    int w = 0, h = 0;
    std::vector<unsigned char> shown = texture_rgba(get_ready_tex, &w, &h);
    ASSERT_EQ(w, file.width);
    ASSERT_EQ(h, file.height);
    EXPECT_TRUE(shown == file.pixels);
    GLint min_filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    EXPECT_EQ(min_filter, GL_LINEAR) << "a banner is a picture: no mipmaps";

    ready_banners();
    EXPECT_EQ(get_ready_tex, first) << "a banner read once is kept";

    release_picture(&get_ready_tex);
    EXPECT_EQ(get_ready_tex, 0u);
    EXPECT_FALSE(glIsTexture(first));
    ready_picture(&get_ready_tex);
    EXPECT_TRUE(glIsTexture(get_ready_tex)) << "a released picture is read again when shown";

    // Pictures loaded at start-up are not the late loader's to let go.
    const GLuint fruits = fruits_tex;
    release_picture(&fruits_tex);
    ready_picture(&fruits_tex);
    EXPECT_EQ(fruits_tex, fruits);
    EXPECT_TRUE(glIsTexture(fruits));
    EXPECT_EQ(0, chdir(dir.c_str()));
}

// A banner that is missing or cut short still stops start-up, with the loader's own message,
// although its pixels are not read there.
TEST_F(GlLatePictures, ABrokenBannerStopsStartUpWithItsLoadersMessage)
{
    namespace fs = std::filesystem;
    const std::string copy = dir + "/game"; // the game's data, with one banner of its own
    fs::create_directories(copy + "/graphics");
    for (const fs::directory_entry &e : fs::directory_iterator(game))
        if (e.path().filename() != "graphics")
            fs::create_symlink(e.path(), copy + "/" + e.path().filename().string());
    for (const fs::directory_entry &e : fs::directory_iterator(game + "/graphics"))
        if (e.path().filename() != "level_finished.tga")
            fs::create_symlink(e.path(), copy + "/graphics/" + e.path().filename().string());
    ASSERT_EQ(0, chdir(copy.c_str()));
    // Start-up as far as the world's pictures, with the tiles first as in a fresh start.
    auto start_up_stops = [](const char *why) {
        tile_count = 0;
        std::string said;
        try {
            load_textures();
        } catch (const FATAL &f) {
            said = f.what();
        }
        EXPECT_EQ(said, "lum_load_alpha_texture():\nUnable to load alpha texture from "
                        "\"graphics/level_finished.tga\"!") << why;
    };
    start_up_stops("missing");

    std::ifstream in(game + "/graphics/level_finished.tga", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(copy + "/graphics/level_finished.tga", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 1));
    start_up_stops("one byte short");
    EXPECT_EQ(level_finished_tex, 0u);
    EXPECT_EQ(0, chdir(dir.c_str()));
}

} // namespace
