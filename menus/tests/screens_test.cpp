// Every menu screen drawn once in a 640 x 480 window with the game's pictures: no widget
// reaches the title's corner, the lists end above the version banner, and the list font's l
// is not a bar.
#include <gtest/gtest.h> // before AllegroGL, whose X headers define None
#include <allegro.h>
#include <alleggl.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lumenta/lum_console.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_texture.h"
#include "lumenta/tests/lum_test_support.h"
#include "menus/file_picker.h"
#include "menus/menu_assets.h"
#include "menus/menu_loop.h"
#include "menus/menu_pacing.h"
#include "menus/screens.h"
#include "menus/title_area.h"
#include "menus/widgets.h"
#include "play/float_panel.h"
#include "world/level.h"

namespace {

using Frame = lum_test_frame;

bool differs(const unsigned char *a, const unsigned char *b)
{
    return lum_test_differs(a, b, 8);
}

// The frame a screen drew, and the same background with nothing over it.
Frame shown, background;

void capture_and_close(const MENU_SCREEN *screen)
{
    shown = lum_test_read_frame();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_float_backdrop(&menu_panel, logo_tex, 0, 0, menu_screen_w(), menu_screen_h(),
                        TITLE_AREA_WOBBLE + 1);
    background = lum_test_read_frame();
    *screen->done = true;
}

class GlMenuScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        LUM_REQUIRE_640_WINDOW();
        lum_critical_hook = lum_throw_fatal;
        lum_init_math();
        old_dir = std::filesystem::current_path();
        static bool loaded = false;
        if (!loaded) {
            // The game's own pictures, loaded as start-up loads them.
            std::filesystem::current_path(VORLAN_GAME_DIR);
            allegro_gl_use_mipmapping(TRUE);
            load_menu_pictures();
            logo_tex = lum_load_texture("graphics/logo.bmp");
            static lum_font font{};
            lum_build_font(&font, lum_load_texture("fonts/normal_font.bmp"), 16);
            normal_font = &font;
            loaded = true;
        }
        if (!lum_registered) {
            static lum_console con(640, 480, 0, nullptr);
            lum_register_console(&con);
        }
        // A levels folder fuller than the list, of names as long as a row shows.
        char tmpl[] = "/tmp/vorlan-menus-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
        std::filesystem::create_directories(dir / "levels");
        std::filesystem::create_directories(dir / "episodes");
        // Whole levels: a file that cannot be loaded would be listed greyed.
        for (int i = 0; i < 30; i++)
            std::filesystem::copy_file(
                VORLAN_GAME_DIR "/levels/meadow.lvl",
                dir / "levels" / ("wwwwwwwwwwwwwwwwwwwwww" + std::to_string(10 + i) + ".lvl"));
        mouse_x = mouse_y = 5000; // the pointer off the screen
        mouse_b = 0;
        menu_frame_hook = capture_and_close;
    }
    void TearDown() override
    {
        menu_frame_hook = nullptr;
        lum_critical_hook = nullptr;
        free_play = false;
        if (!dir.empty()) {
            std::filesystem::current_path(old_dir);
            std::filesystem::remove_all(dir);
        }
    }
    std::filesystem::path old_dir, dir;
};

struct Screen {
    const char *name;
    std::function<void()> open;
};

TEST_F(GlMenuScreens, NoWidgetReachesTheTitle)
{
    // The background floats no further than the title's corner allows for.
    for (int i = 0; i < 400; i++)
        fade_menu_items();
    for (const auto &c : menu_panel.corners)
        EXPECT_LE(std::hypot(c[0], c[1]), TITLE_AREA_WOBBLE + 0.01f);

    const int x1 = TITLE_AREA_X1 - TITLE_AREA_WOBBLE, y1 = TITLE_AREA_Y1 - TITLE_AREA_WOBBLE,
              x2 = TITLE_AREA_X2 + TITLE_AREA_WOBBLE, y2 = TITLE_AREA_Y2 + TITLE_AREA_WOBBLE;
    const Screen screens[] = {
        {"main menu", [] { main_menu(); }},
        {"play menu, free play ticked", [] { free_play = true; play_menu(); }},
        {"play menu", [] { free_play = false; play_menu(); }},
        {"single level", [] { single_level_menu(); }},
        {"other episodes", [] { external_episode_menu(); }},
        {"editor menu", [] { editor_menu(); }},
        {"save level", [] { save_level_menu(); }},
        {"load level", [] { load_level_menu(); }},
        {"options", [] { options_screen(); }},
        {"records", [] { records_screen(); }},
    };
    for (const Screen &s : screens) {
        SCOPED_TRACE(s.name);
        shown = background = Frame{};
        s.open();
        ASSERT_EQ(shown.w, 640) << "the screen drew a frame";
        // Every pixel a widget changed lies outside the corner, with room for the float.
        int drawn = 0, in_title = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (differs(shown.at(x, y), background.at(x, y))) {
                    drawn++;
                    if (x >= x1 && x < x2 && y >= y1 && y < y2)
                        in_title++;
                }
        EXPECT_GT(drawn, 2000) << "widgets were drawn";
        EXPECT_EQ(in_title, 0) << "widget pixels over the title";
        // And so do the rectangles the widgets answer the mouse in.
        for (const MENU_ITEM &item : menu_items) {
            if (!item.used)
                continue;
            EXPECT_TRUE(item.x >= x2 || item.x + item.w <= x1 || item.y >= y2 ||
                        item.y + item.h <= y1)
                << "item at " << item.x << "," << item.y;
        }
    }
    const FILE_LIST &l = picker_files;
    EXPECT_TRUE(l.x >= x2 || l.x + l.w <= x1) << "the list";
}

