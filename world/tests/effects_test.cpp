// Effect pools: explosion lifetimes and the ring, particles bouncing and fading, poison.
#include "world/tests/world_fixture.h"

#include <cmath>
#include <cstring>

namespace {

class Effects : public WorldTest {};

int ticks_alive(const EXPLOSION &e)
{
    int n = 0;
    while (e.alive && n < 1000) {
        update_explosions();
        n++;
    }
    return n;
}

} // namespace

TEST_F(Effects, ExplosionLifetimes)
{
    add_explosion(1, 1, 1, 0.3f, 2.0f, 0, 1, 0);
    EXPECT_EQ(20, ticks_alive(explosions[0])) << "goodie puff";
    clear_explosions();
    add_explosion(1, 1, 1, 0.4f, 5.0f, 1, 1, 1);
    EXPECT_EQ(50, ticks_alive(explosions[0])) << "death blast";
}

TEST_F(Effects, TenthExplosionReplacesTheFirst)
{
    for (int i = 0; i < 10; i++)
        add_explosion(static_cast<float>(i), 0, 0, 0.4f, 5.0f, 1, 1, 1);
    EXPECT_EQ(9.0f, explosions[0].x);
    EXPECT_EQ(1.0f, explosions[1].x);
    EXPECT_FALSE(explosions[MAX_EXPLOSIONS - 1].alive);
    for (const EXPLOSION &e : explosions)
        for (int i = 0; i < 3; i++) {
            if (!e.alive)
                continue;
            EXPECT_GE(e.dir_x[i], -0.25f);
            EXPECT_LE(e.dir_z[i], 0.25f);
        }
}

TEST_F(Effects, ParticleFadesToSevenOnItsLastDrawnTick)
{
    int slot = add_particle(0, 1.0f, 255, 255, 255, 5, 5, 5, 0, 0, 0, 40, false);
    EXPECT_EQ(255, particle_alpha(&particles[slot]));
    int last_alpha = -1, last_age = -1;
    while (particles[slot].alive) {
        last_alpha = particle_alpha(&particles[slot]);
        last_age = particles[slot].age;
        update_particles();
    }
    EXPECT_EQ(39, last_age);
    EXPECT_EQ(7, last_alpha);
}

TEST_F(Effects, ParticlesBounceOffBlocks)
{
    set_map_cell(5, 5, 2, 1, 1);
    place_player(1.5f, 1.5f, 1.0f); // alive and on the square: blocks are solid
    int slot = add_particle(0, 1, 0, 0, 0, 5.5f, 5.5f, 3.1f, 0, 0, -0.2f, 100, false);
    update_particles();
    EXPECT_EQ(3.1f, particles[slot].z);
    EXPECT_NEAR(0.15f, particles[slot].vz, 1e-6) << "back up with three quarters of the speed";
    update_particles();
    EXPECT_NEAR(3.25f, particles[slot].z, 1e-6) << "no gravity: keeps its speed";

    slot = add_particle(0, 1, 0, 0, 0, 4.9f, 5.5f, 2.5f, 0.2f, 0, 0, 100, true);
    update_particles();
    EXPECT_EQ(4.9f, particles[slot].x);
    EXPECT_NEAR(-0.15f, particles[slot].vx, 1e-6);
    EXPECT_NEAR(-0.03f, particles[slot].vz, 1e-6) << "gravity";

    // Far outside the world a particle finds nothing to hit and is never removed for it.
    slot = add_particle(0, 1, 0, 0, 0, -50, 3e9f, 5, 0, 0, 0, 100, true);
    update_particles();
    EXPECT_TRUE(particles[slot].alive);
}

namespace {

// A particle's step as the rule says it: the spin, the age, gravity, then each axis in turn
// moved unless the block it would enter (by map_solid, for the truncated coordinates) is solid.
struct PLAIN_PARTICLE {
    float x, y, z, vx, vy, vz, angle;
    int age, lifetime;
    unsigned char alive, gravity;
};

PLAIN_PARTICLE plain_copy(const PARTICLE &p)
{
    return {p.x, p.y, p.z, p.vx, p.vy, p.vz, p.angle, p.age, p.lifetime, p.alive, p.gravity};
}

int plain_cell(float v, float top) { return v > -1.0f && v < top ? static_cast<int>(v) : -1; }

bool plain_solid(float x, float y, float z)
{
    return map_solid(plain_cell(x, 10.0f), plain_cell(y, 10.0f), plain_cell(z, 11.0f)) != 0;
}

void plain_step(PLAIN_PARTICLE &p)
{
    p.angle = lum_angle_add(p.angle, 3.0f);
    p.age += 1;
    if (p.age >= p.lifetime)
        p.alive = 0;
    if (p.gravity)
        p.vz -= 0.03f;
    float nx = p.x + p.vx, ny = p.y + p.vy, nz = p.z + p.vz;
    if (plain_solid(nx, p.y, p.z)) {
        nx = p.x;
        p.vx = -0.75f * p.vx;
    }
    if (plain_solid(nx, ny, p.z)) {
        ny = p.y;
        p.vy = -0.75f * p.vy;
    }
    if (plain_solid(nx, ny, nz)) {
        nz = p.z;
        p.vz = -0.75f * p.vz;
    }
    p.x = nx;
    p.y = ny;
    p.z = nz;
}

bool same_bits(const PLAIN_PARTICLE &a, const PLAIN_PARTICLE &b)
{
    const float fa[] = {a.x, a.y, a.z, a.vx, a.vy, a.vz, a.angle};
    const float fb[] = {b.x, b.y, b.z, b.vx, b.vy, b.vz, b.angle};
    return std::memcmp(fa, fb, sizeof fa) == 0 && a.age == b.age && a.alive == b.alive;
}

} // namespace

