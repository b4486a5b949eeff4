// Shared set-up of the world tests: Allegro without a window, math tables, a throwing fatal
// hook, a scratch working directory and small hand-built maps.
#pragma once
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include "lumenta/tests/lum_test_support.h" // gtest before AllegroGL's X headers

#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "world/effects.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/level.h"
#include "world/player.h"
#include "world/tile_map.h"

using FATAL = lum_fatal;
inline void throwing_hook(const char *message) { lum_throw_fatal(message); }

// Allegro once per process (with the X system when there is a display, so the drawing test can
// open a GL window) and the math tables.
inline void start_allegro_once()
{
    static bool started = false;
    if (!started) {
        lum_test_allegro();
        lum_init_math();
        started = true;
    }
}

// Every test starts in a fresh scratch directory with recs/ and skip_data/, an empty world and
// a player as single-level play sets him up.
class WorldTest : public ::testing::Test {
protected:
    std::string dir;
    std::string old_dir;

    void SetUp() override
    {
        start_allegro_once();
        lum_critical_hook = throwing_hook;
        char cwd[4096];
        old_dir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        char tmpl[] = "/tmp/world-test-XXXXXX";
        dir = mkdtemp(tmpl);
        EXPECT_EQ(0, chdir(dir.c_str()));
        std::system(("mkdir -p '" + dir + "/recs' '" + dir + "/skip_data' '" + dir + "/levels'")
                        .c_str());
        std::srand(1);
        free_play = false;
        game_over = false;
        level_finished = false;
        editor_mode = false;
        tile_count = 0;
        reset_world();
        reset_player(&player);
        player.max_speed = 0.2f;
        player.friction = 0.02f;
    }

    void TearDown() override
    {
        EXPECT_EQ(0, chdir(old_dir.c_str()));
        std::system(("rm -rf '" + dir + "'").c_str());
        lum_critical_hook = nullptr;
    }

    // A floor of tile 1 over the whole 10 x 10 square at layer k.
    static void floor_at(int k)
    {
        for (int x = 0; x < 10; x++)
            for (int y = 0; y < 10; y++)
                set_map_cell(x, y, k, 1, 1);
    }

    static void place_player(float x, float y, float z, float heading = 0.0f)
    {
        player.x = player_start[0] = x;
        player.y = player_start[1] = y;
        player.z = player_start[2] = z;
        player.heading = player_start[3] = heading;
    }
};
