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
#include "menus/screens.h"
#include "play/run_start.h"
#include "world/level_file.h"
#include "world/world_start.h"
#include "world/level.h"

namespace {

// One run as fake_play_level sees it, taken after start_world and before any outcome is applied,
// so the values are those the level begins with.
struct PLAYED {
    std::string path;
    int lives;           // lives at the start of the level
    // Power the level begins with; anything but 0 would have been carried over from the level
    // before.
    float longjump;
};

// Its size right after a push is the number of the running level, so a test that plays several
// episodes clears it before each one when it counts levels or sets outcomes.
std::vector<PLAYED> played;
int end_screens = 0;
std::vector<std::string> stops; // the messages of episodes that stopped
// What the stand-in level does, by level number (1-based): a change to lives, an outcome.
struct OUTCOME {
    // Compared with the count of runs since played was last cleared, not with the number in the
    // level_N key.
    int level;
    int lives_after;     // -1: unchanged
    bool lose;
    bool quit;
};
// With no entry for a level, it ends neither lost nor quit and with its lives unchanged.
std::vector<OUTCOME> outcomes;

// Starts the world as the real run does (an empty level stands in for the file).
void fake_play_level(const RUN_START &start)
{
    // Static, so the pointer given to start_world stays valid after this function returns.
    static LEVEL_DATA empty;
    WORLD_START w;
    w.level = start.level;
    w.data = &empty;
    w.lives = start.lives;
    w.free_play = start.free_play;
    start_world(w);
    EXPECT_TRUE(start.in_episode);
    // Recorded between start_world and the outcome: later, lives would be those the level leaves
    // behind and longjump the 3.0 set below.
    played.push_back(PLAYED{start.level, player.lives, player.longjump});
    // Cleared for each level, so that a value left by an earlier run is not taken for losing this
    // one; an outcome may set it again.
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
void fake_stopped_screen(const char *message) { stops.push_back(message); }

// Turns a critical error into an exception, which GoogleTest reports as a failure of the running
// test.
void throw_critical(const char *message) { throw std::runtime_error(message); }

// Each test works in a new temporary directory as the current one, with the level run and both end
// screens replaced by the recorders above, so play_episode runs without a window and its effects
// are read from played, end_screens and stops.
class Episodes : public ::testing::Test {
protected:
    // SYSTEM_NONE starts Allegro without a display or input driver; once is enough for all the
    // tests of the suite.
    static void SetUpTestSuite() { install_allegro(SYSTEM_NONE, &errno, atexit); }

    void SetUp() override
    {
        // A writable array, because mkdtemp writes the chosen name over the X characters.
        char tmpl[] = "/tmp/vorlan-episode-XXXXXX";
        dir = mkdtemp(tmpl);
        // The levels are named relative to the episode's folder, as the game's own episodes
        // name theirs: a line may not reach outside.
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(0, chdir(dir.c_str()));
        // Copies of a real level rather than empty files, since a damaged level stops an episode.
        for (const char *n : {"one.lvl", "two.lvl", "three.lvl", "four.lvl"})
            copy(VORLAN_GAME_DIR "/levels/meadow.lvl", n);
        // A name that exists and ends like a level but is a directory, for the tests of names that
        // are not regular files.
        mkdir("folder.lvl", 0755);
        played.clear();
        outcomes.clear();
        end_screens = 0;
        stops.clear();
        game_over = false;
        user_quit = false;
        episode_play_level = fake_play_level;
        episode_end_hook = fake_end_screen;
        episode_stopped_hook = fake_stopped_screen;
        lum_critical_hook = throw_critical;
    }
    void TearDown() override
    {
        episode_play_level = play_level;
        episode_stopped_hook = episode_stopped_screen;
        lum_critical_hook = nullptr;
        // The old directory is entered again first, so the test directory is not the current one
        // when it is removed.
        EXPECT_EQ(0, chdir(cwd));
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // A failed ASSERT returns from this helper only: the failure is reported, but the calling test
    // runs on.
    static void copy(const std::string &from, const std::string &to)
    {
        std::FILE *in = std::fopen(from.c_str(), "rb");
        std::FILE *out = std::fopen(to.c_str(), "wb");
        ASSERT_TRUE(in && out) << from;
        // An int, so that EOF stays distinct from a byte of 255.
        int c;
        while ((c = std::fgetc(in)) != EOF)
            std::fputc(c, out);
        std::fclose(in);
        std::fclose(out);
    }

    // Writes an episode file; levels are given as names inside the test directory.
    std::string episode(const std::string &global, const std::vector<std::pair<int, std::string>> &levels)
    {
        // The name is fixed and relative: every call overwrites the last episode, and the expected
        // messages quote "episode.ini".
        std::string path = "episode.ini";
        FILE *f = std::fopen(path.c_str(), "w");
        // The global text goes in as it stands, so an empty one leaves the section without keys
        // and the defaults apply. Levels keep the numbers given, which lets a test leave gaps.
        std::fprintf(f, "[global]\n%s\n[levels]\n", global.c_str());
        for (const auto &l : levels)
            std::fprintf(f, "level_%d = %s\n", l.first, l.second.c_str());
        std::fclose(f);
        return path;
    }

    std::string dir;
    char cwd[4096];
};

TEST_F(Episodes, TheSampleEpisodePlaysFourShippedLevelsWithThreeLives)
{
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The sample episode names its levels relative to the game's folder, so it has to be played
    // from there.
    ASSERT_EQ(0, chdir(VORLAN_GAME_DIR));
    play_episode("episodes/sampler.ini");
    ASSERT_EQ(0, chdir(old));
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].path, "levels/meadow.lvl");
    for (const PLAYED &p : played) {
        EXPECT_EQ(p.lives, 3) << p.path;
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(p.path.rfind("levels/", 0), 0u) << "a single level of the game: " << p.path;
    }
    EXPECT_EQ(end_screens, 1);
}

TEST_F(Episodes, StartingLivesComeFromLifesAtMostFive)
{
    // Above five is cut to 5, a missing key gives 2 and below zero gives 0. The eleven-digit
    // number does not fit a 32-bit int and must still end at 5, and text without digits counts as
    // 0.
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
    // There is no level_3, so level_4 is not reached. A gap after a played level is a normal end:
    // the end screen comes and no message.
    play_episode(episode("", {{1, "one.lvl"}, {2, "two.lvl"}, {4, "four.lvl"}}).c_str());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].path, "one.lvl");
    EXPECT_EQ(played[1].path, "two.lvl");
    EXPECT_EQ(end_screens, 1);
    EXPECT_TRUE(stops.empty());
}

