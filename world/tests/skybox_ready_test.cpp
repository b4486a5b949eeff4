// Skyboxes are read when first shown, and one of the five is held at a time.
#include "world/tests/world_fixture.h" // gtest before AllegroGL
#include <GL/gl.h>

#include "world/draw/skybox_draw.h"
#include "world/skybox.h"

namespace {

class GlSkyboxReady : public WorldTest {};

TEST_F(GlSkyboxReady, FacesComeWhenFirstShownAndTheOtherSkyboxGoes)
{
    std::string game = VORLAN_GAME_DIR;
    if (!std::getenv("DISPLAY") || !lum_test_gl())
        GTEST_SKIP() << "no GL window";
    if (std::system(("test -f '" + game + "/skyboxes/skybox1.ini'").c_str()))
        GTEST_SKIP() << "no generated game data";
    ASSERT_EQ(0, chdir(game.c_str()));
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
    set_config_file(ini.c_str());
    ready_skybox(&skyboxes[0]);
    EXPECT_STREQ(get_config_string("episode", "level2", "gone"), "next.lvl");
    SKYBOX first = skyboxes[0];
    for (int face : {first.front, first.back, first.top, first.bottom, first.left, first.right})
        EXPECT_TRUE(glIsTexture(static_cast<GLuint>(face))) << face;
    ready_skybox(&skyboxes[0]);
    EXPECT_EQ(skyboxes[0].front, first.front) << "a loaded skybox is kept as it is";

    ready_skybox(&skyboxes[1]);
    EXPECT_NE(skyboxes[1].front, 0);
    EXPECT_EQ(skyboxes[0].front, 0) << "the skybox no longer shown is let go";
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(first.front)));

    ready_skybox(&skyboxes[2]); // nothing noted for it: nothing happens
    EXPECT_EQ(skyboxes[2].front, 0);
    EXPECT_NE(skyboxes[1].front, 0);
    SKYBOX own{};
    ready_skybox(&own); // not one of the five
    EXPECT_EQ(own.front, 0);
    for (SKYBOX &s : skyboxes)
        s = SKYBOX{};
    EXPECT_EQ(0, chdir(dir.c_str()));
}

} // namespace
