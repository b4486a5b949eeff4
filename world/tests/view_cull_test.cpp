// Leaving out what the camera cannot see: spheres in, beside, behind and touching the view of
// the chase camera, as the level frame sets it.
#include "world/tests/world_fixture.h" // gtest before AllegroGL
#include <GL/gl.h>

#include "lumenta/game_state.h"
#include "world/camera.h"
#include "world/draw/camera_draw.h"
#include "world/draw/view_cull.h"

namespace {

class ViewCull : public WorldTest {};

TEST_F(ViewCull, SpheresInsideOrTouchingTheChaseViewShowOthersAreLeftOut)
{
    if (!std::getenv("DISPLAY") || !lum_test_gl())
        GTEST_SKIP() << "no GL window";
    // The chase camera five units above a player in the middle of the level, looking down.
    unsigned char saved_mode = camera_mode;
    camera_mode = CAMERA_CHASE;
    camera_fov = 60.0f;
    view_aspect = 640.0f / 480.0f;
    current_skybox = nullptr;
    player.x = 5.0f;
    player.y = 5.0f;
    player.z = 1.0f;
    camera_offset = CAMERA_OFFSET{-5.0f, -5.0f, -6.0f};
    set_camera_projection(player.x, player.y, player.z, false);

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
    camera_mode = saved_mode;
}

} // namespace
