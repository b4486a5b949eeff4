// Editing steps driven through Allegro's key states: cursor, tiles, skyboxes, objects, light panel.
#include <allegro.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>
#include <iterator>
#include <string>

#include "editor/editor.h"
#include "editor/edit_history.h"
#include "editor/recovery.h"
#include "editor/panels.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "play/play_level.h"
#include "play/run_start.h"
#include "world/assets.h"
#include "lumenta/game_state.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world/player.h"
#include "world/skybox.h"
#include "world/tile_map.h"

namespace {

// Runs the editor's logic without a window: a test sets entries of Allegro's key array, calls
// editor_step and looks at the global state. Since that state is global and outlives a test, SetUp
// puts back what the tests lean on and start_editor makes the level fresh. The light panel's
// selection is not reset, so tests that need it set it themselves.
class Editor : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Allegro, the math tables and the working directory are set up once per process, even if
        // the suite is set up again in a repeated run.
        static bool installed = false;
        if (!installed) {
            install_allegro(SYSTEM_NONE, &errno, atexit);
            lum_init_math();
            installed = true;
            // The editor writes its recovery file into the working directory: a fresh one.
            static char dir[] = "/tmp/vorlan-editor-XXXXXX";
            // mkdtemp writes the final name into the array, so it has to be writable. Changing
            // into the directory is what lets the tests look for RECOVERY_FILE by its bare name.
            ASSERT_NE(mkdtemp(dir), nullptr);
            ASSERT_EQ(chdir(dir), 0);
        }
    }

    void SetUp() override
    {
        // Before start_editor: a file left by an earlier test would open the restore question, and
        // then the editor would take only its answers.
        remove_recovery();
        tile_count = 3;
        // Made-up texture numbers, all different, so a placed block tells which tile it came from.
        // Nothing is drawn here, so no such textures need to exist.
        tiles[0] = 101;
        tiles[1] = 102;
        tiles[2] = 103;
        camera_mode = 0;
        key_shifts = 0;
        for (int i = 0; i < KEY_MAX; i++)
            key[i] = 0;
        start_editor();
    }

    void TearDown() override
    {
        // A test that ends early on a failed ASSERT would otherwise leave shift held, or a console
        // pointer to a local that is gone.
        key_shifts = 0;
        console = nullptr;
    }

    // One press: the key is down for one step; the step clears the keyboard itself.
    static void press(int k, int times = 1)
    {
        // The key is set anew in each round; setting it once before the loop would count as a
        // single press, however many steps follow.
        for (int i = 0; i < times; i++) {
            key[k] = 1;
            editor_step();
        }
    }

    static void shift_press(int k)
    {
        // Shift is a flag beside the key array that the helper sets and takes back itself, so that
        // the next plain press does not act one cell higher.
        key_shifts = KB_SHIFT_FLAG;
        press(k);
        key_shifts = 0;
    }

    static void put_cursor(float x, float y, float z) { editor_cursor = EDITOR_CURSOR{x, y, z}; }

    static void ctrl_press(int k, bool shift = false)
    {
        // Both flags can be on at once, which gives Ctrl+Shift+Z for the second way to redo.
        key_shifts = KB_CTRL_FLAG | (shift ? KB_SHIFT_FLAG : 0);
        press(k);
        key_shifts = 0;
    }

    static LEVEL_SNAPSHOT world_now()
    {
        // The static buffer is filled again by each call, but the caller gets a copy, so snapshots
        // taken earlier stay as they were.
        static LEVEL_SNAPSHOT s;
        snapshot_world(&s);
        return s;
    }

    // Walks the whole array and counts the alive flag, as a deleted goody still has its entry.
    static int live_goodies()
    {
        int n = 0;
        for (const GOODIE &g : goodies)
            n += g.alive ? 1 : 0;
        return n;
    }
};

