// The level run's own frame: where its camera puts the blocks, the player and a fruit, the sky
// under the chase camera, the free camera's view, the finished clock on the HUD, and frames
// drawn between two logic steps.
#include <cmath>
#include <vector>
#include "play/tests/play_fixture.h" // gtest before AllegroGL
#include <alleggl.h>

#include "lumenta/lum_font.h"
#include "lumenta/lum_gl.h"
#include "lumenta/lum_texture.h"
#include "play/float_panel.h"
#include "play/frame.h"
#include "play/options.h"
#include "world/assets.h"
#include "world/kinds.h"
#include "world/motion.h"
#include "world/skybox.h"

namespace {

const int W = 640, H = 480;

struct RGB {
    int r, g, b;
};

// A texture of one colour, or of two halves (left and right) when b is given.
GLuint solid_texture(RGB a, RGB b, int alpha = 255)
{
    unsigned char texels[8 * 8 * 4];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const RGB &c = x < 4 ? a : b;
            unsigned char *t = &texels[(y * 8 + x) * 4];
            t[0] = static_cast<unsigned char>(c.r);
            t[1] = static_cast<unsigned char>(c.g);
            t[2] = static_cast<unsigned char>(c.b);
            t[3] = static_cast<unsigned char>(alpha);
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return name;
}

// A display list standing in for a model: an unlit box of one colour, in model units.
GLuint box_list(float half, float bottom, float top, RGB c)
{
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glColor3ub(static_cast<GLubyte>(c.r), static_cast<GLubyte>(c.g), static_cast<GLubyte>(c.b));
    const float x[2] = {-half, half}, y[2] = {bottom, top}, z[2] = {-half, half};
    glBegin(GL_QUADS);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 4; ++k) {
                int u = (k == 1 || k == 2), v = k >= 2;
                float p[3];
                p[axis] = axis == 0 ? x[side] : axis == 1 ? y[side] : z[side];
                int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                p[a1] = a1 == 0 ? x[u] : a1 == 1 ? y[u] : z[u];
                p[a2] = a2 == 0 ? x[v] : a2 == 1 ? y[v] : z[v];
                glVertex3fv(p);
            }
    glEnd();
    glPopAttrib();
    glEndList();
    return list;
}

const RGB MAGENTA{255, 0, 255}, RED{255, 0, 0}, BLUE{0, 0, 255}, BLACK{0, 0, 0};
const RGB SKY_LEFT{255, 255, 0}, SKY_RIGHT{0, 255, 255};

bool is(RGB c, RGB want)
{
    return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40;
}

class GlFrame : public LevelRun {
protected:
    SKYBOX sky{};
    std::vector<unsigned char> rgb;

    void SetUp() override
    {
        LevelRun::SetUp();
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY for a GL window";
        ASSERT_TRUE(lum_test_gl()) << allegro_error;
        lum_init_gl(W, H);
        allegro_gl_use_mipmapping(TRUE); // as start-up does before loading textures
        view_aspect = static_cast<float>(W) / H;

        // Stand-ins for the pictures and models: the frame's placing is what is under test.
        GLuint clear = solid_texture(BLACK, BLACK, 0);
        shadow_tex = clear;
        goodies_flare_tex = solid_texture(BLACK, BLACK); // additive black adds nothing
        longjump_flare_tex = clear;
        fruits_tex = lifes_tex = level_finished_tex = get_ready_tex = gameover_tex = clear;
        player_list = box_list(0.6f, 0.0f, 2.0f, MAGENTA); // scaled 0.5: 0.3 wide, 1 high
        apple_list = box_list(3.0f, -3.0f, 3.0f, RED);      // scaled 0.1: 0.3 half-size
        GLuint side = solid_texture(BLACK, BLACK);
        int bottom = static_cast<int>(solid_texture(SKY_LEFT, SKY_RIGHT));
        sky = SKYBOX{static_cast<int>(side), static_cast<int>(side), static_cast<int>(side),
                     bottom, static_cast<int>(side), static_cast<int>(side)};
        if (!normal_font) {
            normal_font = new lum_font{};
            lum_build_font(normal_font, clear, 16);
        }
        if (console)
            console->open = false;

        reset_world();
        current_skybox = &sky;
        player.x = 5.5f;
        player.y = 5.5f;
        player.z = 1.0f;
        player.heading = 0.0f;
        player.alive = 1;
        player.scale = 1.0f;
        player.longjump = 0.0f;
        get_ready = false;
        level_finished = false;
        game_over = false;
        quit_prompt = false;
        record_entry = false;
        timer_paused = false;
        camera_fov = 60.0f;
        chase_view();
        forget_step_poses();
        step_blend = 1.0f;
    }

