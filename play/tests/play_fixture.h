// Shared set-up of the level-run tests: Allegro without a window, a scratch working directory,
// fatal errors turned into exceptions, and a small hand-built level.
#pragma once
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include "lumenta/tests/lum_test_support.h" // gtest before AllegroGL's X headers
#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_platform.h"
#include "lumenta/game_state.h"
#include "play/play_level.h"
#include "play/records.h"
#include "play/run_start.h"
#include "play/timers.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/level.h"
#include "world/player.h"
#include "world/tile_map.h"

using fatal_error = lum_fatal;
inline void throw_fatal(const char *message) { lum_throw_fatal(message); }

// Allegro once per process (with the X system when there is a display, so a test may open a
// GL window) and the math tables. Logic never needs more than the key array.
inline void start_allegro()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    lum_test_allegro();
    lum_init_math();
}

inline std::string last_log_line()
{
    if (!lum_the_log || !lum_the_log->tail)
        return "";
    return lum_the_log->tail->text;
}

// Runs each test in a fresh directory with the folders the game writes into.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_allegro();
        lum_critical_hook = throw_fatal;
        old_dir = std::filesystem::current_path();
        char tmpl[] = "/tmp/vorlan-play-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
        std::filesystem::create_directories("recs");
        std::filesystem::create_directories("skip_data");
        std::filesystem::create_directories("levels");
        lum_clear_keyboard();
    }
    void TearDown() override
    {
        lum_clear_keyboard();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
        lum_critical_hook = nullptr;
    }
    std::filesystem::path old_dir, dir;
};

// A level run on a 10 x 10 floor with the player standing in the middle and two apples far
// away in opposite corners, so nothing is collected by accident.
class LevelRun : public ScratchDir {
protected:
    void SetUp() override
    {
        ScratchDir::SetUp();
        if (!console) {
            console = new lum_console(640, 480, 0, nullptr);
            lum_register_console(console);
        }
        console->open = false;
        free_play = false;
        game_over = false;
        level_finished = false;
        user_quit = false;
        camera_mode = 0;
        camera_follow = false;

        make_level("levels/test.lvl");
        reset_player(&player);
        player.max_speed = 0.2f;
        player.friction = 0.02f;
    }

    static void make_level(const char *path)
    {
        reset_world();
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                set_map_cell(x, y, 0, 1, 1);
        add_goodie(0, 0.5f, 0.5f, 1.5f);
        add_goodie(0, 9.5f, 9.5f, 1.5f);
        player = PLAYER{};
        player.x = 5.5f;
        player.y = 5.5f;
        player.z = 1.0f;
        player.heading = 0.0f;
        save_level(path);
    }

    void start(const char *path = "levels/test.lvl", int lives = SINGLE_LEVEL_LIVES)
    {
        RUN_START s;
        s.level = path;
        s.lives = lives;
        start_run(s);
    }

    // One logic step with the given keys held for it; the keys are released afterwards.
    bool step_with(std::initializer_list<int> keys)
    {
        for (int k : keys)
            key[k] = 1;
        bool exit = play_step();
        for (int k : keys)
            key[k] = 0;
        return exit;
    }

    // Leaves the get-ready state.
    void begin_play()
    {
        step_with({KEY_ENTER});
        ASSERT_FALSE(get_ready);
    }
};