// The rows build on each other, each starting where the one before ended: twelve presses right
// stop at 9, and three left from there give 6. Moving or dropping a row changes what the later
// ones must expect.
TEST_F(Editor, CursorStaysInsideTheGrid)
{
    struct Case {
        int key;
        int presses;
        float x, y, z;
    } cases[] = {
        {KEY_LEFT, 1, 0, 0, 0},   {KEY_DOWN, 1, 0, 0, 0},  {KEY_PGDN, 1, 0, 0, 0},
        {KEY_RIGHT, 12, 9, 0, 0}, {KEY_UP, 12, 9, 9, 0},   {KEY_PGUP, 12, 9, 9, 9},
        {KEY_LEFT, 3, 6, 9, 9},   {KEY_PGDN, 2, 6, 9, 7},  {KEY_DOWN, 4, 6, 5, 7},
    };
    for (const Case &c : cases) {
        press(c.key, c.presses);
        EXPECT_EQ(editor_cursor.x, c.x) << "key " << c.key;
        EXPECT_EQ(editor_cursor.y, c.y) << "key " << c.key;
        EXPECT_EQ(editor_cursor.z, c.z) << "key " << c.key;
    }
}

TEST_F(Editor, HeldKeyActsOncePerPress)
{
    // Set once for three steps: the first step moves the cursor and clears the key, so the other
    // two find nothing and x is 1, not 3.
    key[KEY_RIGHT] = 1;
    editor_step();
    editor_step();
    editor_step();
    EXPECT_EQ(editor_cursor.x, 1.0f);
    EXPECT_EQ(key[KEY_RIGHT], 0);
}

TEST_F(Editor, TileAndSkyboxSelectionWrapOrStop)
{
    press(KEY_1);
    EXPECT_EQ(selected_tile, 2); // first wraps to last
    press(KEY_2);
    EXPECT_EQ(selected_tile, 0); // last wraps to first
    // From tile 0 to tile 1, whose texture is 102; SPACE must store that texture and not the
    // index.
    press(KEY_2);
    press(KEY_SPACE);
    EXPECT_EQ(level_map[0][0][0].texture, 102);
    EXPECT_EQ(level_map[0][0][0].solid, 1);

    press(KEY_3);
    EXPECT_EQ(skybox_index, 0);
    EXPECT_EQ(current_skybox, &skyboxes[0]);
    // Skyboxes stop at the ends where tiles wrap: from 0, the fourth press reaches 4 and the last
    // two change nothing.
    press(KEY_4, 6);
    EXPECT_EQ(skybox_index, 4);
    EXPECT_EQ(current_skybox, &skyboxes[4]);
    press(KEY_3);
    EXPECT_EQ(current_skybox, &skyboxes[3]);
}

TEST_F(Editor, PlayerPlacedOneCellUpWithShiftAndTurnedOnlyAtThatHeight)
{
    // The player is put in the middle of the cell, hence 2.5 and 3.5. With shift the height is one
    // over the cursor's layer: 4 becomes 5.0.
    put_cursor(2, 3, 4);
    shift_press(KEY_P);
    EXPECT_EQ(player.x, 2.5f);
    EXPECT_EQ(player.y, 3.5f);
    EXPECT_EQ(player.z, 5.0f);
    const float heading = player.heading;

    press(KEY_R); // looks at height 4: nobody there
    EXPECT_EQ(player.heading, heading);
    shift_press(KEY_R);
    EXPECT_FLOAT_EQ(player.heading, lum_angle_add(heading, 90.0f));
}

TEST_F(Editor, RetypeAndDeleteActOnEverythingInTheCell)
{
    // Two goodies in the same cell take the first two entries of a fresh level. One T must change
    // both, and their models along with the kinds, while their height stays at 1.5, half a layer
    // over the cursor's.
    put_cursor(1, 1, 1);
    press(KEY_G);
    press(KEY_G);
    ASSERT_EQ(live_goodies(), 2);
    press(KEY_T);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(goodies[i].kind, 1);
        EXPECT_EQ(goodies[i].model, goodie_model(1));
        EXPECT_EQ(goodies[i].z, 1.5f);
    }
    press(KEY_DEL);
    EXPECT_EQ(live_goodies(), 0);
}

TEST_F(Editor, RetypeWrapsToTheFirstKind)
{
    put_cursor(4, 4, 2);
    press(KEY_E);
    press(KEY_G);
    // The last kind of each is written directly, with the models left as they were. One T then has
    // to wrap both to 0 and also set the models that belong to kind 0.
    enemies[0].kind = 2;
    goodies[0].kind = 5;
    press(KEY_T);
    EXPECT_EQ(enemies[0].kind, 0);
    EXPECT_EQ(enemies[0].model, enemy_models[0]);
    EXPECT_EQ(goodies[0].kind, 0);
    EXPECT_EQ(goodies[0].model, goodie_model(0));
    press(KEY_T);
    EXPECT_EQ(enemies[0].kind, 1);
    EXPECT_EQ(enemies[0].model, enemy_models[1]);
}

