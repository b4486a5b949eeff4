// A run's one start: every way into a level leaves the same state as a fresh start of it.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include "play/tests/play_fixture.h"
#include "play/replay.h"
#include "play/replay_run.h"
#include "play/run_start.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/goodies.h"
#include "world/kinds.h"

namespace {

// Everything a run's start sets, by name, so that a difference says which field drifted.
using STATE = std::vector<std::pair<std::string, double>>;

// Flattens the globals a run touches into one ordered list, turning flags into 0 or 1 and floats
// into doubles without loss. expect_same compares by position, so the order of the adds must not
// depend on the state.
STATE snapshot()
{
    STATE s;
    auto add = [&s](const char *name, double v) { s.emplace_back(name, v); };
    add("player.x", player.x), add("player.y", player.y), add("player.z", player.z);
    add("player.heading", player.heading), add("player.speed", player.speed);
    add("player.vz", player.vz), add("player.prev_vz", player.prev_vz);
    add("player.longjump", player.longjump), add("player.glow_angle", player.glow_angle);
    add("player.max_speed", player.max_speed), add("player.friction", player.friction);
    add("player.lives", player.lives), add("player.alive", player.alive);
    add("player.death_timer", player.death_timer), add("player.scale", player.scale);
    add("player.model", player.model != nullptr);
    // These four entries share one name, so with() applied to "player_start" would change all four
    // of them.
    for (int i = 0; i < 4; ++i)
        add("player_start", player_start[i]);
    add("free_play", free_play), add("editor_mode", editor_mode), add("game_over", game_over);
    add("level_finished", level_finished), add("get_ready", get_ready);
    add("quit_prompt", quit_prompt), add("user_quit", user_quit);
    add("record_entry", record_entry), add("skip_available", skip_available);
    add("timer_paused", timer_paused), add("level_clock", level_clock);
    add("game_ticks", game_ticks);
    add("hourglass_timer", hourglass_timer), add("fruit_left", fruit_left);
    add("camera_mode", camera_mode), add("camera_follow", camera_follow);
    add("camera_offset.x", camera_offset.x), add("camera_offset.y", camera_offset.y);
    add("camera_offset.z", camera_offset.z), add("camera_pitch", camera_pitch);
    add("camera_turn", camera_turn), add("camera_fov", camera_fov);
    // A pointer is recorded as set or not set. Which function the hook points to is not compared.
    add("finish hook", level_finish_hook != nullptr);
    add("skip marker", finish_writes_skip_marker), add("watching", replay_watching());
    // Each living enemy adds three entries, so the length of the list depends on the state: the
    // corridor's one walker gives three, and a second living enemy would make it six.
    for (const ENEMY &e : enemies)
        if (e.alive)
            add("enemy x", e.x), add("enemy y", e.y), add("enemy heading", e.heading);
    // Pools are compared by their number of living entries. The puddle and the explosion that
    // mess_up adds would each show here as one too many if a start left them in place.
    int parts = 0, blasts = 0, puddles = 0, foes = 0, fruit = 0;
    for (const PARTICLE &p : particles) parts += p.alive;
    for (const EXPLOSION &e : explosions) blasts += e.alive;
    for (const POISON &p : poison) puddles += p.alive;
    for (const ENEMY &e : enemies) foes += e.alive;
    for (const GOODIE &g : goodies) fruit += g.alive;
    add("particles", parts), add("explosions", blasts), add("puddles", puddles);
    add("enemies", foes), add("goodies", fruit);
    return s;
}

// Each test gets the corridor as a level file, so start_run can load it by name whatever the
// globals hold by then. The helpers disturb those globals, describe a plain start, or play a run
// through to its end.
class RunStart : public LevelRun {
protected:
    // A corridor: two fruit straight ahead, taken by holding Up; a walker far to the side.
    void SetUp() override
    {
        LevelRun::SetUp();
        reset_world();
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                set_map_cell(x, y, 0, 1, 1);
        player = PLAYER{};
        player.x = 5.5f;
        player.y = 8.5f;
        player.z = 1.0f;
        // Both fruit share the player's x of 5.5 and lie 2 and 5 cells ahead of his y of 8.5, so
        // holding Up alone reaches them.
        add_goodie(GOODIE_APPLE, 5.5f, 6.5f, 1.5f);
        add_goodie(GOODIE_BANANA, 5.5f, 3.5f, 1.5f);
        add_enemy(nullptr, ENEMY_WALKER, 1.5f, 1.5f, 1.0f, 90.0f, 0.05f, 0.01f);
        // The level is written from the globals set above, so this must come last. The path is the
        // one single() names.
        save_level("levels/corridor.lvl");
    }