    void TearDown() override
    {
        camera_mode = CAMERA_CHASE;
        camera_follow = false;
        step_blend = 1.0f;
        forget_step_poses();
        game_options.smooth_motion = true;
        LevelRun::TearDown();
    }

    // Where the chase camera stands with no key held: 5 above the player's feet.
    void chase_view()
    {
        camera_mode = CAMERA_CHASE;
        camera_follow = false;
        camera_offset = CAMERA_OFFSET{-player.x, -player.y, -5.0f - player.z};
    }

    void floor_of(GLuint texture)
    {
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                set_map_cell(x, y, 0, static_cast<int>(texture), 1);
    }

    // The frame as the level run composes it, read back before it would be presented.
    void compose()
    {
        compile_level_list();
        start_level_lights();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        compose_frame();
        glFinish();
        rgb.assign(static_cast<std::size_t>(W) * H * 3, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    }

    // Keeps the last frame for people to look at, beside the other test pictures.
    void save_artifact(const char *name) const
    {
        std::string out = std::string(VORLAN_BINARY_DIR) + "/play-artifacts";
        std::filesystem::create_directories(out);
        BITMAP *bmp = create_bitmap_ex(24, W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                RGB c = at(x, y);
                putpixel(bmp, x, y, makecol24(c.r, c.g, c.b));
            }
        std::string bmp_name = out + "/" + name;
        bmp_name.replace(bmp_name.size() - 3, 3, "bmp");
        save_bitmap(bmp_name.c_str(), bmp, nullptr);
        destroy_bitmap(bmp);
    }

    // The pixel at (x, y), counted from the top-left corner as the player sees it.
    RGB at(int x, int y) const
    {
        const unsigned char *p = &rgb[(static_cast<std::size_t>(H - 1 - y) * W + x) * 3];
        return RGB{p[0], p[1], p[2]};
    }

    // The mean column of the player's magenta box above the HUD; -1 when none is seen.
    double magenta_column() const
    {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < H - 75; ++y)
            for (int x = 0; x < W; ++x)
                if (is(at(x, y), MAGENTA)) {
                    sum += x;
                    ++n;
                }
        return n > 0 ? sum / n : -1.0;
    }

    // Where a point straight through a 60-degree pinhole lands, for a point (ex, ey, ez) in
    // front of the eye (ez < 0), the eye looking down -z with +y up.
    static void project(float ex, float ey, float ez, int *x, int *y)
    {
        const float f = (H / 2.0f) / std::tan(30.0f * 3.14159265f / 180.0f);
        *x = static_cast<int>(std::lround(W / 2.0f + f * ex / -ez));
        *y = static_cast<int>(std::lround(H / 2.0f - f * ey / -ez));
    }
};

bool bluish(RGB c)
{
    return c.b > c.r + 60 && c.b > c.g + 60;
}