TEST_F(Editor, EnemiesAreAddedStandingStill)
{
    put_cursor(3, 4, 2);
    // Shift adds one to the cursor's layer 2, so the enemy stands at 3.0. Speed and friction must
    // be 0, or it could drift while the level is being edited.
    shift_press(KEY_E);
    const ENEMY &e = enemies[0];
    ASSERT_TRUE(e.alive);
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.x, 3.5f);
    EXPECT_EQ(e.y, 4.5f);
    EXPECT_EQ(e.z, 3.0f);
    EXPECT_EQ(e.heading, 0.0f);
    EXPECT_EQ(e.max_speed, 0.0f);
    EXPECT_EQ(e.friction, 0.0f);
}

TEST_F(Editor, DeleteWithoutShiftLeavesWhatStandsOneCellHigher)
{
    put_cursor(5, 5, 3);
    press(KEY_SPACE);
    shift_press(KEY_G);   // floats at 4.5
    press(KEY_G);         // floats at 3.5
    press(KEY_E);         // stands at 3
    shift_press(KEY_E);   // stands at 4

    // Without shift only layer 3 is cleared: the block, the goody at 3.5 and the first enemy. The
    // goody at 4.5 and the second enemy belong to the layer above.
    press(KEY_DEL);
    EXPECT_EQ(level_map[5][5][3].solid, 0);
    EXPECT_EQ(live_goodies(), 1);
    for (const GOODIE &g : goodies) {
        if (g.alive) {
            EXPECT_EQ(g.z, 4.5f);
        }
    }
    EXPECT_FALSE(enemies[0].alive);
    EXPECT_TRUE(enemies[1].alive);

    // The cursor has not moved; shift alone raises the height to layer 4 and takes the two that
    // were left.
    shift_press(KEY_DEL);
    EXPECT_EQ(live_goodies(), 0);
    EXPECT_FALSE(enemies[1].alive);
}

TEST_F(Editor, ShiftDeleteOnTheTopLayerClearsTheCursorCell)
{
    // One layer over 9 is outside the map, so here shift must fall back to the cursor's own layer.
    put_cursor(0, 0, 9);
    press(KEY_SPACE);
    ASSERT_EQ(level_map[0][0][9].solid, 1);
    shift_press(KEY_DEL);
    EXPECT_EQ(level_map[0][0][9].solid, 0);
}

TEST_F(Editor, CameraFollowsTheCursorFromBeforeTheStep)
{
    // The camera is placed before the cursor moves. The offset is the eye's position negated: in
    // this step it still belongs to x 0, so it is -0.5, and it becomes -1.5 only in the next. In z
    // it is half a cell plus 5 layers over the cursor, -5.5.
    press(KEY_RIGHT);
    EXPECT_EQ(camera_offset.x, -0.5f);
    EXPECT_EQ(camera_offset.z, -5.5f);
    editor_step();
    EXPECT_EQ(camera_offset.x, -1.5f);

    press(KEY_C);
    EXPECT_EQ(camera_mode, 1);
    editor_step(); // C seen up: latch released
    press(KEY_C);
    EXPECT_EQ(camera_mode, 0);
}

TEST_F(Editor, LightPanelTakesTheArrowsButNotTheFreeCamera)
{
    camera_mode = 1;
    camera_turn = 0.0f;
    // Starting from zero with no turn, the offsets below are exactly what one step of W and Q
    // adds.
    camera_offset = CAMERA_OFFSET{0.0f, 0.0f, 0.0f};
    press(KEY_L);
    ASSERT_TRUE(light_panel_open);
    press(KEY_RIGHT);
    press(KEY_UP);
    EXPECT_EQ(editor_cursor.x, 0.0f);
    EXPECT_EQ(editor_cursor.y, 0.0f);

    key[KEY_W] = 1;
    key[KEY_Q] = 1;
    editor_step();
    // Offsets are the eye's position negated, so a move forward and up by 0.1 shows as -0.1 in
    // both.
    EXPECT_NEAR(camera_offset.y, -0.1f, 1e-6);
    EXPECT_NEAR(camera_offset.z, -0.1f, 1e-6);

    press(KEY_L);
    EXPECT_FALSE(light_panel_open);
    press(KEY_RIGHT);
    EXPECT_EQ(editor_cursor.x, 1.0f);
}

