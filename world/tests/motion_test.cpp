// Smooth motion's blended copies: what is blended, what is drawn as it is, and the angles' wrap.
#include "world/tests/world_fixture.h"

#include <algorithm>
#include <cmath>

#include "world/camera.h"
#include "world/motion.h"

namespace {

class Motion : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        forget_step_poses();
        step_blend = 1.0f;
    }
    void TearDown() override
    {
        forget_step_poses();
        step_blend = 1.0f;
        WorldTest::TearDown();
    }
};

TEST(MotionBlend, AnglesGoTheShorterWayRound)
{
    struct Case {
        float a, b, t, want;
    };
    const Case cases[] = {
        {10, 50, 0.5f, 30},  {350, 10, 0.5f, 0},   {10, 350, 0.5f, 0},  {0, 180, 0.25f, 45},
        {90, 90, 0.7f, 90},  {359, 1, 0.0f, 359},  {359, 1, 1.0f, 1},   {720, 30, 0.5f, 15},
    };
    for (const Case &c : cases) {
        float got = blend_angle(c.a, c.b, c.t);
        float off = std::fmod(std::fabs(got - c.want), 360.0f);
        EXPECT_LT(std::min(off, 360.0f - off), 1e-3f) << c.a << " to " << c.b << " at " << c.t;
    }
    EXPECT_EQ(blend_angle(359, 1, 1.0f), 1.0f) << "a whole step is the step's own angle exactly";
}

TEST_F(Motion, OnlyWhatWasThereAStepAgoIsBlended)
{
    player.x = 2.0f;
    player.heading = 350.0f;
    add_enemy(nullptr, 0, 3.0f, 3.0f, 1.0f, 0.0f, 0.1f, 0.0f);
    add_particle(1, 0.3f, 255, 255, 255, 4.0f, 4.0f, 2.0f, 0.1f, 0.0f, 0.0f, 40, false);
    camera_offset = CAMERA_OFFSET{-2.0f, -5.0f, -6.0f};
    keep_step_poses();

    player.x = 2.4f;
    player.heading = 10.0f;
    enemies[0].x = 3.2f;
    particles[0].x = 4.1f;
    particles[0].age++;
    // A particle thrown this step into a slot that was empty a step ago.
    int fresh = add_particle(1, 0.3f, 255, 255, 255, 6.0f, 6.0f, 2.0f, 0, 0, 0, 40, false);
    camera_offset.x = -2.4f;

    step_blend = 1.0f;
    EXPECT_EQ(drawn_player().x, 2.4f) << "a whole step draws the step as it is";
    step_blend = 0.5f;
    EXPECT_NEAR(drawn_player().x, 2.2f, 1e-5f);
    EXPECT_NEAR(std::fmod(drawn_player().heading + 360.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(drawn_enemy(0).x, 3.1f, 1e-5f);
    EXPECT_NEAR(drawn_particle(0).x, 4.05f, 1e-5f);
    EXPECT_EQ(drawn_particle(fresh).x, 6.0f) << "a new particle starts where it was thrown";
    EXPECT_NEAR(drawn_camera().x, -2.2f, 1e-5f);
    EXPECT_EQ(player.x, 2.4f) << "drawing reads the world and leaves it as it is";

    // The same slot reused by another particle, the player respawned far away, the table
    // forgotten at a run's start: each drawn as it is now.
    keep_step_poses();
    particles[0].age = 0;
    particles[0].x = 8.0f;
    player.x = 7.0f;
    EXPECT_EQ(drawn_particle(0).x, 8.0f);
    EXPECT_EQ(drawn_player().x, 7.0f);
    keep_step_poses();
    enemies[0].x = 3.3f;
    forget_step_poses();
    EXPECT_EQ(drawn_enemy(0).x, 3.3f);
}

} // namespace
