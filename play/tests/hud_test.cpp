// The HUD bar drawn in a 640 x 480 window with the game's own pictures and font: the lives beside
// the record, and the hourglass time while the enemies stand still.
#include <set>
#include <vector>
#include "play/tests/play_fixture.h" // before AllegroGL, whose X headers define None
#include <alleggl.h>
#include "lumenta/lum_font.h"
#include "lumenta/lum_texture.h"
#include "play/frame.h"
#include "world/assets.h"

namespace {

using Frame = lum_test_frame;

class GlHud : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        LUM_REQUIRE_640_WINDOW();
        // The game's own pictures and font, loaded once; set again for each test, since other
        // tests of this program put stand-ins into the same handles.
        static GLuint lifes = 0, fruits = 0, hourglass = 0;
        static lum_font font{};
        if (!lifes) {
            std::string game = VORLAN_GAME_DIR;
            allegro_gl_use_mipmapping(TRUE); // as start-up sets it: the filters want mipmaps
            lifes = lum_load_alpha_texture((game + "/graphics/lifes.tga").c_str());
            fruits = lum_load_alpha_texture((game + "/graphics/fruits.tga").c_str());
            hourglass = lum_load_alpha_texture((game + "/graphics/hourglass.tga").c_str());
            lum_build_font(&font, lum_load_texture((game + "/fonts/normal_font.bmp").c_str()), 16);
        }
        lifes_tex = lifes;
        fruits_tex = fruits;
        hourglass_tex = hourglass;
        normal_font = &font;
        ASSERT_NE(lifes_tex, 0u);
        ASSERT_NE(hourglass_tex, 0u);
        free_play = false;
        level_finished = false;
        hourglass_timer = 0;
        fruit_left = 3;
        level_clock = 62 * 35 + 20;  // 01:02
        // Wide letters: the initials reach as far right as they ever do.
        current_record = RECORD{12, 34, "WMW", 0};
        player.lives = 0;
    }
    void TearDown() override
    {
        hourglass_timer = 0;
        free_play = false;
        ScratchDir::TearDown();
    }

    Frame draw()
    {
        glViewport(0, 0, SCREEN_W, SCREEN_H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        draw_hud();
        return lum_test_read_frame();
    }
};

bool differs(const unsigned char *a, const unsigned char *b)
{
    return lum_test_differs(a, b, 6);
}

TEST_F(GlHud, NoHeartCoversTheRecordInitialsAtAnyCountOfLives)
{
    Frame none = draw();
    // The initials' ink: yellow pixels of the last three characters of "12:34 WMW".
    std::set<std::pair<int, int>> initials;
    for (int y = 405; y < 480; y++)
        for (int x = 325 + 6 * 24; x < 640; x++) {
            const unsigned char *p = none.at(x, y);
            if (p[0] > 120 && p[1] > 120 && p[2] < 90)
                initials.insert({x, y});
        }
    ASSERT_GT(initials.size(), 200u) << "the record's initials are drawn";

    int one_heart = 0;
    for (int lives = 0; lives <= 5; lives++) {
        SCOPED_TRACE("lives " + std::to_string(lives));
        player.lives = lives;
        Frame f = draw();
        int heart = 0, covered = 0;
        std::set<int> columns;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (differs(f.at(x, y), none.at(x, y))) {
                    heart++;
                    columns.insert(x);
                    covered += initials.count({x, y}) ? 1 : 0;
                }
        EXPECT_EQ(covered, 0) << "heart pixels over the initials; initials end at "
                              << initials.rbegin()->first << ", hearts start at "
                              << (columns.empty() ? -1 : *columns.begin());
        if (lives == 1)
            one_heart = heart;
        if (lives > 0) {
            ASSERT_GT(one_heart, 40) << "a heart is drawn";
            EXPECT_NEAR(heart, lives * one_heart, lives * one_heart / 10) << "each life shows";
            // Every heart sits in its own rectangle, the k-th 20 pixels left of the one before.
            for (int k = 0; k < lives; k++) {
                bool seen = false;
                for (int x = 640 - 90 - 20 * k; x <= 640 - 5 - 20 * k; x++)
                    seen = seen || columns.count(x);
                EXPECT_TRUE(seen) << "heart " << k;
            }
            EXPECT_GT(*columns.begin(), 325 + 9 * 24 - 8) << "the row starts right of the record";
        } else {
            EXPECT_EQ(heart, 0);
        }
    }

    free_play = true;
    player.lives = 5;
    Frame free = draw();
    int changed = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            changed += differs(free.at(x, y), none.at(x, y)) ? 1 : 0;
    EXPECT_EQ(changed, 0) << "free play shows no lives";
}

TEST_F(GlHud, HourglassShowsTheSecondsLeftBetweenFruitCountAndClock)
{
    Frame none = draw();
    struct Case {
        int ticks;
        int shown;
    } cases[] = {{10 * LUM_LOGIC_RATE, 10}, {LUM_LOGIC_RATE, 1}, {1, 1}};
    std::vector<Frame> frames;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticks);
        hourglass_timer = c.ticks;
        Frame f = draw();
        int x0 = 640, x1 = -1, y0 = 480, y1 = -1, n = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                if (differs(f.at(x, y), none.at(x, y))) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                    n++;
                }
        ASSERT_GT(n, 100) << "an hourglass and its seconds";
        // Clear of the fruit count ("03" at 85, two glyphs 24 apart) and the clock at 185.
        EXPECT_GE(x0, 85 + 2 * 24);
        EXPECT_LT(x1, 185 + 2);
        EXPECT_GE(y0, 405);
        frames.push_back(f);
    }
    // "10" and "1" differ; one tick and a whole second both show "1".
    int d10 = 0, d1 = 0;
    for (int y = 405; y < 480; y++)
        for (int x = 133; x < 187; x++) {
            d10 += differs(frames[0].at(x, y), frames[1].at(x, y)) ? 1 : 0;
            d1 += differs(frames[1].at(x, y), frames[2].at(x, y)) ? 1 : 0;
        }
    EXPECT_GT(d10, 20);
    EXPECT_EQ(d1, 0);
}

} // namespace