TEST_F(Editor, LightValuesStopExactlyAtTheirLimits)
{
    selected_light = 1;
    selected_component = 0;
    light0_diffuse[0] = 0.0f;
    light0_diffuse[3] = 0.25f;
    press(KEY_L);
    // Twenty steps of 0.05 cross the whole range, and the result is compared exactly, so the end
    // must be the limit itself and not a rounded sum close to it.
    press(KEY_UP, 20);
    EXPECT_EQ(light0_diffuse[0], 1.0f);
    press(KEY_UP);
    EXPECT_EQ(light0_diffuse[0], 1.0f);
    press(KEY_DOWN, 20);
    EXPECT_EQ(light0_diffuse[0], 0.0f);
    EXPECT_EQ(light0_diffuse[3], 0.25f); // alpha is never edited

    // With the panel open, 2 picks the second light. It starts at 1.0, so UP is held at the limit
    // and one DOWN gives 0.95, while the first light keeps its 0.
    press(KEY_2);
    press(KEY_UP);
    EXPECT_FLOAT_EQ(light1_diffuse[0], 1.0f); // default 1.0, limited
    press(KEY_DOWN);
    EXPECT_FLOAT_EQ(light1_diffuse[0], 0.95f);
    EXPECT_EQ(light0_diffuse[0], 0.0f);
}

TEST_F(Editor, ComponentSelectionWrapsBothWays)
{
    // Starts on red: left wraps to blue, right wraps back to red, and one more right reaches
    // green.
    selected_component = 0;
    press(KEY_L);
    press(KEY_LEFT);
    EXPECT_EQ(selected_component, 2);
    press(KEY_RIGHT);
    EXPECT_EQ(selected_component, 0);
    press(KEY_RIGHT);
    EXPECT_EQ(selected_component, 1);
}

TEST_F(Editor, SelectedLightSurvivesClosingAndALaterVisit)
{
    // Set by hand because the selection also survives from one test to the next.
    selected_light = 1;
    selected_component = 0;
    press(KEY_L);
    press(KEY_2);
    press(KEY_RIGHT);
    press(KEY_L);
    ASSERT_FALSE(light_panel_open);
    // A later visit starts with the panel closed but must not touch the two selections.
    start_editor();
    EXPECT_FALSE(light_panel_open);
    EXPECT_EQ(selected_light, 2);
    EXPECT_EQ(selected_component, 1);
}

TEST_F(Editor, SetUpStartsAFreshLevelInTheCursorCamera)
{
    // First everything is changed away from its starting value: block, goody, enemy, tile, skybox,
    // camera, help, mode and path. Only then does finding the defaults afterwards show that
    // start_editor set them.
    put_cursor(4, 4, 4);
    press(KEY_SPACE);
    press(KEY_G);
    press(KEY_E);
    press(KEY_2);
    press(KEY_4);
    camera_mode = 1;
    camera_pitch = 321.0f; // a level's camera preset, left behind
    camera_turn = 180.0f;
    camera_follow = true;
    help_visible = true;
    editor_mode = false;
    lum_copy(current_level_path, "levels/old.lvl", sizeof current_level_path);

    start_editor();
    EXPECT_TRUE(editor_mode);
    EXPECT_FALSE(help_visible);
    EXPECT_EQ(camera_mode, 0);
    EXPECT_EQ(camera_pitch, 0.0f);
    EXPECT_EQ(camera_turn, 0.0f);
    EXPECT_FALSE(camera_follow);
    EXPECT_EQ(camera_fov, 60.0f);
    EXPECT_FALSE(history_unsaved());
    EXPECT_EQ(history_undo_count(), 0);
    EXPECT_EQ(level_map[4][4][4].solid, 0);
    EXPECT_EQ(live_goodies(), 0);
    EXPECT_FALSE(enemies[0].alive);
    EXPECT_EQ(selected_tile, 0);
    EXPECT_EQ(skybox_index, 0);
    EXPECT_EQ(current_skybox, &skyboxes[0]);
    EXPECT_EQ(editor_cursor.x, 0.0f);
    // The default start is the middle of the corner cell at height 1, on top of layer 0, although
    // that layer is empty in a fresh level.
    EXPECT_EQ(player.x, 0.5f);
    EXPECT_EQ(player.y, 0.5f);
    EXPECT_EQ(player.z, 1.0f);
    EXPECT_EQ(player.model, player_model);
    EXPECT_STREQ(current_level_path, "");
}