    // What an earlier run, the editor or a watched replay may leave behind.
    static void mess_up()
    {
        // The values are chosen to differ from the level's own, such as 1.25 against a start at
        // 5.5, 8.5, so a field the start fails to set shows up in the comparison.
        player.x = player.y = 1.25f;
        player.speed = 0.15f;
        player.longjump = 3.0f;
        player.lives = 0;
        player.alive = 0;
        player.death_timer = 9;
        free_play = true;
        editor_mode = true;
        game_over = true;
        level_finished = true;
        quit_prompt = true;
        user_quit = true;
        record_entry = true;
        timer_paused = true;
        level_clock = 7 * 35;
        hourglass_timer = 40;
        camera_mode = CAMERA_FREE;
        camera_follow = true;
        camera_pitch = 321.0f;
        camera_turn = 180.0f;
        camera_fov = 30.0f;
        add_poison(2.5f, 2.5f, 1.0f);
        add_explosion(3.0f, 3.0f, 1.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f);
    }

    // The plain start from which the other entries are made: each takes a copy and changes only
    // the fields that define it.
    static RUN_START single()
    {
        RUN_START s;
        s.level = "levels/corridor.lvl";
        return s;
    }

public:
    // Public because the lambdas in the table call it through a RunStart pointer, which protected
    // access from the derived test class would not allow.
    bool step(std::initializer_list<int> keys) { return step_with(keys); }

