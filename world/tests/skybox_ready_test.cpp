// Skyboxes are checked at start-up, read when first shown, and kept once read.
#include "world/tests/world_fixture.h" // gtest before AllegroGL
#include <GL/gl.h>

#include "world/draw/skybox_draw.h"
#include "world/skybox.h"

namespace {

class GlSkyboxReady : public WorldTest {};

TEST_F(GlSkyboxReady, FacesComeWhenFirstShownAndStay)
{
    std::string game = VORLAN_GAME_DIR;
    // DISPLAY is tested first, so lum_test_gl() is not called at all when there is no display.
    if (!std::getenv("DISPLAY") || !lum_test_gl())
        GTEST_SKIP() << "no GL window";
    if (std::system(("test -f '" + game + "/skyboxes/skybox1.ini'").c_str()))
        GTEST_SKIP() << "no generated game data";
    // The skybox files are named relative to the game directory. The scratch directory stays
    // reachable through the absolute path in dir, and TearDown goes back to old_dir even if an
    // assertion ends the test early.
    ASSERT_EQ(0, chdir(game.c_str()));
    // The table is global, so it is zeroed first: a face of 0 then means that this test has not
    // loaded it yet.
    for (SKYBOX &s : skyboxes)
        s = SKYBOX{};
    note_skybox_file(0, "skyboxes/skybox1.ini");
    note_skybox_file(1, "skyboxes/skybox2.ini");
    EXPECT_EQ(skyboxes[0].front, 0) << "noting a skybox loads nothing";

    // Whatever configuration file the caller reads (an episode's, between levels) stays the one
    // in use while the skybox's own file is read.
    std::string ini = dir + "/caller.ini";
    {
        std::FILE *f = std::fopen(ini.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("[episode]\nlevel2 = next.lvl\n", f);
        std::fclose(f);
    }
    // caller.ini is now the current configuration. If ready_skybox() left the skybox's own file
    // current, the lookup after it would find no level2 and give "gone" instead of "next.lvl".
    set_config_file(ini.c_str());
    ready_skybox(&skyboxes[0]);
    EXPECT_STREQ(get_config_string("episode", "level2", "gone"), "next.lvl");
    // A copy, not a reference, so the later checks compare against the names from the first load
    // even if the slot changes.
    SKYBOX first = skyboxes[0];
    for (int face : {first.front, first.back, first.top, first.bottom, first.left, first.right})
        EXPECT_TRUE(glIsTexture(static_cast<GLuint>(face))) << face;
    ready_skybox(&skyboxes[0]);
    EXPECT_EQ(skyboxes[0].front, first.front) << "a loaded skybox is kept as it is";

    ready_skybox(&skyboxes[1]);
    EXPECT_NE(skyboxes[1].front, 0);
    EXPECT_EQ(skyboxes[0].front, first.front) << "the sky shown before keeps its faces";
    for (int face : {first.front, first.back, first.top, first.bottom, first.left, first.right})
        EXPECT_TRUE(glIsTexture(static_cast<GLuint>(face))) << face;

    note_skybox_file(2, ""); // nothing noted for it: nothing happens
    ready_skybox(&skyboxes[2]);
    EXPECT_EQ(skyboxes[2].front, 0);
    EXPECT_NE(skyboxes[1].front, 0);
    SKYBOX own{};
    ready_skybox(&own); // not one of the five
    EXPECT_EQ(own.front, 0);
    for (SKYBOX &s : skyboxes)
        s = SKYBOX{};
    EXPECT_EQ(0, chdir(dir.c_str()));
}

// Start-up finds a missing or broken skybox file before any level needs it, and says which.
class SkyboxCheck : public WorldTest {};

TEST_F(SkyboxCheck, StartUpStopsOnAMissingOrBrokenSkyboxFileNamingIt)
{
    std::string game = VORLAN_GAME_DIR;
    if (std::system(("test -f '" + game + "/skyboxes/skybox1.ini'").c_str()))
        GTEST_SKIP() << "no generated game data";
    // The copy goes into the scratch directory, the current one here, so that the relative face
    // paths below resolve.
    std::system(("cp -r '" + game + "/skyboxes' .").c_str());
    // ASSERT_NE returns from the lambda only; after a failed open the test itself carries on.
    auto write = [](const char *name, const std::string &text) {
        std::FILE *f = std::fopen(name, "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    // Five of the six faces; each file below differs only in what it adds for the right one.
    const std::string faces = "front = skyboxes/sky1_front.bmp\nback = skyboxes/sky1_back.bmp\n"
                              "top = skyboxes/sky1_top.bmp\nbottom = skyboxes/sky1_bottom.bmp\n"
                              "left = skyboxes/sky1_left.bmp\n";
    write("no_right.ini", "[skybox]\n" + faces);
    write("gone_right.ini", "[skybox]\n" + faces + "right = skyboxes/gone.bmp\n");
    write("cut_right.ini", "[skybox]\n" + faces + "right = cut.bmp\n");
    // Four bytes only: the file exists but holds no picture, so the expected message is "Unable to
    // load" and not "Can't find".
    write("cut.bmp", "BM\x36\x10");
    write("whole.ini", "[skybox]\n" + faces + "right = skyboxes/sky1_right.bmp\n");
    struct Case {
        const char *file;
        std::string message;
    } cases[] = {
        {"missing.ini", "load_skybox:\nSkybox file \"missing.ini\" not found!"},
        {"no_right.ini", "load_skybox:\nSkybox file \"no_right.ini\" names no right face!"},
        {"gone_right.ini", "lum_load_texture:\nCan't find texture \"skyboxes/gone.bmp\"!"},
        {"cut_right.ini", "lum_load_texture:\nUnable to load texture from \"cut.bmp\"!"},
    };
    for (const Case &c : cases) {
        // The fixture's throwing_hook turns a fatal error into an exception, so one run can go
        // through all four refusals.
        try {
            note_skybox_file(4, c.file);
            ADD_FAILURE() << c.file << " was taken";
        } catch (const std::exception &e) {
            EXPECT_EQ(e.what(), c.message) << c.file;
        }
    }
    // The slot that refused four files must still take a good one.
    note_skybox_file(4, "whole.ini");
    EXPECT_EQ(skyboxes[4].front, 0) << "checking loads nothing";
    // whole.ini goes away with the scratch directory, so its name is not left noted in the global
    // table.
    note_skybox_file(4, "");
}

} // namespace