TEST_F(Editor, OpenConsoleHoldsBackEditingKeysWhileGoodiesSpin)
{
    // Placed before the console opens; it is there to show that the world still moves while the
    // editing keys are held back.
    press(KEY_G);
    lum_console overlay(640, 480, 0, nullptr);
    console = &overlay;
    press(KEY_TILDE);
    ASSERT_TRUE(overlay.open);
    editor_step(); // tilde seen up: latch released

    const float angle = goodies[0].angle;
    key[KEY_RIGHT] = 1;
    key[KEY_SPACE] = 1;
    key[KEY_L] = 1;
    key[KEY_F1] = 1;
    editor_step();
    EXPECT_EQ(editor_cursor.x, 0.0f);
    EXPECT_EQ(level_map[0][0][0].solid, 0);
    EXPECT_FALSE(light_panel_open);
    EXPECT_FALSE(help_visible);
    // Spinning is part of the step and not of the keys: each step turns the goody by -1 degree,
    // console or not.
    EXPECT_EQ(goodies[0].angle, lum_angle_add(angle, -1.0f));
    EXPECT_EQ(key[KEY_RIGHT], 1); // the keyboard is left to the console

    // The step has left these keys down for the console, so they are let go by hand; otherwise
    // they would act as soon as the console closes.
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    press(KEY_TILDE);
    EXPECT_FALSE(overlay.open);
    press(KEY_F1);
    EXPECT_TRUE(help_visible);
    // The overlay is a local of this test and is gone before TearDown runs, so the global pointer
    // has to be cleared here.
    console = nullptr;
}

TEST_F(Editor, CameraSwitchPutsTheFreeCameraWhereTheCursorCameraWas)
{
    put_cursor(7, 2, 3);
    // put_cursor moves the cursor behind the editor's back, and one step is needed for the camera
    // to catch up before the switch.
    editor_step(); // the cursor camera follows the cursor
    // Values the switch has to clear; left in place they would tilt and turn the free view.
    camera_pitch = 40.0f;
    camera_turn = 90.0f;
    press(KEY_C);
    ASSERT_EQ(camera_mode, 1);
    // The free view travels with the cursor: this offset is the cursor camera's eye, 5 layers
    // over the cursor cell's centre, and no turn or pitch leaves it looking straight down at it.
    EXPECT_EQ(camera_offset.x, -0.5f);
    // Measured from the cursor and not from the map: with the cursor at y 2 this is still -0.5,
    // not -2.5.
    EXPECT_EQ(camera_offset.y, -0.5f);
    EXPECT_EQ(camera_offset.z, -5.5f);
    EXPECT_EQ(camera_pitch, 0.0f);
    EXPECT_EQ(camera_turn, 0.0f);
}

// Every kind of change a key makes is one step back and forth, and the note names it.
// F5 plays from the player's start, Shift+F5 standing on the block in the cursor's cell, and
// the player stays standing there.
TEST_F(Editor, TestPlayStartsAtThePlayersStartOrOnTheCursorsBlock)
{
    put_cursor(3, 4, 2);
    press(KEY_SPACE);
    put_cursor(6, 6, 0);
    press(KEY_SPACE);
    shift_press(KEY_P); // the player's start on top of the block at (6, 6, 0)
    put_cursor(3, 4, 2);
    struct CASE { bool shift; float x, y, z; };
    for (const CASE &c : {CASE{false, 6.5f, 6.5f, 1.0f}, CASE{true, 3.5f, 4.5f, 3.0f}}) {
        key[KEY_F5] = 1;
        key_shifts = c.shift ? KB_SHIFT_FLAG : 0;
        editor_step();
        key_shifts = 0;
        // Starts as the wrong answer, so the check after the call fails unless test_play_requested
        // really writes it.
        bool from_cursor = !c.shift;
        ASSERT_TRUE(test_play_requested(&from_cursor));
        EXPECT_EQ(from_cursor, c.shift);
        RUN_START run;
        ASSERT_TRUE(test_play_start(from_cursor, &run));
        EXPECT_EQ(run.purpose, RUN_EDITOR_TEST);
        run.window = false;
        start_run(run);
        // Twenty steps without input let the player settle. A block on layer 2 has its top at 3.0,
        // so staying near that height shows that the player stands on it and does not fall.
        for (int i = 0; i < 20; ++i)
            play_world(PLAY_INPUT{});
        EXPECT_FLOAT_EQ(player.x, c.x) << "shift " << c.shift;
        EXPECT_FLOAT_EQ(player.y, c.y) << "shift " << c.shift;
        EXPECT_NEAR(player.z, c.z, 0.01f) << "standing, shift " << c.shift;
        EXPECT_TRUE(player.alive);
        // The start kept for the run must be the one it was given, also when that was the cursor's
        // block and not the level's own start.
        EXPECT_FLOAT_EQ(player_start[0], c.x);
        // The run has taken over the world, so the same level is built again from nothing for the
        // next case.
        start_editor();
        put_cursor(3, 4, 2);
        press(KEY_SPACE);
        put_cursor(6, 6, 0);
        press(KEY_SPACE);
        shift_press(KEY_P);
        put_cursor(3, 4, 2);
    }
}