    // Plays the corridor to its end by holding Up; the run's best replay is then on disk.
    void finish_a_run()
    {
        start_run(single());
        begin_play();
        // The limit of 400 steps turns a run that never finishes into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 400 && !level_finished; ++i)
            step_with({KEY_UP});
        ASSERT_TRUE(level_finished);
        // The three letters go in one per step, after which the record entry must be closed.
        for (int k : {KEY_A, KEY_B, KEY_C})
            step_with({k});
        ASSERT_FALSE(record_entry);
    }
};

// The fresh state with one field as the entry rightly sets it.
STATE with(STATE s, const char *name, double value)
{
    // Changes every field of that name, and nothing if the name is absent, so a misspelt name
    // leaves the fresh value expected. The state is passed by value, so the caller's copy stays as
    // it was.
    for (auto &f : s)
        if (f.first == name)
            f.second = value;
    return s;
}

void expect_same(const STATE &got, const STATE &want, const std::string &entry)
{
    // Stops here on unequal lengths, since the loop below indexes both lists with one counter.
    ASSERT_EQ(got.size(), want.size());
    // EXPECT lets the loop go on, so one failure lists all the fields that drifted. The comparison
    // is exact, with no tolerance.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].second, want[i].second) << entry << ": " << got[i].first;
}

TEST_F(RunStart, EveryEntryPointLeavesTheStateOfAFreshStart)
{
    // Taken before any step, with the banner still up, so the entries below must also end at that
    // point unless their expected state says otherwise.
    start_run(single());
    const STATE fresh = snapshot();

    struct ENTRY {
        const char *name;
        // A plain function pointer, so the lambdas can capture nothing and reach the fixture
        // through t. It returns void because the ASSERT macros need that.
        void (*enter)(RunStart *t);
        STATE (*expected)(STATE fresh);  // the fields the entry rightly sets otherwise
    };
    auto same = [](STATE s) { return s; };
    const ENTRY entries[] = {
        {"single level after a messy run", [](RunStart *) { mess_up(); start_run(single()); },
         same},
        {"episode level with three lives",
         [](RunStart *) {
             // Lives are 0 and free_play is true at this point. Only the lives may differ from the
             // fresh state afterwards, so free_play must be back to false.
             mess_up();
             RUN_START s = single();
             s.lives = 3;
             s.in_episode = true;
             start_run(s);
         },
         [](STATE s) { return with(s, "player.lives", 3); }},
        {"free play",
         [](RunStart *) {
             mess_up();
             RUN_START s = single();
             s.free_play = true;
             start_run(s);
         },
         [](STATE s) { return with(s, "free_play", 1); }},
        {"editor test-play",
         [](RunStart *) {
             mess_up();
             RUN_START s = single();
             // mess_up set editor_mode, yet the expected state keeps its fresh value: a test-play
             // differs only in having no finish hook and no skip marker.
             s.purpose = RUN_EDITOR_TEST;
             start_run(s);
         },
         [](STATE s) { return with(with(s, "finish hook", 0), "skip marker", 0); }},
        {"verifying, then a player's run",
         [](RunStart *) {
             mess_up();
             static unsigned char keys[50];
             static REPLAY sim;
             // The simulation runs between the mess and the start, so whatever it leaves in the
             // globals has to be cleared as well.
             simulate_run("levels/corridor.lvl", 7, 0, true, keys, 50, &sim);
             start_run(single());
         },
         same},
        {"watching from the banner with R, then back to play",
         [](RunStart *t) {
             // Puts a replay on disk first, so that R has something to play at the banner.
             t->finish_a_run();
             start_run(single());
             ASSERT_TRUE(get_ready);
             t->step({KEY_R});
             ASSERT_TRUE(replay_watching());
             // No keys are given: the recorded ones drive the run to its end.
             for (int i = 0; i < 400 && !level_finished; ++i)
                 t->step({});
             ASSERT_TRUE(level_finished) << "the watched run reaches its end";
             // Enter leaves the replay, and the snapshot follows without another start_run, so the
             // return to play must itself restore the fresh state.
             t->step({KEY_ENTER});
             ASSERT_FALSE(replay_watching());
         },
         // The run finished before watching earned the skip.
         [](STATE s) { return with(s, "skip_available", 1); }},
        {"watching from the banner, as the watched run starts",
         [](RunStart *t) {
             // Relies on the replay that the entry before it left on disk, so it has to stay after
             // that one in the table.
             start_run(single());
             t->step({KEY_R});
             ASSERT_TRUE(replay_watching());
         },
         // A watched run waits for nothing and earns nothing.
         [](STATE s) {
             s = with(s, "get_ready", 0);
             s = with(s, "finish hook", 0);
             s = with(s, "skip marker", 0);
             return with(s, "watching", 1);
         }},
    };
    // The entries share one process and one directory and run in table order, each beginning from
    // what the last one left.
    for (const ENTRY &e : entries) {
        e.enter(this);
        expect_same(snapshot(), e.expected(fresh), e.name);
    }
}

// The benchmark's scenes measure a living player standing where the level puts him.
TEST_F(RunStart, ABenchmarkRunStartsAtTheLevelsStartPastTheBanner)
{
    // Leaves the player dead with no lives, which is what gives the check on player.alive below
    // its meaning.
    mess_up();
    RUN_START s = single();
    s.purpose = RUN_BENCHMARK;
    s.window = false;
    s.seed = 1;
    start_run(s);
    // No begin_play is called here: the start itself must have passed the banner.
    EXPECT_FALSE(get_ready);
    EXPECT_TRUE(player.alive);
    EXPECT_FLOAT_EQ(player_start[0], 5.5f);
    EXPECT_FLOAT_EQ(player_start[1], 8.5f);
    EXPECT_EQ(level_finish_hook, nullptr);
    EXPECT_FALSE(finish_writes_skip_marker);
}

} // namespace
