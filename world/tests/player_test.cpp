// The player's movement figures, jumping, falling out of the world, dying and respawning.
#include "world/tests/world_fixture.h"

namespace {

// The tests drive one global player through update_player, one call per tick, and read its fields
// back. Each starts on a full floor in layer 0, whose top is at height 1.0, with the player
// standing at its middle. Tests that need a hole or a single block clear the map first.
class Player : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        floor_at(0);
        place_player(5.5f, 5.5f, 1.0f);
    }

    // Highest feet height reached by a jump of the given power from the floor.
    static float jump_peak(float power)
    {
        // Works on the shared player from where it stands, so a second call relies on the first
        // having landed. A refused jump leaves vz at 0 and returns the starting height; the 200
        // ticks bound a jump that never ends.
        jump_player(&player, power, false);
        float peak = player.z;
        for (int i = 0; i < 200 && player.vz != 0.0f; i++) {
            update_player(&player);
            if (player.z > peak)
                peak = player.z;
        }
        return peak;
    }
};

} // namespace

TEST_F(Player, StandingStaysExactlyOnTheBlockTop)
{
    // The top of layer k is at k + 1, so the feet belong at 1, 5 and 9. The comparison is exact:
    // any drift over 500 ticks fails.
    for (int k : {0, 4, 8}) {
        floor_at(k);
        place_player(5.5f, 5.5f, k + 1.0f);
        for (int i = 0; i < 500; i++) {
            update_player(&player);
            ASSERT_EQ(k + 1.0f, player.z) << "layer " << k << " tick " << i;
            ASSERT_EQ(0.0f, player.vz);
        }
    }
}

TEST_F(Player, HoldingUpSettlesAtFullSpeedLessFriction)
{
    player.heading = 90.0f;
    place_player(0.5f, 5.5f, 1.0f, 90.0f);
    // Each tick adds 0.04 and loses 0.02 to friction. From rest, tick 9 reaches 0.16 + 0.04 = 0.20
    // and ends at 0.18; tick 10 is capped at 0.20 and ends at 0.18 again.
    for (int i = 0; i < 10; i++) {
        accelerate_player(&player, 0.04f);
        update_player(&player);
    }
    EXPECT_NEAR(0.18f, player.speed, 1e-6);
    // Reversing decays toward 0 by the friction, like forward speed.
    player.speed = -0.2f;
    update_player(&player);
    EXPECT_NEAR(-0.18f, player.speed, 1e-6);
    accelerate_player(&player, 1.5f);
    EXPECT_EQ(0.2f, player.speed) << "a bump only sets full speed";
}

TEST_F(Player, JumpHeights)
{
    EXPECT_NEAR(1.0f + 2.47f, jump_peak(0.4f), 1e-4);
    EXPECT_EQ(1.0f, player.z) << "lands back on the floor";
    player.longjump = 5.0f;
    EXPECT_NEAR(1.0f + 5.7f, jump_peak(0.4f), 1e-4);
    EXPECT_GT(player.longjump, 0.0f);
    EXPECT_LT(player.longjump, 5.0f) << "counts down while used";
}

TEST_F(Player, JumpOnlyFromAStandstillAndWhileAlive)
{
    jump_player(&player, 0.4f, true);
    update_player(&player);
    float vz = player.vz;
    jump_player(&player, 0.4f, true); // in the air: nothing
    EXPECT_EQ(vz, player.vz);
    place_player(5.5f, 5.5f, 1.0f);
    // With vz cleared the standstill rule is met, so only being dead can refuse this jump.
    player.vz = 0;
    player.alive = 0;
    jump_player(&player, 0.4f, true);
    EXPECT_EQ(0.0f, player.vz);
}

TEST_F(Player, HeadBumpStopsTheRise)
{
    // Without this block the same jump peaks at 3.47, so a peak under 3.0 shows that the ceiling
    // ended it.
    set_map_cell(5, 5, 3, 2, 1); // ceiling block over the player, its bottom at 3.0
    jump_player(&player, 0.4f, false);
    float peak = 0;
    for (int i = 0; i < 100; i++) {
        update_player(&player);
        peak = player.z > peak ? player.z : peak;
    }
    EXPECT_LT(peak, 3.0f);
    EXPECT_EQ(1.0f, player.z);
}