TEST_F(Editor, UndoAndRedoEveryChangeAKeyMakes)
{
    struct CHANGE {
        const char *name;
        std::function<void()> make;
    };
    // The order matters: the turn needs the player placed before it, the kind change needs the
    // goody, and the delete comes last so that it finds something. Each entry must count as one
    // undo step, even the light change with its three presses.
    const std::vector<CHANGE> changes = {
        {"BLOCK PLACED", [] { press(KEY_SPACE); }},
        {"GOODIE PLACED", [] { press(KEY_G); }},
        {"ENEMY PLACED", [] { shift_press(KEY_E); }},
        {"PLAYER START", [] { press(KEY_P); }},
        {"TURN", [] { press(KEY_R); }},
        {"KIND CHANGE", [] { press(KEY_T); }},
        {"SKY CHANGE", [] { press(KEY_4); }},
        {"LIGHT CHANGE", [] { press(KEY_L); press(KEY_DOWN); press(KEY_L); }},
        {"DELETE", [] { press(KEY_DEL); }},
    };
    put_cursor(2, 3, 4);
    // Holds one state more than there are changes: states[i] is the level before change i and
    // states[i + 1] the level after it.
    std::vector<LEVEL_SNAPSHOT> states{world_now()};
    for (const CHANGE &c : changes) {
        c.make();
        states.push_back(world_now());
        EXPECT_FALSE(same_level(states[states.size() - 2], states.back())) << c.name;
    }
    ASSERT_EQ(history_undo_count(), static_cast<int>(changes.size()));
    // The index is unsigned, so it is tested before it is lowered: nine changes give 8 down to 0,
    // and the loop ends without wrapping round.
    for (size_t i = changes.size(); i-- > 0;) {
        ctrl_press(KEY_Z);
        EXPECT_STREQ(editor_note, (std::string("UNDONE: ") + changes[i].name).c_str());
        EXPECT_TRUE(same_level(world_now(), states[i])) << changes[i].name;
    }
    EXPECT_FALSE(history_unsaved());
    ctrl_press(KEY_Z);
    EXPECT_STREQ(editor_note, "NOTHING TO UNDO");
    for (size_t i = 0; i < changes.size(); i++) {
        // Even steps use Ctrl+Shift+Z and odd ones Ctrl+Y, so both ways to redo are shown to walk
        // the same history.
        ctrl_press(i % 2 ? KEY_Y : KEY_Z, i % 2 == 0); // Ctrl+Y and Ctrl+Shift+Z
        EXPECT_STREQ(editor_note, (std::string("REDONE: ") + changes[i].name).c_str());
        EXPECT_TRUE(same_level(world_now(), states[i + 1])) << changes[i].name;
    }
    ctrl_press(KEY_Y);
    EXPECT_STREQ(editor_note, "NOTHING TO REDO");
    EXPECT_TRUE(history_unsaved());

    // Ctrl+Z is no camera key and no Z for the free camera; a new change drops the redo.
    ctrl_press(KEY_Z);
    ctrl_press(KEY_Z);
    EXPECT_EQ(history_redo_count(), 2);
    press(KEY_PGUP);
    EXPECT_EQ(history_redo_count(), 2) << "moving the cursor changes no level";
    // PGUP has moved the cursor to an empty cell, so this press really changes the level and the
    // two redo steps must go.
    press(KEY_SPACE);
    EXPECT_EQ(history_redo_count(), 0);
}