// However the particle step finds its blocks, it moves every particle exactly as the plain rule
// does: at cell borders, at the edges of the grid and far outside it, with NaN, with speeds
// that cross several cells, inside blocks, while the world has fallen away and after blocks
// are placed and removed under flying particles.
TEST_F(Effects, ParticlesStepAsThePlainRuleBitForBit)
{
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++)
                if ((x * 7 + y * 3 + z * 5) % 4 == 0 || z == 0)
                    set_map_cell(x, y, z, 1, 1);
    level_map[4][4][10].solid = 1; // the layer above the grid, which map_solid also reads
    place_player(1.5f, 1.5f, 1.0f);

    const float nan = std::nanf("");
    const float edges[] = {-3e9f, -1.5f, -1.0f, -0.99999994f, -0.5f, -0.0f, 0.0f, 0.99999994f,
                           1.0f, 2.5f, 4.0f, 4.9999995f, 8.9999995f, 9.0f, 9.999999f, 10.0f,
                           10.5f, 10.999999f, 11.0f, 12.0f, 3e9f, nan};
    const float speeds[] = {0.0f, -0.0f, 1e-7f, -1e-7f, 0.05f, -0.05f, 0.3f, -0.3f,
                            1.0f, -1.0f, 2.5f, -2.5f};
    const int n_edges = sizeof edges / sizeof edges[0];
    const int n_speeds = sizeof speeds / sizeof speeds[0];
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    auto coordinate = [&]() {
        return next(3) == 0 ? edges[next(n_edges)] : static_cast<float>(next(1300)) / 100.0f - 1.5f;
    };
    for (int i = 0; i < MAX_PARTICLES - 1; i++)
        add_particle(0, 1, 0, 0, 0, coordinate(), coordinate(), coordinate(),
                     speeds[next(n_speeds)], speeds[next(n_speeds)], speeds[next(n_speeds)] * 0.5f,
                     1000, next(4) != 0);
    // The spin wraps at 360 and below 0, also from angles the game never sets.
    const float angles[] = {356.5f, 357.0f, 357.00003f, 359.99997f, 360.0f, -0.0f, -2.0f, -3.5f, nan};
    for (int i = 0; i < MAX_PARTICLES; i += 5)
        particles[i].angle = angles[next(sizeof angles / sizeof angles[0])];

    PLAIN_PARTICLE plain[MAX_PARTICLES];
    for (int i = 0; i < MAX_PARTICLES; i++)
        plain[i] = plain_copy(particles[i]);
    int differing = 0;
    for (int step = 0; step < 240 && differing == 0; step++) {
        if (step == 60)
            place_player(-2.0f, 5.0f, 1.0f); // off the square: the world falls away
        if (step == 90)
            place_player(1.5f, 1.5f, 1.0f);
        if (step == 120)
            for (int i = 0; i < MAX_PARTICLES; i++)
                if (particles[i].alive && plain_cell(particles[i].x, 10) >= 0 &&
                    plain_cell(particles[i].y, 10) >= 0 && plain_cell(particles[i].z, 11) >= 0 &&
                    i % 3 == 0) {
                    // blocks appear around and under flying particles, others go
                    int x = plain_cell(particles[i].x, 10), y = plain_cell(particles[i].y, 10);
                    int z = plain_cell(particles[i].z, 11);
                    set_map_cell(x, y, z, 1, level_map[x][y][z].solid ? 0 : 1);
                }
        update_particles();
        for (int i = 0; i < MAX_PARTICLES; i++) {
            if (!plain[i].alive)
                continue;
            plain_step(plain[i]);
            if (!same_bits(plain[i], plain_copy(particles[i]))) {
                ADD_FAILURE() << "particle " << i << " differs after step " << step + 1;
                differing++;
            }
        }
    }
}

TEST_F(Effects, PuddleKillsForItsFirst200TicksWithinItsHeight)
{
    floor_at(0);
    struct CASE {
        float dz;
        bool kills;
    } cases[] = {{0.0f, true}, {0.049f, true}, {-0.049f, true}, {0.051f, false}, {-0.051f, false}, {1.0f, false}};
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.dz);
        clear_poison();
        add_poison(5.5f, 5.5f, 1.0f);
        reset_player(&player);
        place_player(5.5f + 0.39f, 5.5f, 1.0f + c.dz);
        poison_touching_player();
        EXPECT_EQ(c.kills, player.alive == 0);
    }

    clear_poison();
    add_poison(5.5f, 5.5f, 1.0f);
    int deadly = 0, gassing = 0;
    for (int tick = 0; tick < 300; tick++) {
        reset_player(&player);
        place_player(5.5f, 5.5f, 1.0f);
        poison_touching_player();
        if (!player.alive)
            deadly = tick + 1;
        int before = 0;
        for (const PARTICLE &p : particles)
            before += p.alive;
        update_poison();
        int after = 0;
        for (const PARTICLE &p : particles)
            after += p.alive;
        if (after > before)
            gassing = tick + 1;
    }
    EXPECT_EQ(201, deadly) << "deadly before each of its first 200 updates and once more at 1.0";
    EXPECT_LE(gassing, 201);
    EXPECT_FALSE(poison[0].alive) << "gone after 300 ticks";
}
