// Enemies: pacing ledges, the world's borders, the hourglass, poison and touching the player.
#include "world/tests/world_fixture.h"
#include "lumenta/game_state.h"

namespace {

// Drives enemies tick by tick over small hand-made maps and checks where they go, when they stop
// and what they leave behind. Ground comes from set_map_cell or floor_at, and enemies take slots
// in the order they are added, so the tests address them by index. A normal tick is
// accelerate_enemies followed by move_enemies: the first supplies the speed, the second takes
// friction off it and makes the step. The tests read results straight from the shared enemy,
// poison and player state.
class Enemies : public WorldTest {
protected:
    // Runs the play loop's enemy part for n ticks and records the x range visited.
    void walk(int n, float *min_x, float *max_x, int slot = 0)
    {
        *min_x = *max_x = enemies[slot].x;
        // Both ends start at the enemy's own x, so one that never moves reports that same value
        // twice.
        for (int i = 0; i < n; i++) {
            accelerate_enemies();
            move_enemies();
            if (enemies[slot].x < *min_x)
                *min_x = enemies[slot].x;
            if (enemies[slot].x > *max_x)
                *max_x = enemies[slot].x;
        }
    }
};

} // namespace

TEST_F(Enemies, PaceAOneBlockLedge)
{
    for (int x = 3; x <= 6; x++) // ledge x 3..6 at layer 4, nothing around it
        set_map_cell(x, 5, 4, 1, 1);
    // The ledge blocks fill layer 4, so their top, where the enemy stands, is z 5.0. Cells 3 to 6
    // cover x from 3.0 up to 7.0.
    add_enemy(nullptr, 0, 4.5f, 5.5f, 5.0f, 90.0f, 0.1f, 0.01f);
    float lo, hi;
    walk(600, &lo, &hi);
    EXPECT_GT(lo, 3.0f);
    EXPECT_LT(lo, 3.2f) << "walks to the west end";
    EXPECT_LT(hi, 7.0f);
    EXPECT_GT(hi, 6.8f) << "and to the east end";
    EXPECT_EQ(5.5f, enemies[0].y);
    EXPECT_EQ(5.0f, enemies[0].z);
}

TEST_F(Enemies, NeverStepOntoTheBorderOrOffIt)
{
    floor_at(0);
    struct CASE {
        float x, heading;
    } cases[] = {{9.5f, 90.0f}, {0.5f, 270.0f}};
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.heading);
        clear_enemies();
        add_enemy(nullptr, 0, c.x, 5.5f, 1.0f, c.heading, 0.1f, 0.01f);
        for (int i = 0; i < 400; i++) {
            accelerate_enemies();
            move_enemies();
            ASSERT_GT(enemies[0].x, 0.0f);
            ASSERT_LT(enemies[0].x, 10.0f);
        }
    }
    // Walking straight at x = 10.0 exactly: the ground step refuses it (cells at 10 are empty).
    clear_enemies();
    add_enemy(nullptr, 0, 9.9f, 5.5f, 1.0f, 90.0f, 0.1f, 0.01f);
    enemies[0].speed = 0.11f; // after friction one step of exactly 0.1
    // No accelerate_enemies here, since it would replace the speed set by hand. The step from 9.9
    // would end in cell 10, so x stays and the heading turns from 90 to 270.
    move_enemies();
    EXPECT_EQ(9.9f, enemies[0].x);
    EXPECT_EQ(270.0f, enemies[0].heading);
}

TEST_F(Enemies, WithoutGroundNeverMove)
{
    add_enemy(nullptr, 0, 5.5f, 5.5f, 0.5f, 90.0f, 0.1f, 0.01f);
    float lo, hi;
    walk(100, &lo, &hi);
    EXPECT_EQ(5.5f, lo);
    EXPECT_EQ(5.5f, hi);
}