TEST_F(Editor, HistoryKeepsItsDepthAndTheSavedMark)
{
    // More changes than the history holds: the oldest go, the newest HISTORY_DEPTH stay.
    for (int i = 0; i < HISTORY_DEPTH + 20; i++) {
        // Counts through the cells with x fastest, then y, then z: i = 123 is the cell (3, 2, 1).
        // The first 1000 presses each fill a new cell, and from there on DEL empties them again,
        // so no press is without effect and each makes a history step.
        put_cursor(static_cast<float>(i % 10), static_cast<float>(i / 10 % 10),
                   static_cast<float>(i / 100 % 10));
        press(i < 1000 ? KEY_SPACE : KEY_DEL);
    }
    EXPECT_EQ(history_undo_count(), HISTORY_DEPTH);
    // The mark belongs to the newest state. Undoing away from it makes the level unsaved again,
    // and redoing as many steps must come back to it.
    history_mark_saved();
    EXPECT_FALSE(history_unsaved());
    for (int i = 0; i < HISTORY_DEPTH; i++)
        ctrl_press(KEY_Z);
    EXPECT_STREQ(editor_note, "UNDONE: BLOCK PLACED");
    EXPECT_EQ(history_undo_count(), 0);
    // Twenty blocks stay: the changes that made them fell out of the history.
    int blocks = 0;
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++)
                blocks += level_map[x][y][z].solid;
    EXPECT_EQ(blocks, 20);
    EXPECT_TRUE(history_unsaved()) << "undone past the save";
    for (int i = 0; i < HISTORY_DEPTH; i++)
        ctrl_press(KEY_Y);
    EXPECT_FALSE(history_unsaved()) << "redone back to the save";
}

TEST_F(Editor, ReachCheckMarksTheWalledInFruitAndLeavesTheWorldAlone)
{
    // A floor across layer 0, the start on it, an apple walled in on layer 1 at (7, 7).
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            set_map_cell(x, y, 0, 101, 1);
    put_cursor(1, 1, 1);
    press(KEY_P);
    put_cursor(7, 7, 1);
    press(KEY_G);
    // The apple is checked in the open first, so the later answer can only come from the wall.
    update_reach();
    EXPECT_EQ(player.x, 1.5f) << "the start stays where P put it";
    EXPECT_EQ(fruit_total, 1);
    EXPECT_EQ(unreachable_count, 0);

    // A wall three blocks high around it, three layers over the floor: one more than a jump.
    // The block placed last is the top of the wall's east side.
    const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto &d : around)
        for (int layer = 1; layer <= 3; layer++) {
            put_cursor(7.0f + d[0], 7.0f + d[1], static_cast<float>(layer));
            press(KEY_SPACE);
        }
    // The check must hand back the same level. The goody's angle and the player's model are
    // compared separately from the snapshot.
    const LEVEL_SNAPSHOT before = world_now();
    const float angle = goodies[0].angle;
    update_reach();
    EXPECT_EQ(unreachable_count, 1);
    // The mark is where the goody floats, in the middle of its cell: cell 7 gives 7.5 and layer 1
    // gives 1.5.
    EXPECT_EQ(unreachable_at[0][0], 7.5f);
    EXPECT_EQ(unreachable_at[0][1], 7.5f);
    EXPECT_EQ(unreachable_at[0][2], 1.5f);
    EXPECT_TRUE(same_level(world_now(), before));
    EXPECT_EQ(goodies[0].angle, angle);
    EXPECT_EQ(player.model, player_model);

    ctrl_press(KEY_Z); // the east side is two blocks high again: up it, and down to the apple
    update_reach();
    EXPECT_EQ(unreachable_count, 0);
}

