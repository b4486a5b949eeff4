// The level check: the jump figures it measures, its verdict on tiny hand-made levels, and the
// first level of each built-in episode played to its end through the real level run.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <allegro.h>
#include <gtest/gtest.h>

#include "world/level_reach.h"
#include "play/run_start.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_platform.h"
#include "play/play_level.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world/player.h"
#include "world/tile_map.h"

namespace {

struct fatal_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void throw_fatal(const char *message)
{
    throw fatal_error(message);
}

void start_allegro()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    lum_init_math();
    lum_critical_hook = throw_fatal;
}

TEST(JumpFigures, MeasuredFromThePlayerCode)
{
    start_allegro();
    const JUMP_FIGURES &jump = jump_figures(0), &longjump = jump_figures(1);
    EXPECT_NEAR(jump.settled_speed, 0.18f, 1e-5f);
    // 0.37 + 0.34 + ... + 0.01: two block layers and a little.
    EXPECT_NEAR(jump.rise, 2.47f, 1e-3f);
    EXPECT_EQ(jump.climb, 2);
    EXPECT_NEAR(longjump.rise, 5.7f, 1e-3f);
    EXPECT_EQ(longjump.climb, 5);

    // Back at take-off height after 25 ticks, 39 with long jump; at 0.18 a tick that is the
    // distance a level may ask the player to clear, with a run-up.
    EXPECT_EQ(jump.air_ticks, 25);
    EXPECT_EQ(longjump.air_ticks, 39);
    EXPECT_NEAR(jump_reach(jump, 0, true), 25 * 0.18f, 0.01f);
    EXPECT_NEAR(jump_reach(longjump, 0, true), 39 * 0.18f, 0.01f);

    // From a standing start the player still gathers speed in the air, but gets less far; a
    // landing higher up is reached sooner, one lower down later.
    EXPECT_LT(jump_reach(jump, 0, false), jump_reach(jump, 0, true) - 0.5f);
    EXPECT_GT(jump_reach(jump, 0, false), 3.0f);
    EXPECT_LT(jump_reach(jump, 2, true), jump_reach(jump, 1, true));
    EXPECT_LT(jump_reach(jump, 0, true), jump_reach(jump, -3, true));
    EXPECT_LT(jump_reach(jump, 3, true), 0.0f) << "three layers up is out of reach";
    EXPECT_GT(jump_reach(longjump, 5, false), 0.0f);
}

// A tiny level: ten rows of column heights (top row y = 9, as the level text draws it; '.' no
// block, '1'-'9' that many blocks stacked from layer 0), extra single blocks, start and things.
struct TINY_LEVEL {
    const char *name;
    std::vector<std::string> rows;
    std::vector<std::vector<int>> blocks; // x, y, z
    float start[4];
    std::vector<std::vector<float>> goodies; // kind, x, y, z
    std::vector<std::vector<float>> enemies; // kind, x, y, z, heading
    const char *expected;                    // part of the first problem, or "" for none
};

void build(const TINY_LEVEL &t)
{
    clear_map();
    clear_goodies();
    clear_enemies();
    for (int row = 0; row < 10; row++)
        for (int x = 0; x < 10; x++) {
            char c = t.rows[row][x];
            int h = c == '.' ? 0 : c - '0';
            for (int z = 0; z < h; z++)
                set_map_cell(x, 9 - row, z, 1, 1);
        }
    for (const auto &b : t.blocks)
        set_map_cell(b[0], b[1], b[2], 1, 1);
    for (const auto &g : t.goodies)
        add_goodie(static_cast<int>(g[0]), g[1], g[2], g[3]);
    for (const auto &e : t.enemies) {
        int kind = static_cast<int>(e[0]);
        add_enemy(nullptr, kind, e[1], e[2], e[3], e[4], kind == 1 ? 0.04f : 0.1f, 0.01f);
    }
    player = PLAYER{};
    player.x = t.start[0];
    player.y = t.start[1];
    player.z = t.start[2];
    player.heading = t.start[3];
}

// The world as built, read back through the level file's own encoding, for the check.
LEVEL_DATA level_of_world()
{
    static unsigned char stream[LEVEL_MAX_STREAM];
    long size = build_level_stream(stream, sizeof stream);
    LEVEL_DATA level;
    const char *problem = parse_level_stream(stream, size, &level);
    EXPECT_EQ(problem, nullptr) << problem;
    return level;
}

const std::string FLOOR = "1111111111";
const std::string NONE = "..........";

std::vector<std::string> rows_with(int y, const std::string &row, const std::string &rest)
{
    std::vector<std::string> rows(10, rest);
    rows[9 - y] = row;
    return rows;
}