TEST_F(Enemies, FreezeUnderTheHourglassForExactlyItsTicks)
{
    floor_at(0);
    place_player(1.5f, 1.5f, 1.0f);
    add_enemy(nullptr, 0, 5.5f, 5.5f, 1.0f, 90.0f, 0.1f, 0.01f);
    hourglass_timer = 350;
    int frozen = 0;
    // Ends at the first tick that moves the enemy, the 351st, so the distance checked below is a
    // single step: 0.1 less 0.01 friction. The limit of 400 only stops a freeze that never ends.
    for (int i = 0; i < 400 && enemies[0].x == 5.5f; i++) {
        accelerate_enemies();
        move_enemies();
        update_player(&player);
        if (enemies[0].x == 5.5f)
            frozen++;
    }
    EXPECT_EQ(350, frozen);
    EXPECT_NEAR(0.1f - 0.01f, enemies[0].x - 5.5f, 1e-5) << "full speed at once";
    EXPECT_EQ(0, hourglass_timer);
}

TEST_F(Enemies, PoisonerDropsPuddlesOthersDoNot)
{
    floor_at(0);
    add_enemy(nullptr, 0, 2.5f, 2.5f, 1.0f, 0.0f, 0.1f, 0.01f);
    add_enemy(nullptr, 2, 2.5f, 7.5f, 1.0f, 0.0f, 0.1f, 0.01f);
    for (int i = 0; i < 3000; i++) {
        accelerate_enemies();
        move_enemies();
    }
    for (const POISON &p : poison)
        EXPECT_FALSE(p.alive);

    // Takes slot 2, as the two enemies above stay in play. They left no puddle in 3000 ticks, so
    // new ones are put down to this enemy.
    add_enemy(nullptr, 1, 5.5f, 5.5f, 1.0f, 90.0f, 0.04f, 0.01f);
    int drops = 0;
    for (int i = 0; i < 3000; i++) {
        int before = 0, after = 0;
        for (const POISON &p : poison)
            before += p.alive;
        accelerate_enemies();
        move_enemies();
        for (const POISON &p : poison)
            after += p.alive;
        if (after > before) {
            drops++;
            EXPECT_EQ(1.0f, enemies[2].z);
        }
    }
    // 3000 / 151 is about 20 drops; the bounds are wide because the count varies.
    EXPECT_GT(drops, 5); // about one in 151 ticks
    EXPECT_LT(drops, 60);
}

TEST_F(Enemies, HopperHopsOnceASecondAndLandsOnItsBase)
{
    floor_at(0);
    add_enemy(nullptr, 2, 5.5f, 5.5f, 1.0f, 0.0f, 0.1f, 0.01f);
    float peak = 0;
    int hops = 0;
    for (int i = 0; i < LUM_LOGIC_RATE * 4; i++) {
        float before = enemies[0].vz;
        move_enemies();
        if (enemies[0].vz == 0.3f && before != 0.3f)
            hops++;
        peak = enemies[0].z > peak ? enemies[0].z : peak;
        ASSERT_GE(enemies[0].z, 1.0f);
    }
    EXPECT_EQ(4, hops);
    // A launch at 0.3 that loses 0.03 before each rise climbs 0.27 + 0.24 + ... + 0.03 = 1.35.
    EXPECT_NEAR(1.0f + 1.35f, peak, 1e-4);
}

TEST_F(Enemies, TouchingThePlayerCountsTheLowestSlot)
{
    place_player(5.0f, 5.0f, 1.0f);
    add_enemy(nullptr, 0, 9.0f, 9.0f, 1.0f, 0, 0, 0);
    add_enemy(nullptr, 0, 5.5f, 5.0f, 1.0f, 0, 0, 0);
    add_enemy(nullptr, 0, 5.0f, 5.3f, 1.0f, 0, 0, 0);
    // Slot 2 is nearer, 0.3 away against 0.5, yet slot 1 is returned: order decides, not distance.
    EXPECT_EQ(1, enemy_touching_player());
    enemies[1].x = 5.61f; // just beyond 0.6 is not touching
    EXPECT_EQ(2, enemy_touching_player());
    player.alive = 0;
    EXPECT_EQ(-1, enemy_touching_player());
}
