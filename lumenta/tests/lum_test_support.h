// Shared set-up of the engine tests: Allegro once per process, an optional small GL window,
// a scratch working directory, a registered console and fatal errors turned into exceptions.
#pragma once
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>
#include <gtest/gtest.h> // before AllegroGL, whose X headers define None
#include <allegro.h>
#include <alleggl.h>
#include "lumenta/lum_console.h"
#include "lumenta/lum_plain_window.h"

struct lum_fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void lum_throw_fatal(const char *message)
{
    throw lum_fatal(message);
}

// The X system when a display exists (so a test may open a GL window), otherwise none. A
// freshly started X server under load now and then turns a client away for a moment, and on
// the system Allegro would then pick instead (the Linux console, for root) a GL window crashes:
// so ask for X itself, a few times, before settling for no system at all.
inline void lum_test_allegro()
{
    static bool started = false;
    if (started || system_driver)
        return;
    started = true;
    if (std::getenv("DISPLAY")) {
        for (int attempt = 0; attempt < 10; attempt++) {
            if (install_allegro(SYSTEM_XWINDOWS, &errno, atexit) == 0)
                return;
            std::fprintf(stderr, "Allegro's X system did not start (%s); trying again\n",
                         allegro_error[0] ? allegro_error : "no reason given");
            usleep(300000);
        }
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
}

inline bool lum_test_on_x()
{
    return system_driver && system_driver->id == SYSTEM_XWINDOWS;
}

// A test that opens a window leaves allocations inside the GL driver that the leak checker
// cannot trace, so the sanitizer run checks those tests without it. It finds them by name:
// every suite that opens a window has a name starting with "Gl" (CMakeLists.txt gives those the
// label "gl"). One that opens a window under another name fails here, so it cannot hide among
// the leak-checked ones.
inline void lum_test_window_named()
{
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    if (t && std::string(t->test_suite_name()).rfind("Gl", 0) != 0)
        ADD_FAILURE() << "the suite " << t->test_suite_name()
                      << " opens a GL window: its name must start with \"Gl\"";
}

// Opens one 640 x 480 windowed GL context for the whole process; false when that is impossible.
inline bool lum_test_gl()
{
    lum_test_window_named();
    static int state = 0; // 0 untried, 1 open, -1 failed
    if (state != 0)
        return state > 0;
    lum_test_allegro();
    state = -1;
    if (!lum_test_on_x() || install_allegro_gl() != 0)
        return false;
    if (!lum_open_plain_gl_window(640, 480))
        return false;
    state = 1;
    return true;
}

// Skips a GL test when no display was given; with a display a failed window is a failure.
#define LUM_REQUIRE_GL()                                                        \
    do {                                                                        \
        if (!std::getenv("DISPLAY"))                                            \
            GTEST_SKIP() << "no DISPLAY for a GL window";                       \
        ASSERT_TRUE(lum_test_gl()) << "could not open a GL window: " << allegro_error; \
    } while (0)

// For a fixture's SetUp: skips unless this process has the 640 x 480 GL window on X that
// the pixel tests measure against; with a display, a window that cannot open is a failure.
#define LUM_REQUIRE_640_WINDOW()                                                       \
    do {                                                                               \
        if (!std::getenv("DISPLAY"))                                                   \
            GTEST_SKIP() << "no DISPLAY for a GL window";                              \
        lum_test_allegro();                                                            \
        if (!lum_test_on_x())                                                          \
            GTEST_SKIP() << "Allegro was started without X by an earlier test of this process"; \
        ASSERT_TRUE(lum_test_gl()) << "could not open a GL window: " << allegro_error; \
        if (SCREEN_W != 640 || SCREEN_H != 480)                                        \
            GTEST_SKIP() << "another test of this process opened a window of another size"; \
    } while (0)

// The whole back buffer as drawn, rows bottom up as GL reads them; at() counts from the top.
struct lum_test_frame {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char *at(int x, int y) const { return &rgb[((h - 1 - y) * w + x) * 3]; }
};

inline lum_test_frame lum_test_read_frame()
{
    lum_test_frame f;
    f.w = SCREEN_W;
    f.h = SCREEN_H;
    f.rgb.resize(f.w * f.h * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, f.w, f.h, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    return f;
}

// Whether two RGB pixels differ by more than a filter's rounding in any channel.
inline bool lum_test_differs(const unsigned char *a, const unsigned char *b, int tolerance)
{
    for (int i = 0; i < 3; i++)
        if (std::abs(a[i] - b[i]) > tolerance)
            return true;
    return false;
}

// The texts of the log, oldest first.
inline std::vector<std::string> lum_log_texts()
{
    std::vector<std::string> out;
    for (const lum_console_line *e = lum_the_log ? lum_the_log->head : nullptr; e; e = e->link)
        out.push_back(e->text);
    return out;
}

inline std::string lum_read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test runs in a fresh working directory with a 640 x 480 console registered.
class LumConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lum_test_allegro();
        lum_critical_hook = lum_throw_fatal;
        old_dir = std::filesystem::current_path();
        char tmpl[] = "/tmp/lumenta-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
        con = new lum_console(640, 480, 0, nullptr);
        lum_register_console(con);
    }
    void TearDown() override
    {
        debug_log = false;
        delete con;
        lum_registered = nullptr;
        lum_critical_hook = nullptr;
        std::filesystem::current_path(old_dir);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path old_dir;
    std::filesystem::path dir;
    lum_console *con = nullptr;
};