TEST_F(GlFrame, ChaseCameraPutsBlockPlayerAndFruitWhereTheyStand)
{
    floor_of(solid_texture(BLUE, BLUE));
    add_goodie(GOODIE_APPLE, 7.5f, 5.5f, 1.5f);
    goodies[0].angle = 0.0f;
    compose();
    save_artifact("frame_chase.png");

    // The player's feet are right under the eye: his box's top (1 high) fills the centre.
    int x, y;
    project(0.0f, 0.0f, -4.0f, &x, &y);
    EXPECT_TRUE(is(at(x, y), MAGENTA));
    EXPECT_TRUE(is(at(x + 20, y), MAGENTA)) << "the player is drawn at half his model size";
    EXPECT_TRUE(bluish(at(x + 45, y))) << "and no wider";

    // The apple 2 units towards +x, its box top 0.3 above its centre at height 1.5.
    project(2.0f, 0.0f, -3.7f, &x, &y);
    EXPECT_TRUE(is(at(x, y), RED));
    EXPECT_FALSE(is(at(x, y - 60), RED)) << "the fruit is drawn at a tenth of its model size";

    // A block top towards -x and +y shows up left and above the centre.
    project(-2.0f, 2.0f, -5.0f, &x, &y);
    EXPECT_TRUE(bluish(at(x, y)));
    EXPECT_FALSE(is(at(x, y), RED) || is(at(x, y), MAGENTA));
}

TEST_F(GlFrame, SkyStandsStillUnderTheChaseCameraAndTurnsWithAFollowingFreeCamera)
{
    // No blocks: under the chase camera all but the player is the sky's bottom face.
    std::vector<unsigned char> heading[2];
    for (int turn = 0; turn < 2; ++turn) {
        player.heading = turn ? 90.0f : 0.0f;
        compose();
        heading[turn] = rgb;
    }
    RGB corner = at(10, 10);
    EXPECT_TRUE(is(corner, SKY_LEFT) || is(corner, SKY_RIGHT)) << "the sky is seen below the player";
    int differing = 0;
    for (int row = 0; row < 100; ++row) // above the HUD and clear of the player's box
        for (int col = 0; col < W; ++col)
            for (int c = 0; c < 3; ++c) {
                std::size_t i = (static_cast<std::size_t>(H - 1 - row) * W + col) * 3 + c;
                differing += heading[0][i] != heading[1][i];
            }
    EXPECT_EQ(differing, 0) << "the chase camera's sky does not turn with the player";

    // The same turn under the free camera that follows the player turns the sky.
    camera_mode = CAMERA_FREE;
    camera_follow = true;
    camera_offset = CAMERA_OFFSET{0.0f, 0.0f, -5.0f};
    camera_pitch = 0.0f;
    camera_turn = 0.0f;
    for (int turn = 0; turn < 2; ++turn) {
        player.heading = turn ? 90.0f : 0.0f;
        compose();
        heading[turn] = rgb;
    }
    EXPECT_NE(heading[0], heading[1]);
}

TEST_F(GlFrame, FreeCameraPresetLooksDownAtThePlayerFromBehind)
{
    floor_of(solid_texture(BLUE, BLUE));
    // Key 5's view: high behind the player, pitched down towards him.
    camera_mode = CAMERA_FREE;
    camera_follow = true;
    camera_offset = CAMERA_OFFSET{0.1f, -6.8f, -9.0f};
    camera_pitch = 321.0f;
    camera_turn = 180.0f;
    compose();
    save_artifact("frame_free_preset.png");

    int magenta = 0, top_bluish = 0, low = H, high = 0;
    for (int y = 0; y < H - 75; ++y)
        for (int x = 0; x < W; ++x) {
            RGB c = at(x, y);
            if (is(c, MAGENTA)) {
                ++magenta;
                low = std::min(low, y);
                high = std::max(high, y);
            }
            if (y < 40 && bluish(c))
                ++top_bluish;
        }
    EXPECT_GT(magenta, 50) << "the player is in view";
    EXPECT_GT(low, H / 4) << "below the top of the screen";
    EXPECT_LT(high, H - 75) << "above the HUD";
    EXPECT_LT(top_bluish, W * 40 / 2) << "the top of the picture looks past the blocks";
}