TEST_F(Player, FallBelowOneKillsOnceAndRespawnsWithTheWorldReset)
{
    clear_map();
    set_map_cell(5, 5, 0, 1, 1);
    // This also sets the respawn point. The direct writes to x and heading further down leave it
    // alone, which is why 5.5 and 45 come back at the end.
    place_player(5.5f, 5.5f, 1.0f, 45.0f);
    add_enemy(nullptr, 0, 2.5f, 2.5f, 1.0f, 90.0f, 0.1f, 0.01f);
    enemy_starts[0] = {2.5f, 2.5f, 1.0f, 90.0f};
    // Moved away from its recorded start, so that the respawn has something to restore.
    enemies[0].x = 7.0f;
    enemies[0].heading = 270.0f;
    add_poison(3, 3, 1);
    hourglass_timer = 100;

    player.x = 6.5f; // off the single block
    player.heading = 10.0f;
    int deaths = 0, ticks = 0;
    while (player.alive && ticks < 100) {
        update_player(&player);
        ticks++;
    }
    ASSERT_FALSE(player.alive);
    EXPECT_EQ(1, player.lives);
    EXPECT_EQ(60, player.death_timer);
    EXPECT_TRUE(explosions[0].alive);
    EXPECT_EQ(5.0f, explosions[0].life);
    // The wait is as long as death_timer, so the respawn falls on the last of these ticks.
    // Counting changes from alive to dead shows that lying below 1.0 does not kill again.
    for (int i = 0; i < 60; i++) {
        bool was_alive = player.alive;
        update_player(&player);
        if (was_alive && !player.alive)
            deaths++;
        if (i == 19) {
            EXPECT_TRUE(explosions[1].alive) << "second blast 20 ticks after the first";
            EXPECT_EQ(4.0f, explosions[1].life);
        }
    }
    EXPECT_EQ(0, deaths);
    EXPECT_TRUE(player.alive);
    EXPECT_EQ(1, player.lives);
    EXPECT_EQ(1.0f, player.z);
    EXPECT_EQ(5.5f, player.x);
    EXPECT_EQ(45.0f, player.heading);
    EXPECT_EQ(1.0f, player.scale);
    EXPECT_EQ(2.5f, enemies[0].x);
    EXPECT_EQ(90.0f, enemies[0].heading);
    EXPECT_FALSE(poison[0].alive);
    EXPECT_GT(hourglass_timer, 0) << "a respawn keeps the hourglass";
}

TEST_F(Player, LivesGameOverAndFreePlay)
{
    struct CASE {
        bool free;
        int lives;
        int lives_after;
        bool over;
    } cases[] = {{false, 2, 1, false}, {false, 0, -1, true}, {true, 0, 0, false}, {true, 5, 5, false}};
    // Zero lives is still playable: the game ends when a death takes the count to -1. Free play
    // takes no life, even at 0.
    clear_map();
    set_map_cell(5, 5, 0, 1, 1); // the respawn point stands on the only block
    for (const CASE &c : cases) {
        SCOPED_TRACE(testing::Message() << "free " << c.free << " lives " << c.lives);
        free_play = c.free;
        game_over = false;
        reset_player(&player);
        player.lives = c.lives;
        place_player(5.5f, 5.5f, 1.0f);
        player.x = 2.5f;
        player.z = 0.5f; // below 1.0 and off the block: the first tick kills
        update_player(&player);
        EXPECT_FALSE(player.alive);
        EXPECT_EQ(c.lives_after, player.lives);
        EXPECT_EQ(c.over, game_over);
        // Outlasts the 60 tick wait and leaves some ticks standing on the block, where no further
        // life may be lost.
        for (int i = 0; i < 70; i++)
            update_player(&player);
        EXPECT_EQ(!c.over, player.alive != 0) << "no respawn after game over";
        EXPECT_EQ(c.lives_after, player.lives);
    }
}

TEST_F(Player, OffTheSquareEveryBlockVanishes)
{
    place_player(9.9f, 5.5f, 1.0f, 90.0f);
    player.speed = 0.2f;
    // Without friction the speed lasts, and the player crosses the border at 10.0 from 9.9. The
    // floor then stops holding him and he falls to his death.
    player.friction = 0;
    int ticks = 0;
    while (player.alive && ticks < 200) {
        update_player(&player);
        ticks++;
    }
    EXPECT_FALSE(player.alive);
    EXPECT_GT(player.x, 10.0f);
    EXPECT_EQ(1, player.lives);
    EXPECT_EQ(1, map_solid(5, 5, 0)) << "with the player dead the real cell answers again";
}