// A level the episode cannot use ends it with the reason in place of the end picture; so does
// an episode that never had a level to play. The game goes on either way.
TEST_F(Episodes, AnUnplayableLevelStopsTheEpisodeWithItsReason)
{
    std::string too_long(600, 'x');
    {
        std::FILE *f = std::fopen("cut.lvl", "wb");
        std::FILE *in = std::fopen("one.lvl", "rb");
        // Only the first 400 bytes of the level are kept, which makes the loader report it as cut
        // short.
        char bytes[400];
        std::size_t n = std::fread(bytes, 1, sizeof bytes, in);
        std::fwrite(bytes, 1, n, f);
        std::fclose(in);
        std::fclose(f);
    }
    // Opening a pipe for reading waits for a writer, and there is none here, so a file opened
    // before its type is checked would hang the test.
    mkfifo("pipe.lvl", 0644);
    struct {
        const char *what;
        std::vector<std::pair<int, std::string>> levels;
        // Levels played before the stop; the unusable one is not counted, as it never reaches the
        // level run.
        size_t plays;
        std::string message;
    } cases[] = {
        {"missing first level", {{1, "nowhere.lvl"}, {2, "two.lvl"}}, 0,
         "Episode level 1 \"nowhere.lvl\" not found, the episode ends here."},
        {"no levels at all", {}, 0, "Episode \"episode.ini\" has no level to play."},
        {"empty key", {{1, ""}, {2, "two.lvl"}}, 0, "Episode \"episode.ini\" has no level to play."},
        {"a directory", {{1, "one.lvl"}, {2, "folder.lvl"}, {3, "three.lvl"}}, 1,
         "Episode level level_2 (folder.lvl) is not a level file, the episode ends here."},
        {"a pipe", {{1, "pipe.lvl"}}, 0,
         "Episode level level_1 (pipe.lvl) is not a level file, the episode ends here."},
        {"a path too long", {{1, "one.lvl"}, {2, too_long}}, 1,
         "Episode level level_2 is too long a path, the episode ends here."},
        {"a damaged level", {{1, "one.lvl"}, {2, "cut.lvl"}, {3, "two.lvl"}}, 1,
         "Level file \"cut.lvl\" is cut short!"},
        {"an absolute path", {{1, "/etc/passwd"}}, 0,
         "Episode level level_1 \"/etc/passwd\" is outside the game's folders, the episode ends "
         "here."},
        {"a climb out", {{1, "one.lvl"}, {2, "../../../../../../etc/passwd"}}, 1,
         "Episode level level_2 \"../../../../../../etc/passwd\" is outside the game's folders, "
         "the episode ends here."},
        {"a climb out with backslashes", {{1, "levels\\..\\..\\x.lvl"}}, 0,
         "Episode level level_1 \"levels\\..\\..\\x.lvl\" is outside the game's folders, the "
         "episode ends here."},
    };
    for (const auto &c : cases) {
        played.clear();
        stops.clear();
        end_screens = 0;
        game_over = true; // left over from an earlier run: no reason to hide the end
        play_episode(episode("", c.levels).c_str());
        EXPECT_EQ(played.size(), c.plays) << c.what;
        EXPECT_EQ(end_screens, 0) << c.what;
        ASSERT_EQ(stops.size(), 1u) << c.what;
        EXPECT_EQ(stops[0], c.message) << c.what;
    }
}