TEST(LevelCheck, VerdictOnTinyLevels)
{
    start_allegro();
    const float APPLE = 0, PAD = 4;
    const std::vector<std::string> floor(10, FLOOR);
    std::vector<std::vector<int>> low_roof; // layer 2 over the whole of x 0 to 4
    for (int x = 0; x < 5; x++)
        for (int y = 0; y < 10; y++)
            low_roof.push_back({x, y, 2});
    const TINY_LEVEL cases[] = {
        {"fruit on the floor", floor, {}, {1.5f, 1.5f, 1, 0}, {{APPLE, 8.5f, 8.5f, 1.5f}}, {}, ""},
        {"two layers up is one jump", rows_with(5, "1111133333", FLOOR), {}, {1.5f, 5.5f, 1, 90},
         {{APPLE, 8.5f, 5.5f, 3.5f}}, {}, ""},
        {"three layers up is too high", rows_with(5, "1111144444", FLOOR), {}, {1.5f, 5.5f, 1, 90},
         {{APPLE, 8.5f, 5.5f, 4.5f}}, {}, "apple cannot be reached"},
        {"a low roof over the take-off stops the climb",
         std::vector<std::string>(10, "1111133333"), low_roof, {4.5f, 5.5f, 1, 90},
         {{APPLE, 8.5f, 5.5f, 3.5f}}, {}, "apple cannot be reached"},
        {"four blocks of gap after a run-up", rows_with(5, "1111....11", NONE), {},
         {0.5f, 5.5f, 1, 90}, {{APPLE, 9.5f, 5.5f, 1.5f}}, {}, ""},
        {"five blocks of gap is too far", rows_with(5, "1111.....1", NONE), {},
         {0.5f, 5.5f, 1, 90}, {{APPLE, 9.5f, 5.5f, 1.5f}}, {}, "apple cannot be reached"},
        {"four blocks of gap from a lone pillar", rows_with(5, "...1....11", NONE), {},
         {3.5f, 5.5f, 1, 90}, {{APPLE, 9.5f, 5.5f, 1.5f}}, {}, "apple cannot be reached"},
        {"a wall in the flight path", rows_with(5, "1111.5..11", NONE), {},
         {0.5f, 5.5f, 1, 90}, {{APPLE, 9.5f, 5.5f, 1.5f}}, {}, "apple cannot be reached"},
        {"five layers up after the pad", rows_with(5, "1111111116", FLOOR), {},
         {1.5f, 5.5f, 1, 90}, {{PAD, 3.5f, 5.5f, 1.5f}, {APPLE, 9.5f, 5.5f, 6.5f}}, {}, ""},
        {"five layers up without the pad", rows_with(5, "1111111116", FLOOR), {},
         {1.5f, 5.5f, 1, 90}, {{APPLE, 9.5f, 5.5f, 6.5f}}, {}, "apple cannot be reached"},
        {"a fruit floating a jump above the floor", floor, {}, {1.5f, 1.5f, 1, 0},
         {{APPLE, 5.5f, 5.5f, 3.3f}}, {}, ""},
        {"a fruit floating out of jumping reach", floor, {}, {1.5f, 1.5f, 1, 0},
         {{APPLE, 5.5f, 5.5f, 4.2f}}, {}, "apple cannot be reached"},
        {"start inside a block", floor, {}, {1.5f, 1.5f, 0.5f, 0}, {{APPLE, 8.5f, 8.5f, 1.5f}},
         {}, "start is outside the world"},
        {"start in the wall", rows_with(1, "1311111111", FLOOR), {}, {1.5f, 1.5f, 2, 0},
         {{APPLE, 8.5f, 8.5f, 1.5f}}, {}, "start is inside a block"},
        {"start in the air", floor, {}, {1.5f, 1.5f, 2.5f, 0}, {{APPLE, 8.5f, 8.5f, 1.5f}}, {},
         "start is not on solid ground"},
        {"start over the void", rows_with(1, "1.11111111", FLOOR), {}, {1.5f, 1.5f, 1, 0},
         {{APPLE, 8.5f, 8.5f, 1.5f}}, {}, "start is not on solid ground"},
        {"a walker pacing a ledge", rows_with(5, "1122221111", FLOOR), {}, {1.5f, 1.5f, 1, 0},
         {{APPLE, 8.5f, 8.5f, 1.5f}}, {{0, 3.5f, 5.5f, 2, 90}}, ""},
        {"a walker on a lone pillar", rows_with(5, "1112111111", FLOOR), {}, {1.5f, 1.5f, 1, 0},
         {{APPLE, 8.5f, 8.5f, 1.5f}}, {{0, 3.5f, 5.5f, 2, 90}}, "walker can never move"},
        {"a hopper in the air", floor, {}, {1.5f, 1.5f, 1, 0}, {{APPLE, 8.5f, 8.5f, 1.5f}},
         {{2, 5.5f, 5.5f, 4, 90}}, "hopper can never move"},
        {"a poison dropper in a wall", rows_with(5, "1113111111", FLOOR), {}, {1.5f, 1.5f, 1, 0},
         {{APPLE, 8.5f, 8.5f, 1.5f}}, {{1, 3.5f, 5.5f, 1, 90}}, "poison dropper stands inside"},
        {"a goodie inside a block", rows_with(5, "1113111111", FLOOR), {}, {1.5f, 1.5f, 1, 0},
         {{APPLE, 8.5f, 8.5f, 1.5f}, {5, 3.5f, 5.5f, 1.5f}}, {}, "hourglass sits inside"},
        {"no fruit at all", floor, {}, {1.5f, 1.5f, 1, 0}, {{PAD, 3.5f, 5.5f, 1.5f}}, {},
         "holds no fruit"},
        // A pit with walls three blocks high: dropping in from the wall top is easy, getting out
        // is not, and the fruit outside is then lost.
        {"a pit the player cannot leave",
         {"1111111111", "1111111111", "1111111111", "1114441111", "1114141111", "1114441111",
          "1111111111", "1111111111", "1111111111", "1111111111"},
         {}, {3.5f, 5.5f, 4, 90}, {{APPLE, 4.5f, 5.5f, 1.5f}, {APPLE, 8.5f, 8.5f, 1.5f}}, {},
         "a trap"},
    };
    for (const TINY_LEVEL &t : cases) {
        SCOPED_TRACE(t.name);
        build(t);
        std::vector<LEVEL_PROBLEM> problems = check_level(level_of_world());
        // The editor's marks come from the same search: a fruit the check finds out of reach,
        // or any fruit behind a start that does not stand, is marked; nothing else is.
        const std::string expected = t.expected;
        std::vector<int> marked = unreachable_fruit(level_of_world());
        if (expected.find("cannot be reached") != std::string::npos ||
            expected.find("start is") != std::string::npos) {
            EXPECT_FALSE(marked.empty());
        } else if (expected != "a trap") {
            EXPECT_TRUE(marked.empty()) << "fruit " << marked[0] << " marked";
        }
        if (!*t.expected) {
            for (const LEVEL_PROBLEM &p : problems)
                ADD_FAILURE() << problem_text(p);
            continue;
        }
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].what.find(t.expected), std::string::npos)
            << problem_text(problems[0]);
    }
}

