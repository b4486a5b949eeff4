// One logic step of a level run and the pause handling of the loop, driven through key[].
#include <fstream>
#include "play/tests/play_fixture.h"
#include "world/effects.h"
#include "world/enemies.h"
#include "lumenta/lum_quit.h"
#include <atomic>
#include <thread>

namespace {

// Counts the live slots over the whole table. The total includes sparks left from earlier steps,
// so a test that adds sparks twice sees the sum of both bursts.
int live_particles()
{
    int n = 0;
    for (const PARTICLE &p : particles)
        n += p.alive ? 1 : 0;
    return n;
}

class PlayStep : public LevelRun {};

TEST_F(PlayStep, SetUpLoadsTheLevelAndWaitsForEnter)
{
    start();
    EXPECT_TRUE(get_ready);
    EXPECT_FALSE(timer_paused);
    EXPECT_EQ(player_start[0], 5.5f);
    EXPECT_EQ(player_start[1], 5.5f);
    EXPECT_EQ(camera_fov, 60.0f);
    EXPECT_EQ(fruit_left, 2);
    EXPECT_EQ(current_record.minutes, 99);
    // The record file is there before a single step of play: loading a level with no record writes
    // a blank one, which is also where the 99 minutes come from.
    EXPECT_TRUE(std::filesystem::exists("recs/test.rec"));

    // Nothing moves while waiting, however long Up is held.
    for (int i = 0; i < 10; ++i)
        step_with({KEY_UP});
    EXPECT_EQ(player.y, 5.5f);
    EXPECT_TRUE(get_ready);
}

TEST_F(PlayStep, EnterOrEscStartsPlayWithoutOpeningThePrompt)
{
    // Esc has two meanings. On the banner it must be used up by starting play; if the same press
    // were also read as the quit key, the prompt would open in that step.
    for (int start_key : {KEY_ENTER, KEY_ESC}) {
        start();
        EXPECT_FALSE(step_with({start_key}));
        EXPECT_FALSE(get_ready);
        EXPECT_FALSE(quit_prompt);
        for (int i = 0; i < 10; ++i)
            step_with({KEY_UP});
        EXPECT_LT(player.y, 5.0f) << "heading 0 drives toward -y";
    }
}

TEST_F(PlayStep, EscOpensAndClosesTheQuitPromptWhichFreezesTheWorld)
{
    start();
    begin_play();
    step_with({KEY_ESC});
    EXPECT_TRUE(quit_prompt);
    // Taken after the prompt is up and compared exactly, because a frozen world allows no drift at
    // all, not even from speed the player already had.
    float y = player.y;
    for (int i = 0; i < 5; ++i)
        step_with({KEY_UP});
    EXPECT_EQ(player.y, y);
    step_with({KEY_ESC});
    EXPECT_FALSE(quit_prompt);
    // A second round, closed with N this time, so that both ways of answering no are seen to give
    // the world back.
    step_with({KEY_ESC});
    step_with({KEY_N});
    EXPECT_FALSE(quit_prompt);
    for (int i = 0; i < 5; ++i)
        step_with({KEY_UP});
    EXPECT_LT(player.y, y);
}

TEST_F(PlayStep, YesEndsTheRunAndCountsAsQuittingOnlyDuringPlay)
{
    // The two flags are written into the run by hand. The last field says whether Y should set
    // user_quit, which is expected only when neither flag is set.
    struct Case { const char *state; bool finished, over, quits; };
    const Case cases[] = {
        {"playing", false, false, true},
        {"game over", false, true, false},
        {"finished", true, false, false},
    };
    for (const Case &c : cases) {
        start();
        begin_play();
        // The first case leaves this flag set, so it is cleared by hand and each case sees only
        // what its own Y does.
        user_quit = false;
        level_finished = c.finished;
        game_over = c.over;
        step_with({KEY_ESC});
        ASSERT_TRUE(quit_prompt) << c.state;
        // A true result from the step means the run is over. The loop around it relies on that
        // value, not on user_quit.
        EXPECT_TRUE(step_with({KEY_Y})) << c.state;
        EXPECT_FALSE(quit_prompt) << c.state;
        EXPECT_EQ(user_quit, c.quits) << c.state;
        EXPECT_EQ(bool(level_finished), c.finished) << c.state;
    }
}

TEST_F(PlayStep, SkipWorksOnlyWithTheLevelsMarker)
{
    start();
    EXPECT_FALSE(skip_available);
    begin_play();
    step_with({KEY_ESC});
    // Without the marker S is no answer to the question: the run goes on, nothing is finished and
    // the prompt stays up.
    EXPECT_FALSE(step_with({KEY_S}));
    EXPECT_FALSE(level_finished);
    EXPECT_TRUE(quit_prompt);

    // The unnamed stream is destroyed at the end of this statement, so the marker is written and
    // closed before start() looks for it.
    std::ofstream("skip_data/test.lvl.skip") << "!";
    start();
    EXPECT_TRUE(skip_available);
    begin_play();
    step_with({KEY_ESC});
    EXPECT_TRUE(step_with({KEY_S}));
    EXPECT_TRUE(level_finished);
    // A skipped level counts as finished, not as left, so user_quit must stay clear.
    EXPECT_FALSE(user_quit);
}

TEST_F(PlayStep, EnterEndsAFinishedLevelButNotDuringRecordEntry)
{
    start();
    begin_play();
    // Both flags are set by hand to reach the end of a level with initials still to type, without
    // playing there.
    level_finished = true;
    record_entry = true;
    // While initials are being typed, Enter must not end the run and Esc must not open the prompt.
    // Once record_entry drops, the same Enter ends it.
    EXPECT_FALSE(step_with({KEY_ENTER}));
    EXPECT_FALSE(step_with({KEY_ESC}));
    EXPECT_FALSE(quit_prompt);
    record_entry = false;
    EXPECT_TRUE(step_with({KEY_ENTER}));
}

TEST_F(PlayStep, PauseStopsEveryStepUntilPIsPressedAgain)
{
    start();
    begin_play();
    // The keys are written straight into key[] because P has to stay down over several passes to
    // show that the latch works.
    key[KEY_P] = 1;
    play_logic_pass();
    EXPECT_TRUE(timer_paused);
    play_logic_pass(); // still held: the latch keeps it from toggling back
    EXPECT_TRUE(timer_paused);
    key[KEY_P] = 0;
    play_logic_pass();

    // Five steps are now owed to the logic. A paused pass must leave that number alone, and the
    // pass after resuming must work it off to 0.
    game_ticks = 5;
    key[KEY_ESC] = key[KEY_TILDE] = key[KEY_UP] = 1;
    play_logic_pass();
    EXPECT_EQ(game_ticks, 5);
    EXPECT_FALSE(quit_prompt);
    EXPECT_FALSE(console->open);
    EXPECT_EQ(player.y, 5.5f);
    // Esc and tilde go up before P is pressed. Left down, they could open the prompt or the
    // console in the resumed steps and freeze the player, whose movement is checked below. Up
    // stays held for that check.
    key[KEY_ESC] = key[KEY_TILDE] = 0;

    key[KEY_P] = 1;
    play_logic_pass();
    EXPECT_FALSE(timer_paused);
    play_logic_pass(); // the resumed burst runs on the next pass
    EXPECT_EQ(game_ticks, 0);
    EXPECT_LT(player.y, 5.5f);
    key[KEY_UP] = key[KEY_P] = 0;
}

TEST_F(PlayStep, PauseKeyIsIgnoredWhileTypingInitialsOrWithTheConsoleOpen)
{
    start();
    begin_play();
    // P is also a letter of the alphabet, so it has to reach the initials without pausing the
    // game.
    record_entry = true;
    key[KEY_P] = 1;
    play_logic_pass();
    EXPECT_FALSE(timer_paused);
    // P is down throughout, so one guard is lifted and the other raised with no pass in between; a
    // pass with neither in force would pause the timer.
    record_entry = false;
    console->open = true;
    play_logic_pass();
    EXPECT_FALSE(timer_paused);
    console->open = false;
    key[KEY_P] = 0;
}

TEST_F(PlayStep, OpenConsoleFreezesTheWorldWhileTheClockRuns)
{
    start();
    begin_play();
    key[KEY_TILDE] = 1;
    play_step();
    ASSERT_TRUE(console->open);
    key[KEY_TILDE] = 1; // held on: the latch keeps it from closing again
    play_step();
    EXPECT_TRUE(console->open);
    key[KEY_TILDE] = 0;
    // A step with tilde up lets the latch see the release. Without it the next press would look
    // like the same long one and the console would stay open.
    step_with({});
    step_with({KEY_TILDE});
    EXPECT_FALSE(console->open);
    step_with({});
    step_with({KEY_TILDE});
    ASSERT_TRUE(console->open);

    int clock = level_clock;
    for (int i = 0; i < 5; ++i)
        step_with({KEY_UP});
    // No driving key was pressed before this loop, so the player must still be exactly on his
    // starting spot.
    EXPECT_EQ(player.y, 5.5f);
    EXPECT_EQ(level_clock, clock + 5) << "the level clock runs under the console";

    step_with({KEY_ESC});
    EXPECT_TRUE(quit_prompt) << "Esc acts with the console open";
    step_with({KEY_ESC});
    step_with({});
    // The console still answers to its own key after the quit prompt has been opened and closed
    // over it.
    step_with({KEY_TILDE});
    EXPECT_FALSE(console->open);
}

TEST_F(PlayStep, FreeCameraWithWAndAHeldMovesOnlySideways)
{
    start();
    begin_play();
    camera_mode = 1;
    // With turn and pitch at zero the movement lies along the axes: A alone shows in x and W alone
    // in y, 0.1 a step.
    camera_turn = 0.0f;
    camera_pitch = 0.0f;
    camera_offset = CAMERA_OFFSET{0.0f, 0.0f, -5.0f};
    step_with({KEY_W, KEY_A});
    // With both keys down the sideways key wins: x gains 0.1 and y stays put. The step with W
    // alone then changes y and leaves x at 0.1.
    EXPECT_NEAR(camera_offset.y, 0.0f, 1e-5f);
    EXPECT_NEAR(camera_offset.x, 0.1f, 1e-5f);
    step_with({KEY_W});
    EXPECT_NEAR(camera_offset.y, -0.1f, 1e-5f);
    EXPECT_NEAR(camera_offset.x, 0.1f, 1e-5f);
}

TEST_F(PlayStep, CameraKeysAndLatches)
{
    start();
    begin_play();
    // Key 3 sets a whole view at once: camera mode 1, following on, and fixed values for distance,
    // pitch and turn. Key 1 afterwards changes the mode only.
    step_with({KEY_3});
    EXPECT_EQ(camera_mode, 1);
    EXPECT_TRUE(camera_follow);
    EXPECT_FLOAT_EQ(camera_offset.z, -6.6f);
    EXPECT_EQ(camera_pitch, 352.0f);
    EXPECT_EQ(camera_turn, 180.0f);
    step_with({KEY_1});
    EXPECT_EQ(camera_mode, 0);
    EXPECT_TRUE(camera_follow) << "1 leaves the follow switch alone";

    key[KEY_C] = key[KEY_L] = 1;
    for (int i = 0; i < 3; ++i)
        play_step();
    EXPECT_EQ(camera_mode, 1) << "C held for three steps switches once";
    EXPECT_FALSE(camera_follow);
    // A step with both keys up arms the latch again, so the next press of C switches back to mode
    // 0.
    key[KEY_C] = key[KEY_L] = 0;
    play_step();
    step_with({KEY_C});
    EXPECT_EQ(camera_mode, 0);
}

TEST_F(PlayStep, TouchingEnemyKnocksThePlayerAwayOnEveryStep)
{
    start();
    begin_play();
    // The enemy is put on the player's own position, so they touch in the very next step.
    add_enemy(nullptr, 0, player.x, player.y, player.z, 90.0f, 0.1f, 0.01f);
    hourglass_timer = 1000; // keep the enemy in place
    step_with({});
    EXPECT_EQ(live_particles(), 10);
    EXPECT_FLOAT_EQ(player.speed, player.max_speed);
    EXPECT_GT(player.vz, 0.0f) << "bounced";
    // The knock may turn the player by up to 45 degrees either side of the 90 given to the enemy,
    // so the check is a range and not one value.
    EXPECT_GE(player.heading, 45.0f);
    EXPECT_LE(player.heading, 135.0f);

    // Still touching on the next step (he is in the air, so no new bounce): ten more sparks.
    player.x = enemies[0].x;
    player.y = enemies[0].y;
    step_with({});
    // Twenty also means that the first ten sparks are still alive one step later.
    EXPECT_EQ(live_particles(), 20);
    hourglass_timer = 0;
}

TEST_F(PlayStep, JumpFiresOncePerPressOfSpace)
{
    start();
    begin_play();
    for (int i = 0; i < 3; ++i) // let the player settle on the floor
        step_with({});
    key[KEY_SPACE] = 1;
    play_step();
    EXPECT_GT(player.vz, 0.0f);
    // Sixty steps are about 1.7 seconds at 35 steps a second, long enough to come down. A second
    // jump would show as a vertical speed or a height above 1.0.
    for (int i = 0; i < 60; ++i) // still held when he lands again: no second jump
        play_step();
    EXPECT_EQ(player.vz, 0.0f);
    EXPECT_EQ(player.z, 1.0f);
    key[KEY_SPACE] = 0;
    play_step();
    step_with({KEY_SPACE});
    EXPECT_GT(player.vz, 0.0f);
}

TEST_F(PlayStep, ALevelPathLongerThanItsBufferIsCutNotOverrun)
{
    std::string path = "levels";
    // Each turn adds 61 characters: 6, 67, 128, 189, 250, 311. The path gets long through many
    // folders because a single name of that length would be refused by common file systems.
    while (path.size() < 300)
        path += "/" + std::string(60, 'd');
    std::filesystem::create_directories(path);
    path += "/long.lvl";
    std::filesystem::copy_file("levels/test.lvl", path);
    start(path.c_str());
    // strnlen gives the full buffer size when it meets no terminator, so a smaller result proves
    // that the cut path is still a closed string.
    EXPECT_LT(strnlen(current_level_path, sizeof current_level_path), sizeof current_level_path);
    EXPECT_TRUE(get_ready);
    EXPECT_FALSE(skip_available);
}

TEST_F(PlayStep, LastFruitFinishesTheRunThroughRecordEntry)
{
    start();
    begin_play();
    // The table and the counter are changed together so that they agree on one fruit left.
    goodies[0].alive = 0; // one apple left, right where the player stands
    fruit_left = 1;
    player.x = goodies[1].x;
    player.y = goodies[1].y;
    // 12 * 35 + 4 is 424 steps. The step that takes the fruit makes it 425, which is 12 whole
    // seconds and 5 steps.
    level_clock = 12 * 35 + 4;
    step_with({});
    ASSERT_TRUE(level_finished);
    EXPECT_TRUE(record_entry);
    EXPECT_TRUE(std::filesystem::exists("skip_data/test.lvl.skip"));
    EXPECT_EQ(level_clock, 12 * 35 + 5) << "the finishing step is counted";
    EXPECT_EQ(current_record.ticks, 12 * 35 + 5);

    float y = player.y;
    EXPECT_FALSE(step_with({KEY_ENTER, KEY_UP}));
    EXPECT_EQ(player.y, y) << "a finished level stands still";
    for (int k : {KEY_A, KEY_B, KEY_C})
        step_with({k});
    EXPECT_FALSE(record_entry);
    EXPECT_STREQ(current_record.initials, "ABC");
    EXPECT_TRUE(step_with({KEY_ENTER}));

    start(); // the next run loads the new record, its exact time, and offers the skip
    // The whole seconds and the step count both have to survive the reload: 425 steps give second
    // 12 with 5 steps over.
    EXPECT_EQ(current_record.seconds, 12);
    EXPECT_EQ(current_record.ticks, 12 * 35 + 5);
    EXPECT_STREQ(current_record.initials, "ABC");
    EXPECT_TRUE(skip_available);
}

// The clock counts the run's own steps: not on the banner, from the step that starts play,
// through the quit prompt, and no further once the last fruit is taken.
TEST_F(PlayStep, TheLevelClockCountsTheStepsOfTheRun)
{
    start();
    for (int i = 0; i < 10; ++i)
        step_with({});
    EXPECT_EQ(level_clock, 0) << "waiting for Enter";
    begin_play();
    EXPECT_EQ(level_clock, 1) << "the step that starts play is the first";
    // One step from starting play and 34 here make 35, one full second. Esc and three idle steps
    // under the prompt then bring the clock to 39.
    for (int i = 0; i < 34; ++i)
        step_with({});
    EXPECT_EQ(level_clock, 35);
    step_with({KEY_ESC});
    ASSERT_TRUE(quit_prompt);
    for (int i = 0; i < 3; ++i)
        step_with({});
    EXPECT_EQ(level_clock, 39) << "the quit prompt holds the world, not the clock";
    step_with({KEY_N});

    goodies[0].alive = 0;
    fruit_left = 1;
    player.x = goodies[1].x;
    player.y = goodies[1].y;
    step_with({});
    ASSERT_TRUE(level_finished);
    int at_finish = level_clock;
    for (int i = 0; i < 40; ++i)
        step_with({});
    EXPECT_EQ(level_clock, at_finish) << "finished";
}

TEST_F(PlayStep, TypingInitialsLeavesTheCameraAlone)
{
    start();
    begin_play();
    goodies[0].alive = 0;
    fruit_left = 1;
    player.x = goodies[1].x;
    player.y = goodies[1].y;
    step_with({});
    ASSERT_TRUE(record_entry);
    const CAMERA_OFFSET before = camera_offset;
    // Camera keys and the free camera's keys, each typed as the first of the initials.
    for (int k : {KEY_C, KEY_L, KEY_W, KEY_2, KEY_1, KEY_5, KEY_A, KEY_S, KEY_D, KEY_Q, KEY_Z}) {
        // Entry is opened again at the first letter for every key. Otherwise the third letter
        // would complete the initials and the remaining keys would reach the camera.
        record_entry = true;
        initials_pos = 0;
        step_with({k});
        // The digits are in the list for the camera check alone. For letters the distance from
        // KEY_A gives the expected character, so KEY_C must read as 'C'.
        if (k >= KEY_A && k <= KEY_Z) {
            EXPECT_EQ(current_record.initials[0], 'A' + (k - KEY_A));
        }
    }
    EXPECT_EQ(camera_mode, CAMERA_CHASE);
    EXPECT_FALSE(camera_follow);
    EXPECT_FLOAT_EQ(camera_offset.x, before.x);
    EXPECT_FLOAT_EQ(camera_offset.y, before.y);
    EXPECT_FLOAT_EQ(camera_offset.z, before.z);
}

TEST_F(PlayStep, EveryRunStartsInTheChaseCamera)
{
    camera_mode = CAMERA_FREE; // as the editor's C leaves it
    camera_follow = true;
    start();
    EXPECT_EQ(camera_mode, CAMERA_CHASE);
    EXPECT_FALSE(camera_follow);
}

TEST_F(PlayStep, CloseButtonAsksTheQuitQuestionButWaitsForTheInitials)
{
    // The close request lives outside the run, so it is cleared before and after the test to keep
    // it from reaching another one.
    lum_reset_quit();
    start();
    lum_press_close_button();
    step_with({});
    EXPECT_TRUE(quit_prompt) << "even while waiting for Enter";
    step_with({KEY_N});
    EXPECT_FALSE(quit_prompt);

    begin_play();
    record_entry = true;
    lum_press_close_button();
    step_with({});
    EXPECT_FALSE(quit_prompt) << "no question over the initials";
    record_entry = false;
    // No second press is made here: the one from before must have been kept while the initials
    // were open.
    step_with({});
    EXPECT_TRUE(quit_prompt) << "asked once the initials are in";
    // Opening the question uses the request up. If it stayed set, the prompt would come back after
    // being answered with N.
    EXPECT_FALSE(lum_take_close_button());
    lum_reset_quit();
}

TEST_F(PlayStep, LeavingTheGameEndsTheRunAsAQuit)
{
    lum_reset_quit();
    start();
    begin_play();
    // An ordinary pass first, to show that the true result below comes from leaving the game.
    EXPECT_FALSE(play_logic_pass());
    lum_leave_game(); // what a signal or a close button in a menu leaves set

    EXPECT_TRUE(play_logic_pass());
    EXPECT_TRUE(user_quit);
    lum_reset_quit();
}

TEST(Clock, NoFrameIsLostAsTheSecondTurnsOver)
{
    // Frames counted while the second turns over are all in this second or the next.
    frame_counter = 0;
    std::atomic<bool> counting{true};
    std::thread frames([&] {
        for (int i = 0; i < 200000; i++)
            count_frame();
        counting = false;
    });
    long seen = 0;
    // The handler runs as often as it can, not once a second, so that it meets the counting thread
    // in the middle of an update many times. A frame lost there lowers the sum.
    while (counting) {
        fps_handler();
        seen += fps_value;
    }
    frames.join();
    // Frames counted after the last turn of the loop are still in the counter. With the thread
    // joined, one more call collects them.
    fps_handler();
    seen += fps_value;
    EXPECT_EQ(seen, 200000);
}

} // namespace

namespace {

// The restart key starts the same run again from its banner in a single level, and does
// nothing in an episode.
TEST_F(PlayStep, TheRestartKeyStartsAgainFromTheBannerOutsideAnEpisode)
{
    for (bool episode : {false, true}) {
        RUN_START s;
        s.level = "levels/test.lvl";
        s.in_episode = episode;
        start_run(s);
        begin_play();
        for (int i = 0; i < 20; ++i)
            step_with({KEY_UP});
        // The player must have left his start for the later check on y to mean anything.
        ASSERT_LT(player.y, 5.4f);
        EXPECT_FALSE(step_with({KEY_BACKSPACE}));
        if (episode) {
            EXPECT_FALSE(get_ready) << "an episode run goes on";
            // One step from starting, twenty driving and the one with Backspace: the clock was not
            // set back.
            EXPECT_GT(level_clock, 20);
        } else {
            EXPECT_TRUE(get_ready) << "back on the banner";
            EXPECT_EQ(level_clock, 0);
            EXPECT_EQ(player.y, 5.5f);
            EXPECT_EQ(player.speed, 0.0f);
        }
    }
}

} // namespace
