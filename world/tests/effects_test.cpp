// Effect pools: explosion lifetimes and the ring, particles bouncing and fading, poison.
#include "world/tests/world_fixture.h"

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
