// The benchmark's logic fixture: a level run with every effect pool kept full.
#include "benchmark/logic_bench.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lumenta/game_state.h"
#include "play/play_level.h"
#include "play/run_start.h"
#include "world/assets.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/game_random.h"
#include "world/level.h"
#include "world/player.h"

void bench_start_level(const char *path, bool window)
{
    RUN_START start;
    start.level = path;
    start.purpose = RUN_BENCHMARK;
    start.window = window;
    start.seed = 1;
    start_run(start);
    // The pools are filled from the runtime's generator, outside the steps.
    std::srand(1);
}

namespace {

float spread(int range) { return static_cast<float>(std::rand() % range) / 100.0f; }

template <class T, int N> int alive_in(const T (&pool)[N])
{
    int n = 0;
    for (const T &e : pool)
        n += e.alive ? 1 : 0;
    return n;
}

} // namespace

void bench_fill_pools()
{
    // A new effect may land on a live slot of the ring, so count again after each one.
    while (alive_in(particles) < BENCH_PARTICLES) {
        float vx = (spread(21) - 0.1f), vy = (spread(21) - 0.1f), vz = spread(31);
        add_particle(static_cast<int>(particle_tex), 0.3f, 255, 200, 100, 0.5f + spread(900),
                     0.5f + spread(900), 1.0f + spread(800), vx, vy, vz, 40 + std::rand() % 60,
                     true);
    }
    while (alive_in(explosions) < BENCH_EXPLOSIONS)
        add_explosion(1.0f + spread(800), 1.0f + spread(800), 1.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f);
    // Puddles keep off the player: the scene measures a living player's step, and one standing
    // in poison would die and skip most of it.
    while (alive_in(poison) < BENCH_PUDDLES) {
        float x = 0.5f + spread(900), y = 0.5f + spread(900);
        if (std::fabs(x - player.x) < 1.5f && std::fabs(y - player.y) < 1.5f)
            continue;
        add_poison(x, y, 1.0f);
    }
}

extern "C" void bench_logic_step()
{
    play_step();
}

namespace {

struct HASH {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void *p, std::size_t n)
    {
        const unsigned char *b = static_cast<const unsigned char *>(p);
        for (std::size_t i = 0; i < n; i++) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T> void add(const T &v) { bytes(&v, sizeof v); }
};

} // namespace

std::uint64_t bench_world_checksum()
{
    // Field by field: padding between fields holds nothing of the world.
    HASH h;
    for (const PARTICLE &p : particles) {
        h.add(p.x), h.add(p.y), h.add(p.z), h.add(p.vx), h.add(p.vy), h.add(p.vz);
        h.add(p.angle), h.add(p.age), h.add(p.alive), h.add(p.lifetime);
    }
    for (const EXPLOSION &e : explosions)
        h.add(e.size), h.add(e.life), h.add(e.angle), h.add(e.part_angle), h.add(e.alive);
    for (const POISON &p : poison)
        h.add(p.x), h.add(p.y), h.add(p.strength), h.add(p.size), h.add(p.alive);
    for (const ENEMY &e : enemies) {
        h.add(e.x), h.add(e.y), h.add(e.z), h.add(e.heading), h.add(e.vz), h.add(e.speed);
        h.add(e.alive), h.add(e.jump_counter);
    }
    for (const GOODIE &g : goodies)
        h.add(g.angle), h.add(g.alive);
    h.add(player.x), h.add(player.y), h.add(player.z), h.add(player.heading), h.add(player.vz);
    h.add(player.speed), h.add(player.alive), h.add(player.lives), h.add(player.death_timer);
    h.add(fruit_left);
    h.add(game_random_state());
    return h.h;
}
