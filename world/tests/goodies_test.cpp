// Goodies: collecting, finishing a level with its skip marker, and the power-ups.
#include <fstream>
#include <iterator>

#include "world/tests/world_fixture.h"
#include "lumenta/game_state.h"

namespace {

// Places goodies, moves the player onto them and checks what collect_goodies changes: the goodie
// itself, the fruit count, the player's powers, the hourglass and the skip marker on disk. Moving
// the player collects nothing by itself, so a test calls touch first and collect_goodies after it.
// Goodies are addressed by slot, in the order they were added.
class Goodies : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        floor_at(0);
        place_player(1.5f, 1.5f, 1.0f);
        // The marker's name comes from the file part of this path: levels/tower.lvl gives
        // skip_data/tower.lvl.skip.
        std::snprintf(current_level_path, sizeof current_level_path, "levels/tower.lvl");
    }
    static std::string marker()
    {
        std::ifstream in("skip_data/tower.lvl.skip", std::ios::binary);
        if (!in)
            return "<none>";
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void touch(const GOODIE &g)
    {
        player.x = g.x;
        player.y = g.y;
        // A goodie at z 1.5 puts the player at 1.0, on top of the floor.
        player.z = g.z - 0.5f;
    }
};

} // namespace

TEST_F(Goodies, LastFruitFinishesOnceAndWritesTheSkipMarker)
{
    add_goodie(0, 3.5f, 3.5f, 1.5f);
    add_goodie(3, 4.5f, 4.5f, 1.5f);
    add_goodie(2, 5.5f, 5.5f, 1.5f);
    EXPECT_EQ(2, fruit_left);
    player.lives = 2;

    touch(goodies[0]);
    collect_goodies();
    EXPECT_EQ(1, fruit_left);
    EXPECT_FALSE(level_finished);
    EXPECT_EQ("<none>", marker());
    EXPECT_TRUE(explosions[0].alive) << "green puff";
    EXPECT_EQ(1.0f, explosions[0].g);
    EXPECT_EQ(0.0f, explosions[0].r);

    touch(goodies[2]);
    collect_goodies();
    EXPECT_EQ(0, fruit_left);
    EXPECT_TRUE(level_finished);
    EXPECT_EQ("!", marker());

    // Flag and marker are reset while the player still stands where the last fruit was, so a
    // second finish would show in both.
    level_finished = false;
    std::remove("skip_data/tower.lvl.skip");
    collect_goodies(); // the fruit is gone: nothing finishes again
    EXPECT_FALSE(level_finished);
    EXPECT_EQ("<none>", marker());
    EXPECT_EQ(2, player.lives) << "the extra life was not touched";
}

TEST_F(Goodies, MissingSkipDirectoryIsNotAnError)
{
    // rmdir removes only an empty directory, so this also asserts that no marker was there before.
    ASSERT_EQ(0, std::system("rmdir skip_data"));
    add_goodie(1, 3.5f, 3.5f, 1.5f);
    touch(goodies[0]);
    collect_goodies();
    EXPECT_TRUE(level_finished);
}

TEST_F(Goodies, PowerUps)
{
    add_goodie(3, 3.5f, 3.5f, 1.5f);
    add_goodie(4, 5.5f, 5.5f, 1.5f);
    add_goodie(5, 7.5f, 7.5f, 1.5f);

    player.lives = 5; // a sixth life is not taken: the goodie waits
    touch(goodies[0]);
    collect_goodies();
    EXPECT_TRUE(goodies[0].alive);
    EXPECT_EQ(5, player.lives);
    EXPECT_FALSE(explosions[0].alive);
    player.lives = 4;
    collect_goodies();
    EXPECT_FALSE(goodies[0].alive);
    EXPECT_EQ(5, player.lives);

    touch(goodies[1]); // standing on the pad keeps the power full
    // update_player drains the power and collect_goodies refills it, so 5.0 is read after the
    // refill. Off the pad, one update without it shows the drain.
    for (int i = 0; i < 20; i++) {
        update_player(&player);
        collect_goodies();
        EXPECT_EQ(5.0f, player.longjump);
    }
    EXPECT_TRUE(goodies[1].alive);
    player.x = 1.5f;
    update_player(&player);
    EXPECT_LT(player.longjump, 5.0f);

    touch(goodies[2]);
    collect_goodies();
    EXPECT_EQ(10 * LUM_LOGIC_RATE, hourglass_timer) << "ten seconds";
    EXPECT_FALSE(goodies[2].alive);
    EXPECT_EQ(0, fruit_left);
    EXPECT_FALSE(level_finished) << "power-ups never finish a level";
}

TEST_F(Goodies, TableRingAndCounting)
{
    for (int i = 0; i < 35; i++)
        add_goodie(i % 2, static_cast<float>(i), 0, 0);
    EXPECT_FALSE(goodies[MAX_GOODIES - 1].alive) << "the last slot is never written";
    // The ring uses 29 slots, so i = 29 wraps to slot 0 and the last one, i = 34, lands in slot 5.
    EXPECT_EQ(29.0f, goodies[0].x) << "the 30th goodie overwrites slot 0";
    EXPECT_EQ(30, fruit_left) << "capped at 30";

    clear_goodies();
    free_play = true;
    add_goodie(3, 1, 1, 1);
    add_goodie(0, 2, 2, 2);
    // The skipped extra life takes no slot either, so the fruit added after it lands in slot 0.
    EXPECT_EQ(0, goodies[0].kind) << "extra lives are left out of free play";
    EXPECT_EQ(1, fruit_left);
}

TEST_F(Goodies, NothingIsCollectedWhileDeadOrOutOfReach)
{
    add_goodie(0, 3.5f, 3.5f, 1.5f);
    add_goodie(1, 9.5f, 9.5f, 1.5f);
    player.x = 3.5f;
    // x and z match the goodie's, so the 0.61 in y alone puts it out of reach.
    player.y = 3.5f + 0.61f;
    player.z = 1.5f;
    collect_goodies();
    EXPECT_EQ(2, fruit_left);
    touch(goodies[0]);
    player.alive = 0;
    collect_goodies();
    EXPECT_EQ(2, fruit_left);
}
