// Screenshots: numbering past existing files, the picture upright, and a failed write reported.
#include <chrono>
#include <fstream>
#include <vector>
#include "play/tests/play_fixture.h" // before AllegroGL, whose X headers define None
#include <alleggl.h>
#include "play/screenshot.h"

namespace {

// The engine tests' window, once per process (so the frame tests can share the process); the
// tests skip without a display.
bool open_gl_window()
{
    start_allegro();
    return std::getenv("DISPLAY") && lum_test_gl();
}

// Draws a frame whose top half is red and bottom half blue into the back buffer, not presented:
// a screenshot is taken before the swap, when the back buffer is still defined.
void draw_two_colours()
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, SCREEN_H / 2, SCREEN_W, SCREEN_H - SCREEN_H / 2); // GL rows count from the bottom
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// A frame no two rows or columns of which are alike: a colour ramp across and down.
void draw_ramp()
{
    allegro_gl_set_projection();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glColor3f(0.0f, 0.0f, 0.2f);
    glVertex2i(0, 0);
    glColor3f(1.0f, 0.0f, 0.2f);
    glVertex2i(SCREEN_W, 0);
    glColor3f(1.0f, 1.0f, 0.8f);
    glVertex2i(SCREEN_W, SCREEN_H);
    glColor3f(0.0f, 1.0f, 0.8f);
    glVertex2i(0, SCREEN_H);
    glEnd();
    allegro_gl_unset_projection();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

class GlScreenshot : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        if (!open_gl_window())
            GTEST_SKIP() << "no OpenGL window available";
        if (!console) {
            console = new lum_console(320, 240, 0, nullptr);
            lum_register_console(console);
        }
        screenshot_number = 0;
    }
};

TEST_F(GlScreenshot, SkipsExistingNumbersAndHoldsTheUprightPicture)
{
    std::ofstream("shot000.bmp") << "x";
    std::ofstream("shot001.bmp") << "x";
    draw_two_colours();
    save_screenshot();
    ASSERT_TRUE(std::filesystem::exists("shot002.bmp"));
    EXPECT_EQ(last_log_line(), "Saved screen shot (shot002.bmp)");

    BITMAP *shot = load_bitmap("shot002.bmp", nullptr);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, SCREEN_W);
    EXPECT_EQ(shot->h, SCREEN_H);
    int top = getpixel(shot, 5, 5), bottom = getpixel(shot, 5, shot->h - 5);
    int d = bitmap_color_depth(shot);
    EXPECT_EQ(getr_depth(d, top), 255) << std::hex << top << " " << bottom << " depth " << d;
    EXPECT_EQ(getb_depth(d, top), 0);
    EXPECT_EQ(getr_depth(d, bottom), 0);
    EXPECT_EQ(getb_depth(d, bottom), 255);
    destroy_bitmap(shot);

    // A file removed below the current number is not reused.
    std::filesystem::remove("shot000.bmp");
    save_screenshot();
    EXPECT_TRUE(std::filesystem::exists("shot003.bmp"));
    EXPECT_FALSE(std::filesystem::exists("shot000.bmp"));
}

TEST_F(GlScreenshot, LeavesTheGameRunningEvenWhenItWasPaused)
{
    timer_paused = true;
    draw_two_colours();
    save_screenshot();
    EXPECT_FALSE(timer_paused);
}

TEST_F(GlScreenshot, AFileThatCannotBeWrittenIsReportedNotClaimed)
{
    // A directory in the way of the name the next shot takes.
    std::filesystem::create_directory("shot000.bmp");
    draw_two_colours();
    save_screenshot();
    EXPECT_EQ(last_log_line().find("Saved screen shot"), std::string::npos) << last_log_line();
    EXPECT_NE(last_log_line().find("shot000.bmp"), std::string::npos) << last_log_line();
    EXPECT_EQ(screenshot_number, 1);
}

TEST_F(GlScreenshot, ARequestedShotHoldsTheFrameAsDrawnBeforeTheSwap)
{
    draw_ramp();
    const int w = SCREEN_W, h = SCREEN_H;
    std::vector<unsigned char> drawn(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, drawn.data());

    request_screenshot();
    present_frame();
    // Answered once: the next frame presented writes nothing.
    present_frame();
    ASSERT_TRUE(std::filesystem::exists("shot000.bmp"));
    EXPECT_FALSE(std::filesystem::exists("shot001.bmp"));

    BITMAP *shot = load_bitmap("shot000.bmp", nullptr);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, w);
    ASSERT_EQ(shot->h, h);
    int d = bitmap_color_depth(shot), differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char *p = &drawn[(static_cast<std::size_t>(h - 1 - y) * w + x) * 3];
            int c = getpixel(shot, x, y);
            if (getr_depth(d, c) != p[0] || getg_depth(d, c) != p[1] || getb_depth(d, c) != p[2])
                ++differing;
        }
    destroy_bitmap(shot);
    EXPECT_EQ(differing, 0);
}

TEST_F(GlScreenshot, ACancelledRequestWritesNothing)
{
    draw_two_colours();
    request_screenshot();
    cancel_screenshot();
    present_frame();
    EXPECT_FALSE(std::filesystem::exists("shot000.bmp"));
}

} // namespace

namespace {

// A held key is seen on every loop pass (hundreds a second): it shoots at most a few a second.
TEST(ScreenshotKey, APressShootsOnceAndHoldingItAFewTimesASecond)
{
    EXPECT_FALSE(screenshot_key_fires(false));
    int shots = 0;
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700))
        shots += screenshot_key_fires(true);
    EXPECT_GE(shots, 2) << "holding it goes on shooting";
    EXPECT_LE(shots, 3) << "but not once a pass";
}

} // namespace