TEST_F(Episodes, LevelPathsTakeBackslashesAndAnyCaseAndAMissingOneIsLogged)
{
    // The log lines are read back through lum_the_log once a console is registered.
    lum_console log_console(640, 480, 0, nullptr);
    lum_register_console(&log_console);
    std::string path = "episode.ini";
    mkdir("pack", 0755);
    for (const char *n : {"one.lvl", "two.lvl", "four.lvl"})
        copy(n, std::string("pack/") + n);
    FILE *f = std::fopen(path.c_str(), "w");
    // The separator of the original episode files, and names in other letter cases.
    std::fprintf(f, "[levels]\nlevel_1 = pack\\ONE.LVL\nlevel_2 = pack/Two.Lvl\n"
                    "level_3 = pack\\nowhere.lvl\nlevel_4 = pack/four.lvl\n");
    std::fclose(f);
    play_episode(path.c_str());
    ASSERT_EQ(played.size(), 2u);
    // Found case-blind under the player's data folder, the working directory here.
    EXPECT_EQ(played[0].path, "./pack/one.lvl");
    EXPECT_EQ(played[1].path, "./pack/two.lvl");
    // The tail is the newest line, so the message about the missing level must be the last one
    // logged.
    std::string logged = lum_the_log && lum_the_log->tail ? lum_the_log->tail->text : "";
    EXPECT_EQ(logged, "Episode level 3 \"pack\\nowhere.lvl\" not found, the episode ends here.");
    // The console is local to the test, so its registration ends before it goes out of scope.
    lum_registered = nullptr;
}

// A level line naming the episode file itself or a directory ends the episode with a log line;
// an episode file that is not text (bytes that hang Allegro's reader) is refused, the game goes on.
TEST_F(Episodes, HostileEpisodesEndOrAreRefusedWithALogLine)
{
    lum_console console(640, 480, 0, nullptr);
    lum_register_console(&console);
    // Searches the whole log from its head, because this test plays several episodes and the line
    // wanted need not be the last.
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
        std::string path = "dropped.ini";
        FILE *f = std::fopen(path.c_str(), "wb");
        std::fputs(bytes, f);
        std::fclose(f);
        play_episode(path.c_str()); // would loop for ever inside Allegro
        EXPECT_TRUE(played.empty());
        EXPECT_EQ(end_screens, 0);
        EXPECT_TRUE(logged("Episode \"dropped.ini\" refused (not valid UTF-8 text)."));
        ASSERT_FALSE(stops.empty()) << "said on screen too";
        // stops is not cleared in this test and also holds the earlier episodes' messages, so the
        // newest is compared.
        EXPECT_EQ(stops.back(), "Episode \"dropped.ini\" refused (not valid UTF-8 text).");
    }
    lum_registered = nullptr;
}

TEST_F(Episodes, LosingOrQuittingEndsWithoutTheEndScreen)
{
    // Level 2 is lost in the first case and quit in the second, with lives untouched; the third
    // level listed must not start.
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
    // Level 1 starts with 2 lives and leaves 5, level 2 starts with 5 and leaves 1, and level 3
    // starts with 1.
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

TEST_F(Episodes, AMissingEpisodeFileIsSaidAndTheGameGoesOn)
{
    // A directory gets the same message as a file that does not exist.
    for (const std::string &name : {std::string("gone.ini"), std::string("folder.lvl")}) {
        stops.clear();
        play_episode(name.c_str());
        ASSERT_EQ(stops.size(), 1u) << name;
        EXPECT_EQ(stops[0], "Unable to find episode \"" + name + "\"!");
    }
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(end_screens, 0);
}

TEST_F(Episodes, TheListSaysWhichEpisodesCannotBePlayed)
{
    // Null means playable; otherwise the result is a phrase without a subject, to follow the
    // episode's name.
    EXPECT_EQ(episode_file_problem(episode("", {{1, "one.lvl"}}).c_str()), nullptr);
    EXPECT_STREQ(episode_file_problem(episode("", {}).c_str()), "has no level to play");
    std::FILE *f = std::fopen("dropped.ini", "wb");
    std::fputs("\xFF\x9D\x9D\x9D", f);
    std::fclose(f);
    EXPECT_STREQ(episode_file_problem("dropped.ini"), "is refused (not valid UTF-8 text)");
    // Here a directory gets a reason of its own, unlike in play_episode, which says it cannot find
    // it.
    EXPECT_STREQ(episode_file_problem("folder.lvl"), "is refused (not a regular file)");
}

} // namespace
