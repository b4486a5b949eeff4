// The logic step gives the same results, bit for bit, however it is made faster: a run of the
// worst-case level with every effect pool kept full ends in the same tables as it always has.
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <allegro.h>
#include "benchmark/logic_bench.h"
#include "lumenta/lum_math.h"
#include "world/effects.h"
#include "world/enemies.h"
#include "world/level.h"

namespace {

const char *worst_level = VORLAN_BINARY_DIR "/bench/worst_case.lvl";

void start()
{
    static bool started = false;
    if (!started) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        lum_init_math();
        started = true;
    }
    bench_start_level(worst_level);
}

TEST(LogicBench, FullPoolsStayFullAndTheLevelIsTheWorstCase)
{
    start();
    bench_fill_pools();
    int parts = 0, blasts = 0, puddles = 0, foes = 0, fruit = 0;
    for (const PARTICLE &p : particles) parts += p.alive;
    for (const EXPLOSION &e : explosions) blasts += e.alive;
    for (const POISON &p : poison) puddles += p.alive;
    for (const ENEMY &e : enemies) foes += e.alive;
    for (const GOODIE &g : goodies) fruit += g.alive;
    EXPECT_EQ(parts, BENCH_PARTICLES);
    EXPECT_EQ(blasts, BENCH_EXPLOSIONS);
    EXPECT_EQ(puddles, BENCH_PUDDLES);
    EXPECT_EQ(foes, 15);
    EXPECT_EQ(fruit, 29);
    int blocks = 0;
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++)
                blocks += level_map[x][y][z].solid ? 1 : 0;
    EXPECT_EQ(blocks, 500);
}

// The checksums were taken from the logic as it was before any speed work (the full-pools one
// again once the scene kept its puddles off a player who now respawns at his start); a change
// of outcome anywhere in the step (a particle bouncing off a different face, one random number
// more or less) changes them.
TEST(LogicBench, StepsGiveTheSameTablesBitForBit)
{
    struct CASE { bool full; int steps; unsigned long long checksum; };
    const CASE cases[] = {
        {true, 300, 0x422f36953f09c79bull},
        {false, 300, 0xd25be3bd3151493eull},
    };
    for (const CASE &c : cases) {
        start();
        int dead_steps = 0;
        for (int i = 0; i < c.steps; i++) {
            if (c.full)
                bench_fill_pools();
            bench_logic_step();
            dead_steps += player.alive ? 0 : 1;
        }
        // The scene measures a living player's step: one dying would skip most of its work.
        EXPECT_EQ(dead_steps, 0) << "full pools " << c.full;
        unsigned long long sum = bench_world_checksum();
        EXPECT_EQ(sum, c.checksum) << std::hex << "full pools " << c.full << ": 0x" << sum;
    }
}

} // namespace