TEST_F(GlFrame, HudClockShowsTheWholeSecondsOfTheLevelClock)
{
    std::string font = std::string(VORLAN_GAME_DIR) + "/fonts/normal_font.bmp";
    if (!exists(font.c_str()))
        GTEST_SKIP() << "no generated font in " << VORLAN_GAME_DIR;
    lum_build_font(normal_font, lum_load_texture(font.c_str()), 16);
    floor_of(solid_texture(BLUE, BLUE));
    auto hud_clock = [this](int steps) {
        level_finished = true;
        level_clock = steps;
        // The banner wobbles with its panel; keep it still so only the clock can differ.
        float_panels[PANEL_LEVEL_FINISHED] = FLOAT_PANEL{};
        compose();
        std::vector<unsigned char> clock;
        for (int y = H - 70; y < H - 5; ++y)
            for (int x = W / 2 - 135; x < W / 2; ++x) {
                RGB c = at(x, y);
                clock.insert(clock.end(), {static_cast<unsigned char>(c.r),
                                           static_cast<unsigned char>(c.g),
                                           static_cast<unsigned char>(c.b)});
            }
        return clock;
    };
    std::vector<unsigned char> twelve = hud_clock(12 * 35);
    save_artifact("frame_finished_clock.png");
    EXPECT_EQ(hud_clock(12 * 35 + 34), twelve) << "00:12.97 is still 00:12 on the HUD";
    EXPECT_EQ(level_clock, 12 * 35 + 34) << "drawing leaves the clock alone";
    EXPECT_NE(hud_clock(13 * 35), twelve) << "a step later the HUD shows 00:13";
}

TEST_F(GlFrame, BetweenTwoStepsThePlayerIsDrawnPartWayFromOnePoseToTheNext)
{
    floor_of(solid_texture(BLUE, BLUE));
    // The step before: drawn as every frame was drawn before there was smooth motion.
    compose();
    const std::vector<unsigned char> old_pose = rgb;
    const double from = magenta_column();
    // One step drives him 0.6 towards +x; the chase camera was placed before he moved, as the
    // step places it, so it stands still here.
    keep_step_poses();
    player.x += 0.6f;
    compose();
    const std::vector<unsigned char> new_pose = rgb;
    const double to = magenta_column();
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from + 40) << "the move shows on screen";

    double last = from;
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
        step_blend = t;
        compose();
        double at_t = magenta_column();
        if (t == 0.0f) {
            EXPECT_EQ(rgb, old_pose) << "the first frame after the step is the pose before it";
            continue;
        }
        EXPECT_GT(at_t, last + 5) << "each frame of the step shows him further on, at " << t;
        EXPECT_LT(at_t, to - 5) << "and short of where the step left him, at " << t;
        if (t == 0.5f) {
            save_artifact("frame_half_step.png");
            EXPECT_NEAR(at_t, (from + to) / 2, 3.0) << "half a step is half the way";
        }
        last = at_t;
    }

    // With smooth motion off every frame is the last step's, pixel for pixel as before.
    game_options.smooth_motion = false;
    step_blend = frame_step_blend(0.5f);
    EXPECT_EQ(step_blend, 1.0f);
    compose();
    EXPECT_EQ(rgb, new_pose);
    game_options.smooth_motion = true;
    timer_paused = true;
    EXPECT_EQ(frame_step_blend(0.5f), 1.0f) << "paused, the world stands still";
    timer_paused = false;
    EXPECT_EQ(frame_step_blend(0.5f), 0.5f);

    // The free camera centres on the player where the frame draws him: between two steps he
    // stays where it keeps him, as at the steps themselves.
    camera_mode = CAMERA_FREE;
    camera_follow = false;
    camera_offset = CAMERA_OFFSET{0.0f, 0.0f, -5.0f};
    camera_pitch = 0.0f;
    camera_turn = 0.0f;
    keep_step_poses();
    player.x += 0.6f;
    step_blend = 1.0f;
    compose();
    const double centred = magenta_column();
    step_blend = 0.5f;
    compose();
    EXPECT_NEAR(magenta_column(), centred, 1.0) << "the camera follows the drawn player";
    chase_view();

    // A jump in one step (a respawn at the start) is drawn at once, not slid across.
    keep_step_poses();
    player.x -= 3.0f;
    step_blend = 1.0f;
    compose();
    const std::vector<unsigned char> respawned = rgb;
    step_blend = 0.5f;
    compose();
    EXPECT_EQ(rgb, respawned);
}

} // namespace
