// Episodes: level order, lives carried over, and the end screen, with the level run stood in for.
#include <allegro.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lumenta/lum_console.h"
#include "play/play_level.h"
#include "menus/episode.h"
#include "menus/episode_hooks.h"
#include "play/run_start.h"
#include "world/level_file.h"
#include "world/world_start.h"
#include "world/level.h"

namespace {

struct PLAYED {
    std::string path;
    int lives;           // lives at the start of the level
    float longjump;
};

std::vector<PLAYED> played;
int end_screens = 0;
// What the stand-in level does, by level number (1-based): a change to lives, an outcome.
struct OUTCOME {
    int level;
    int lives_after;     // -1: unchanged
    bool lose;
    bool quit;
};
std::vector<OUTCOME> outcomes;

// Starts the world as the real run does (an empty level stands in for the file).
void fake_play_level(const RUN_START &start)
{
    static LEVEL_DATA empty;
    WORLD_START w;
    w.level = start.level;
    w.data = &empty;
    w.lives = start.lives;
    w.free_play = start.free_play;
    start_world(w);
    EXPECT_TRUE(start.in_episode);
    played.push_back(PLAYED{start.level, player.lives, player.longjump});
    game_over = false;
    for (const OUTCOME &o : outcomes) {
        if (o.level != static_cast<int>(played.size()))
            continue;
        if (o.lives_after >= 0)
            player.lives = o.lives_after;
        game_over = o.lose;
        user_quit = o.quit;
    }
    player.longjump = 3.0f; // power left over must not reach the next level
}

void fake_end_screen() { end_screens++; }

void throw_critical(const char *message) { throw std::runtime_error(message); }

class Episodes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { install_allegro(SYSTEM_NONE, &errno, atexit); }

    void SetUp() override
    {
        char tmpl[] = "/tmp/vorlan-episode-XXXXXX";
        dir = mkdtemp(tmpl);
        for (const char *n : {"one.lvl", "two.lvl", "three.lvl", "four.lvl"})
            touch(dir + "/" + n);
        mkdir((dir + "/folder.lvl").c_str(), 0755);
        played.clear();
        outcomes.clear();
        end_screens = 0;
        game_over = false;
        user_quit = false;
        episode_play_level = fake_play_level;
        episode_end_hook = fake_end_screen;
        lum_critical_hook = throw_critical;
    }
    void TearDown() override
    {
        episode_play_level = play_level;
        lum_critical_hook = nullptr;
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    static void touch(const std::string &path)
    {
        FILE *f = std::fopen(path.c_str(), "w");
        if (f)
            std::fclose(f);
    }

    // Writes an episode file; levels are given as names inside the test directory.
    std::string episode(const std::string &global, const std::vector<std::pair<int, std::string>> &levels)
    {
        std::string path = dir + "/episode.ini";
        FILE *f = std::fopen(path.c_str(), "w");
        std::fprintf(f, "[global]\n%s\n[levels]\n", global.c_str());
        for (const auto &l : levels)
            std::fprintf(f, "level_%d = %s\n", l.first,
                         l.second.empty() ? "" : (dir + "/" + l.second).c_str());
        std::fclose(f);
        return path;
    }

    std::string dir;
};

TEST_F(Episodes, TheSampleEpisodePlaysFourShippedLevelsWithThreeLives)
{
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(0, chdir(VORLAN_GAME_DIR));
    play_episode("episodes/sampler.ini");
    ASSERT_EQ(0, chdir(old));
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].path, "levels/meadow.lvl");
    for (const PLAYED &p : played) {
        EXPECT_EQ(p.lives, 3) << p.path;
        EXPECT_EQ(p.path.rfind("levels/", 0), 0u) << "a single level of the game: " << p.path;
    }
    EXPECT_EQ(end_screens, 1);
}

TEST_F(Episodes, StartingLivesComeFromLifesAtMostFive)
{
    struct { const char *global; int lives; } cases[] = {
        {"lifes = 9", 5}, {"", 2}, {"lifes = 0", 0}, {"lifes = 3", 3},
        {"lifes = -4", 0}, {"lifes = 99999999999", 5}, {"lifes = many", 0},
    };
    for (const auto &c : cases) {
        played.clear();
        play_episode(episode(c.global, {{1, "one.lvl"}}).c_str());
        ASSERT_EQ(played.size(), 1u) << c.global;
        EXPECT_EQ(played[0].lives, c.lives) << c.global;
    }
}

TEST_F(Episodes, LevelsArePlayedInOrderUntilTheFirstGap)
{
    play_episode(episode("", {{1, "one.lvl"}, {2, "two.lvl"}, {4, "four.lvl"}}).c_str());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].path, dir + "/one.lvl");
    EXPECT_EQ(played[1].path, dir + "/two.lvl");
    EXPECT_EQ(end_screens, 1);
}

TEST_F(Episodes, AnUnplayableLevelEndsTheEpisodeAsComplete)
{
    std::string too_long(600, 'x');
    struct { const char *what; std::vector<std::pair<int, std::string>> levels; size_t plays; } cases[] = {
        {"missing first level", {{1, "nowhere.lvl"}, {2, "two.lvl"}}, 0},
        {"no levels at all", {}, 0},
        {"empty key", {{1, ""}, {2, "two.lvl"}}, 0},
        {"a directory", {{1, "one.lvl"}, {2, "folder.lvl"}, {3, "three.lvl"}}, 1},
        {"a path too long", {{1, "one.lvl"}, {2, too_long}}, 1},
    };
    for (const auto &c : cases) {
        played.clear();
        end_screens = 0;
        game_over = true; // left over from an earlier run: no reason to hide the end
        play_episode(episode("", c.levels).c_str());
        EXPECT_EQ(played.size(), c.plays) << c.what;
        EXPECT_EQ(end_screens, 1) << c.what;
    }
}