TEST(LevelCheck, NamesTheCellOfTheFruitOutOfReach)
{
    start_allegro();
    TINY_LEVEL t = {"", rows_with(5, "1111144444", FLOOR), {}, {1.5f, 5.5f, 1, 90},
                    {{0, 2.5f, 2.5f, 1.5f}, {1, 8.5f, 5.5f, 4.5f}}, {}, ""};
    build(t);
    std::vector<LEVEL_PROBLEM> problems = check_level(level_of_world());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problem_text(problems[0]),
              "cell (8, 5, 4): banana cannot be reached from the start by driving, falling and "
              "jumping");
    // The check borrows the world but leaves it as it found it.
    EXPECT_EQ(player.x, 1.5f);
    EXPECT_EQ(fruit_left, 2);

    // The editor's search names the banana by its place in the level's goodies; the extra life
    // and the hourglass are no fruit and never marked.
    add_goodie(3, 1.5f, 1.5f, 1.5f);
    add_goodie(5, 1.5f, 2.5f, 1.5f);
    LEVEL_DATA level = level_of_world();
    ASSERT_EQ(level.goodie_count, 4);
    EXPECT_EQ(unreachable_fruit(level), std::vector<int>{1});
    level.goodies[1].z = 1.5f; // down on the floor beside the start's row
    level.goodies[1].x = 3.5f;
    EXPECT_EQ(unreachable_fruit(level), std::vector<int>{});
    EXPECT_EQ(player.x, 1.5f);
}

// The level files of an episode, in order, from its configuration file.
std::vector<std::string> episode_levels(const std::string &episode)
{
    std::vector<std::string> levels;
    std::ifstream in(std::string(VORLAN_GAME_DIR) + "/episodes/default_episodes/" + episode);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("level_", 0) == 0 && line.find('=') != std::string::npos) {
            std::string path = line.substr(line.find('=') + 1);
            while (!path.empty() && (path.back() == '\r' || path.back() == ' '))
                path.pop_back();
            path.erase(0, path.find_first_not_of(' '));
            levels.push_back(path);
        }
    return levels;
}