TEST_F(GlMenuScreens, ListsShowOnlyTheRowsAboveTheBanner)
{
    single_level_menu();
    ASSERT_EQ(shown.w, 640);
    const FILE_LIST &l = picker_files;
    ASSERT_GT(l.count, l.rows) << "more levels than rows";
    int banner = menu_banner_top();
    EXPECT_LT(l.y + 18 * (l.rows - 1) + 17, banner) << "the last row ends above the banner";
    EXPECT_GE(l.y + 18 * l.rows + 17, banner) << "and no row that would fit is left out";
    EXPECT_LT(l.y + l.h, banner) << "the frame ends above the banner too";
    EXPECT_GE(l.y + l.h, l.y + 18 * (l.rows - 1) + 17) << "below the last row";

    // Row text is white on the half-dark box; the banner's own text ends left of x 150.
    auto text_pixels = [&](int ya, int yb) {
        int n = 0;
        for (int y = ya; y < yb; y++)
            for (int x = 150; x < l.x + l.w - 34; x++) {
                const unsigned char *p = shown.at(x, y);
                n += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        return n;
    };
    int last = l.y + 18 * (l.rows - 1);
    EXPECT_GT(text_pixels(last, last + 17), 100) << "the last row shown has its name";
    EXPECT_EQ(text_pixels(last + 18, l.y + l.h), 0) << "nothing is printed under the banner";
}

TEST_F(GlMenuScreens, TheWobblingBackgroundCoversEveryEdgeAtEveryPhase)
{
    // Cleared to a colour the picture does not hold; every edge pixel must show the picture.
    menu_frame_hook = [](const MENU_SCREEN *) { shown = lum_test_read_frame(); };
    clear_menu_items();
    for (int phase = 0; phase < 240; phase += 6) {
        for (int i = 0; i < 6; i++)
            fade_menu_items();
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        draw_menu_frame(&main_menu_screen);
        const Frame &f = shown;
        int bare = 0;
        for (int x = 0; x < 640; x++)
            for (int y : {0, 1, 240, 478, 479})
                bare += f.at(x, y)[0] > 250 && f.at(x, y)[1] < 5 && f.at(x, y)[2] > 250;
        for (int y = 0; y < 480; y++)
            for (int x : {0, 1, 320, 638, 639})
                bare += f.at(x, y)[0] > 250 && f.at(x, y)[1] < 5 && f.at(x, y)[2] > 250;
        EXPECT_EQ(bare, 0) << "step " << phase;
    }
    glClearColor(0, 0, 0, 1);
}

TEST_F(GlMenuScreens, LowerCaseLIsNotABarInTheListFont)
{
    // "l" and "|" as the lists print them, scale 0.8 across and 1.0 down.
    auto ink = [](char c) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D); // as start-up leaves it
        lum_font_blend();
        glColor4f(1, 1, 1, 1);
        lum_font_print_scaled(normal_font, 20, 20, 0, 0.8f, 1.0f, "%c", c);
        Frame f = lum_test_read_frame();
        std::vector<int> widths; // ink pixels per row
        for (int y = 18; y < 40; y++) {
            int n = 0;
            for (int x = 18; x < 36; x++)
                n += f.at(x, y)[0] > 110;
            widths.push_back(n);
        }
        return widths;
    };
    std::vector<int> el = ink('l'), bar = ink('|');
    int el_widest = *std::max_element(el.begin(), el.end());
    int bar_widest = *std::max_element(bar.begin(), bar.end());
    int el_rows = 0;
    for (int w : el)
        el_rows += w > 0;
    EXPECT_LE(bar_widest, 3);
    EXPECT_GE(el_widest, bar_widest + 2) << "the l has a foot or a flag the bar lacks";
    EXPECT_GE(el_rows, 10) << "and is as tall as a letter";
}

} // namespace

// A menu left alone for three seconds draws one step in four; the first idle steps and every
// fourth one after them are drawn.
TEST(MenuPacing, AnIdleMenuDrawsEveryFourthStep)
{
    const struct {
        int idle;
        bool skipped;
    } cases[] = {{0, false}, {1, false}, {104, false}, {105, true}, {107, true}, {108, false},
                 {109, true}, {1000, false}, {1001, true}};
    for (const auto &c : cases)
        EXPECT_EQ(menu_is_idle_step(c.idle), c.skipped) << c.idle;
}
