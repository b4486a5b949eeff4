// Screenshots: numbering past existing files, the picture upright, and a failed write reported.
#include <fstream>
#include "play/tests/play_fixture.h" // before AllegroGL, whose X headers define None
#include <alleggl.h>
#include "play/screenshot.h"

namespace {

// A small OpenGL window, once per process; the tests skip without a display.
bool open_gl_window()
{
    static int state = 0;
    if (state)
        return state > 0;
    state = -1;
    start_allegro();
    if (!std::getenv("DISPLAY") || install_allegro_gl() != 0)
        return false;
    int depth = desktop_color_depth() > 0 ? desktop_color_depth() : 24;
    allegro_gl_clear_settings();
    allegro_gl_set(AGL_COLOR_DEPTH, depth);
    allegro_gl_set(AGL_DOUBLEBUFFER, 1);
    allegro_gl_set(AGL_Z_DEPTH, 16);
    allegro_gl_set(AGL_SUGGEST, AGL_COLOR_DEPTH | AGL_DOUBLEBUFFER | AGL_Z_DEPTH);
    set_color_depth(depth);
    if (set_gfx_mode(GFX_OPENGL_WINDOWED, 320, 240, 0, 0) != 0)
        return false;
    state = 1;
    return true;
}

// Presents a frame whose top half is red and bottom half blue.
void present_two_colours()
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, SCREEN_H / 2, SCREEN_W, SCREEN_H - SCREEN_H / 2); // GL rows count from the bottom
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFlush();
    allegro_gl_flip();
}

class Screenshot : public ScratchDir {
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

TEST_F(Screenshot, SkipsExistingNumbersAndHoldsTheUprightPicture)
{
    std::ofstream("shot000.bmp") << "x";
    std::ofstream("shot001.bmp") << "x";
    present_two_colours();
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

TEST_F(Screenshot, LeavesTheGameRunningEvenWhenItWasPaused)
{
    timer_paused = true;
    present_two_colours();
    save_screenshot();
    EXPECT_FALSE(timer_paused);
}

TEST_F(Screenshot, AFileThatCannotBeWrittenIsReportedNotClaimed)
{
    // A directory in the way of the name the next shot takes.
    std::filesystem::create_directory("shot000.bmp");
    present_two_colours();
    save_screenshot();
    EXPECT_EQ(last_log_line().find("Saved screen shot"), std::string::npos) << last_log_line();
    EXPECT_NE(last_log_line().find("shot000.bmp"), std::string::npos) << last_log_line();
    EXPECT_EQ(screenshot_number, 1);
}

} // namespace