// Keys held for a number of logic steps.
struct KEY_SPAN {
    const char *keys; // U up, D down, L left, R right, J jump
    int steps;
};

class FirstLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_allegro();
        old_dir = std::filesystem::current_path();
        char tmpl[] = "/tmp/vorlan-levelcheck-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
        std::filesystem::create_directories("recs");
        std::filesystem::create_directories("skip_data");
        lum_clear_keyboard();
    }
    void TearDown() override
    {
        lum_clear_keyboard();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }

    // Plays the level from get-ready with the key script; returns the steps it took to finish,
    // or -1 when the script ran out first.
    int play(const std::string &path, const std::vector<KEY_SPAN> &script)
    {
        RUN_START start;
        start.level = path.c_str();
        start_run(start);
        for (const ENEMY &e : enemies)
            EXPECT_FALSE(e.alive) << "a scripted route only holds in a level without enemies";
        key[KEY_ENTER] = 1;
        play_step();
        key[KEY_ENTER] = 0;
        int steps = 0;
        for (const KEY_SPAN &span : script)
            for (int i = 0; i < span.steps; i++) {
                std::string k = span.keys;
                key[KEY_UP] = k.find('U') != std::string::npos;
                key[KEY_DOWN] = k.find('D') != std::string::npos;
                key[KEY_LEFT] = k.find('L') != std::string::npos;
                key[KEY_RIGHT] = k.find('R') != std::string::npos;
                key[KEY_SPACE] = k.find('J') != std::string::npos;
                play_step();
                steps++;
                if (level_finished) {
                    lum_clear_keyboard();
                    return steps;
                }
                EXPECT_TRUE(player.alive) << "lost a life at step " << steps << " at ("
                                          << player.x << ", " << player.y << ", " << player.z
                                          << ")";
                if (!player.alive)
                    return -1;
            }
        lum_clear_keyboard();
        return -1;
    }

    std::filesystem::path old_dir, dir;
};

TEST_F(FirstLevels, FirstLevelOfTheFirstEpisodeNeedsOnlyTheUpKey)
{
    std::vector<std::string> levels = episode_levels("default.ini");
    ASSERT_FALSE(levels.empty());
    int steps = play(std::string(VORLAN_GAME_DIR) + "/" + levels[0], {{"U", LUM_LOGIC_RATE * 30}});
    EXPECT_GT(steps, 0) << levels[0] << " was not finished by holding Up";
}

TEST_F(FirstLevels, FirstLevelOfTheSecondEpisodeFinishesWithItsRoute)
{
    std::vector<std::string> levels = episode_levels("default2.ini");
    ASSERT_FALSE(levels.empty());
    ASSERT_EQ(std::filesystem::path(levels[0]).filename(), "e2_01_ledges.lvl");
    // East along the ledge, stop and turn north, jump the step, turn west on the landing, jump
    // the gap, turn south, drop two layers, stop, turn east and jump to the island.
    const std::vector<KEY_SPAN> route = {
        {"U", 47}, {"D", 3}, {"", 1}, {"L", 16}, {"LU", 2}, {"U", 25}, {"RU", 1}, {"U", 4},
        {"LUJ", 1}, {"U", 10}, {"LU", 7}, {"LD", 1}, {"LU", 1}, {"LD", 1}, {"LU", 2}, {"LD", 2},
        {"L", 20}, {"LU", 2}, {"U", 3}, {"D", 2}, {"", 1}, {"R", 23}, {"RU", 2}, {"U", 9},
        {"", 1}, {"LD", 2}, {"L", 4}, {"LU", 2}, {"U", 6}, {"LU", 1}, {"J", 1}, {"RU", 2},
        {"U", 11}, {"D", 1}, {"RD", 1}, {"D", 1}, {"", 9}, {"U", 1}, {"L", 5}, {"LU", 2},
        {"U", 11}, {"D", 3}, {"U", 1}, {"L", 7}, {"LU", 1}, {"U", 5}, {"LU", 1}, {"U", 7},
        {"RU", 1}, {"U", 1}, {"LD", 2}, {"LU", 2}, {"U", 6}, {"LU", 1}, {"D", 2}, {"U", 1},
        {"D", 1}, {"", 3}, {"U", 1}, {"L", 7}, {"LU", 2}, {"U", 1}, {"UJ", 1}, {"LU", 9},
        {"U", 2}, {"LU", 1}, {"U", 3}, {"D", 3}, {"", 7}, {"U", 1}, {"L", 4}, {"LU", 2}, {"U", 9},
        {"D", 1},
    };
    int steps = play(std::string(VORLAN_GAME_DIR) + "/" + levels[0], route);
    EXPECT_GT(steps, 0) << levels[0] << " was not finished along its route";
}

} // namespace
