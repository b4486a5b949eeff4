// Leaving out what the camera cannot see: spheres in, beside, behind and touching the view of
// the chase camera, as the level frame sets it.
#include "world/tests/world_fixture.h" // gtest before AllegroGL
#include <GL/gl.h>

#include "lumenta/game_state.h"
#include "world/camera.h"
#include <cmath>

#include "world/draw/camera_draw.h"
#include "world/draw/model_detail.h"
#include "world/draw/view_cull.h"

namespace {

class GlViewCull : public WorldTest {
protected:
    void TearDown() override
    {
        camera_mode = saved_mode;
        WorldTest::TearDown();
    }
    // The chase camera looking straight down from (5, 5, eye_z) over the middle of the level.
    void chase_view_from(float eye_z)
    {
        camera_mode = CAMERA_CHASE;
        camera_fov = 60.0f;
        view_aspect = 640.0f / 480.0f;
        current_skybox = nullptr;
        player.x = 5.0f;
        player.y = 5.0f;
        player.z = 1.0f;
        camera_offset = CAMERA_OFFSET{-5.0f, -5.0f, -eye_z};
        set_camera_projection(player.x, player.y, player.z, false);
    }
    unsigned char saved_mode = camera_mode;
};

TEST_F(GlViewCull, SpheresInsideOrTouchingTheChaseViewShowOthersAreLeftOut)
{
    if (!std::getenv("DISPLAY") || !lum_test_gl())
        GTEST_SKIP() << "no GL window";
    chase_view_from(6.0f); // five units above the player

    struct CASE { float x, y, z, radius; bool shown; const char *what; };
    const CASE cases[] = {
        {5.0f, 5.0f, 1.0f, 0.1f, true, "the player under the camera"},
        {7.5f, 6.5f, 1.0f, 0.1f, true, "a model near the corner of the view"},
        {5.0f, 5.0f, 7.0f, 0.5f, false, "a model above the camera"},
        {12.0f, 5.0f, 1.0f, 0.5f, false, "a model beside the view"},
        {5.0f, 13.0f, 1.0f, 0.5f, false, "a model beyond the top edge"},
        {12.0f, 5.0f, 1.0f, 5.0f, true, "a large one reaching into the view"},
    };
    for (const CASE &c : cases)
        EXPECT_EQ(sphere_in_view(c.x, c.y, c.z, c.radius), c.shown) << c.what;

    // Cross-check with the projection itself: a point GL projects inside the screen is in view.
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    for (float x = -2.0f; x <= 12.0f; x += 0.5f)
        for (float y = -2.0f; y <= 12.0f; y += 0.5f) {
            float wx = x + WORLD_OFFSET, wy = y + WORLD_OFFSET, wz = 1.0f + WORLD_OFFSET;
            float clip[4];
            for (int r = 0; r < 4; r++)
                clip[r] = p[r] * wx + p[4 + r] * wy + p[8 + r] * wz + p[12 + r];
            bool inside = clip[3] > 0 && clip[0] > -clip[3] && clip[0] < clip[3] &&
                          clip[1] > -clip[3] && clip[1] < clip[3] && clip[2] > -clip[3] &&
                          clip[2] < clip[3];
            if (inside) {
                EXPECT_TRUE(sphere_in_view(x, y, 1.0f, 0.0f)) << x << "," << y;
            }
        }
}

// A model's far version is drawn only where its sphere spans few pixels: the size on screen
// follows the projection (depth and field of view), and a list with no far version is itself.
TEST_F(GlViewCull, FarVersionsOnlyWhereAModelIsSmallOnScreen)
{
    if (!std::getenv("DISPLAY") || !lum_test_gl())
        GTEST_SKIP() << "no GL window";
    chase_view_from(6.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float per_unit = 0.5f * viewport[3] / std::tan(30.0f * 3.14159265f / 180.0f);
    // Straight below the eye and off to the side at the same depth, both as the lens sizes them.
    EXPECT_NEAR(sphere_pixels(5.0f, 5.0f, 0.0f, 0.5f), 0.5f * per_unit / 6.0f, 0.01f * per_unit);
    EXPECT_NEAR(sphere_pixels(7.0f, 6.0f, 0.0f, 0.5f), 0.5f * per_unit / 6.0f, 0.01f * per_unit);
    EXPECT_GT(sphere_pixels(5.0f, 5.0f, 5.5f, 1.0f), 1.0e6f) << "a sphere round the eye";

    const unsigned int near_list = 901, far_list = 902, lone_list = 903;
    note_far_list(near_list, far_list);
    // The radius that spans 24 pixels at depth 6 (the eye's height over the floor).
    const float edge = 24.0f * 6.0f / per_unit;
    struct CASE { float z, reach; unsigned int list, drawn; const char *what; };
    const CASE cases[] = {
        {0.0f, edge * 1.1f, near_list, near_list, "just above the threshold"},
        {0.0f, edge * 0.9f, near_list, far_list, "just below it"},
        {3.0f, edge * 0.9f, near_list, near_list, "as small but nearer the eye"},
        {0.0f, edge * 0.5f, lone_list, lone_list, "a list with no far version"},
    };
    for (const CASE &c : cases)
        EXPECT_EQ(list_for_distance(c.list, 5.0f, 5.0f, c.z, c.reach), c.drawn) << c.what;
    note_far_list(near_list, 0);
    EXPECT_EQ(list_for_distance(near_list, 5.0f, 5.0f, 0.0f, edge * 0.5f), near_list)
        << "a far version forgotten";
}

} // namespace