TEST_F(Episodes, LevelPathsTakeBackslashesAndAnyCaseAndAMissingOneIsLogged)
{
    lum_console log_console(640, 480, 0, nullptr);
    lum_register_console(&log_console);
    std::string path = dir + "/episode.ini";
    FILE *f = std::fopen(path.c_str(), "w");
    // The separator of the original episode files, and names in other letter cases.
    std::fprintf(f, "[levels]\nlevel_1 = %s\\ONE.LVL\nlevel_2 = %s/Two.Lvl\n"
                    "level_3 = %s\\nowhere.lvl\nlevel_4 = %s/four.lvl\n",
                 dir.c_str(), dir.c_str(), dir.c_str(), dir.c_str());
    std::fclose(f);
    play_episode(path.c_str());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].path, dir + "/one.lvl");
    EXPECT_EQ(played[1].path, dir + "/two.lvl");
    std::string logged = lum_the_log && lum_the_log->tail ? lum_the_log->tail->text : "";
    EXPECT_EQ(logged, "Episode level 3 \"" + dir + "\\nowhere.lvl\" not found, the episode ends here.");
    lum_registered = nullptr;
}

// A level line naming the episode file itself or a directory ends the episode with a log line;
// an episode file that is not text (bytes that hang Allegro's reader) is refused, the game goes on.
TEST_F(Episodes, HostileEpisodesEndOrAreRefusedWithALogLine)
{
    lum_console console(640, 480, 0, nullptr);
    lum_register_console(&console);
    auto logged = [](const std::string &text) {
        for (const lum_console_line *e = lum_the_log->head; e; e = e->link)
            if (text == e->text)
                return true;
        return false;
    };
    play_episode(episode("", {{1, "one.lvl"}, {2, "episode.ini"}, {3, "two.lvl"}}).c_str());
    EXPECT_EQ(played.size(), 1u);
    EXPECT_TRUE(logged("Episode level level_2 names the episode file itself, the episode ends here."));
    played.clear();
    play_episode(episode("", {{1, "folder.lvl"}}).c_str());
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(logged("Episode level level_1 (folder.lvl) is not a level file, the episode ends here."));

    for (const char *bytes : {"\xFF\x9D\x9D\x9D\x9D\x9D\x9D\x9D", "\xFD\x80\x80\x80\x80\x80"}) {
        played.clear();
        end_screens = 0;
        std::string path = dir + "/dropped.ini";
        FILE *f = std::fopen(path.c_str(), "wb");
        std::fputs(bytes, f);
        std::fclose(f);
        play_episode(path.c_str()); // would loop for ever inside Allegro
        EXPECT_TRUE(played.empty());
        EXPECT_EQ(end_screens, 0);
        EXPECT_TRUE(logged("Episode \"dropped.ini\" refused (not valid UTF-8 text)."));
    }
    lum_registered = nullptr;
}

TEST_F(Episodes, LosingOrQuittingEndsWithoutTheEndScreen)
{
    struct { OUTCOME outcome; } cases[] = {{{2, -1, true, false}}, {{2, -1, false, true}}};
    for (const auto &c : cases) {
        played.clear();
        end_screens = 0;
        outcomes = {c.outcome};
        play_episode(episode("", {{1, "one.lvl"}, {2, "two.lvl"}, {3, "three.lvl"}}).c_str());
        EXPECT_EQ(played.size(), 2u);
        EXPECT_EQ(end_screens, 0);
    }
    // A quit is forgotten when the next episode starts.
    outcomes.clear();
    played.clear();
    play_episode(episode("", {{1, "one.lvl"}}).c_str());
    EXPECT_FALSE(user_quit);
    EXPECT_EQ(end_screens, 1);
}

TEST_F(Episodes, LivesCarryIntoTheNextLevelAndTheRestStartsAfresh)
{
    outcomes = {{1, 5, false, false}, {2, 1, false, false}};
    play_episode(episode("lifes = 2", {{1, "one.lvl"}, {2, "two.lvl"}, {3, "three.lvl"}}).c_str());
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].lives, 2);
    EXPECT_EQ(played[1].lives, 5);
    EXPECT_EQ(played[2].lives, 1);
    EXPECT_FLOAT_EQ(played[1].longjump, 0.0f);
    EXPECT_FLOAT_EQ(player.max_speed, 0.2f);
    EXPECT_FLOAT_EQ(player.friction, 0.02f);
}

TEST_F(Episodes, AMissingEpisodeFileEndsTheProgram)
{
    std::string missing = dir + "/gone.ini";
    for (const std::string &path : {missing, dir + "/folder.lvl"}) {
        try {
            play_episode(path.c_str());
            FAIL() << "no error for " << path;
        } catch (const std::runtime_error &e) {
            std::string name = path.substr(path.rfind('/') + 1);
            EXPECT_EQ(std::string(e.what()), "Unable to find episode \"" + name + "\"!");
        }
    }
    EXPECT_TRUE(played.empty());
}

} // namespace