TEST_F(Editor, RecoveryFileHoldsTheLevelAndIsOfferedBack)
{
    put_cursor(3, 3, 0);
    press(KEY_SPACE);
    press(KEY_G);
    LEVEL_SNAPSHOT made = world_now();
    char why[128] = "";
    ASSERT_TRUE(write_recovery(history_current(), why, sizeof why)) << why;

    // Opening the editor finds the file and asks, but the level must stay empty until the answer
    // comes.
    start_editor();
    EXPECT_EQ(editor_prompt, PROMPT_RESTORE);
    EXPECT_EQ(level_map[3][3][0].solid, 0) << "nothing restored before the answer";
    press(KEY_Y);
    EXPECT_EQ(editor_prompt, PROMPT_NONE);
    EXPECT_TRUE(same_level(world_now(), made));
    EXPECT_TRUE(history_unsaved()) << "restored work is still unsaved";
    ctrl_press(KEY_Z);
    EXPECT_EQ(level_map[3][3][0].solid, 0) << "the restore is one undo step";

    // Editing writes the file by itself once the keys pause for three seconds (105 steps),
    // and removes it once nothing is left unsaved.
    start_editor();
    // Restores once more, and the file is then removed by hand, so the one that appears later must
    // have been written by the editor itself.
    press(KEY_Y);
    remove_recovery();
    put_cursor(6, 6, 0);
    press(KEY_SPACE);
    // After the step that places the block, 104 quiet steps are one too few; the next one
    // completes the pause and writes.
    for (int i = 0; i < 104; i++)
        editor_step();
    EXPECT_FALSE(lum_file_exists(RECOVERY_FILE)) << "written before the pause was over";
    editor_step();
    EXPECT_TRUE(lum_file_exists(RECOVERY_FILE));
    // Two undos lead back to the empty level the editor opened with, where nothing is unsaved. The
    // removal waits for the same pause as the write.
    ctrl_press(KEY_Z); // the block
    ctrl_press(KEY_Z); // the restore
    ASSERT_FALSE(history_unsaved());
    for (int i = 0; i < 105; i++)
        editor_step();
    EXPECT_FALSE(lum_file_exists(RECOVERY_FILE));

    // On the writer's thread the requests are done in order, the last one waiting counting.
    start_recovery_writer();
    // Whether the writer takes the removal before the write replaces it or not, the file must be
    // there at the end.
    queue_recovery_removal();
    queue_recovery_write(made);
    finish_recovery_jobs();
    EXPECT_TRUE(lum_file_exists(RECOVERY_FILE));
    queue_recovery_removal();
    // No finish_recovery_jobs before this: stopping alone must see the waiting removal through.
    stop_recovery_writer();
    EXPECT_FALSE(lum_file_exists(RECOVERY_FILE)) << "the removal was done before it stopped";
    queue_recovery_write(made); // with no writer: at once
    EXPECT_TRUE(lum_file_exists(RECOVERY_FILE));

    start_editor();
    EXPECT_EQ(editor_prompt, PROMPT_RESTORE);
    // Refusing also deletes the file, so the next opening has nothing to ask about.
    press(KEY_N);
    EXPECT_FALSE(lum_file_exists(RECOVERY_FILE));
    start_editor();
    EXPECT_EQ(editor_prompt, PROMPT_NONE);
}

} // namespace

// The help overlay points to EDITOR.TXT: it ships in the game's directory and tells every key
// the editor reads, the light panel, saving and loading, and what makes a level finishable.
TEST(EditorHelpFile, ShipsWithEveryKeyOfTheEditor)
{
    std::ifstream in(std::string(VORLAN_GAME_DIR) + "/EDITOR.TXT");
    ASSERT_TRUE(in.good()) << "EDITOR.TXT in the game's directory";
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char *keys[] = {"Arrow keys", "PAGE UP/DOWN", "1, 2", "3, 4", "SPACE", "DELETE",
                          "G ", "E ", "P ", "T ", "R ", "SHIFT", "L ", "C ", "MOUSE",
                          "W, S, A, D", "Q, Z", "F1", "F12", "key left of 1", "ESC",
                          "CTRL + Z", "CTRL + Y", "F5", "SHIFT + F5"};
    // A key counts only at the start of a line indented by four spaces, so a mention inside a
    // sentence is not enough. The blank after single letters such as "G " keeps a longer word from
    // passing for the key.
    for (const char *k : keys)
        EXPECT_NE(text.find(std::string("\n    ") + k), std::string::npos) << "no line for " << k;
    // These may stand anywhere in the text; a wording changed in the editor, such as SAVE
    // CHANGES?, has to be changed in the help file and here as well.
    for (const char *topic : {"The light panel", "Saving and loading", "finished", "LEVEL NAME",
                              "levels/NAME.LVL", "SAVE CHANGES?", "editor_recovery.lvl",
                              "Test-play", "ALL FRUIT REACHABLE"})
        EXPECT_NE(text.find(topic), std::string::npos) << topic;
}
