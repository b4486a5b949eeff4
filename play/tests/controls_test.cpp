// The key table, the gamepad mapping through its seam, the options file and frame pacing.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include "play/tests/play_fixture.h"
#include "lumenta/lum_pace.h"
#include "play/controls.h"
#include "play/options.h"

namespace {

// A file that cannot be opened comes back as an empty string, so a caller sees it as missing text
// in its comparison and not as an error.
std::string read_text(const char *path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The old content is replaced whole, and the stream closes on return, so a load_options straight
// after the call reads the finished text.
void write_text(const char *path, const std::string &text)
{
    std::ofstream f(path);
    f << text;
}

// Every test starts and ends with the original keys, pad map, options and no pad.
class Controls : public LevelRun {
protected:
    // The values restored here are globals shared by all tests in the process. TearDown runs the
    // two calls in the opposite order, so the base class has the last word on leaving as it has
    // the first on entering.
    void SetUp() override
    {
        LevelRun::SetUp();
        restore();
    }
    void TearDown() override
    {
        restore();
        LevelRun::TearDown();
    }
    // Also called in the middle of tests, before load_options, to wipe what the test set in
    // memory: what is found afterwards can then come only from the file or from the defaults.
    static void restore()
    {
        reset_key_bindings();
        reset_pad_map();
        pad_state = PAD_STATE{};
        game_options = default_options();
        clear_play_input();
    }
    // Steps with the pad as given, then lets go of it.
    void pad_step(const PAD_STATE &pad)
    {
        // play_step reads the global pad_state. Letting go afterwards runs no step of its own, so
        // a release is noticed only when a later step runs with the pad empty.
        pad_state = pad;
        play_step();
        pad_state = PAD_STATE{};
    }
    // Numbers count from 1 as in the pad map, while the array counts from 0: button 8 sets
    // button[7]. The number must be at least 1. Without present set, pad_actions would give no
    // actions at all.
    static PAD_STATE pad_with_button(int number)
    {
        PAD_STATE p{};
        p.present = true;
        p.button[number - 1] = true;
        return p;
    }
    // Lets three steps pass with no key down, so that a player.vz read later comes from the test's
    // own key and not from the start of the run.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            step_with({});
    }
};

TEST_F(Controls, DefaultsAreTheOriginalKeys)
{
    const struct { PLAY_ACTION action; int key; const char *name; } expected[] = {
        {ACTION_FORWARD, KEY_UP, "UP"},       {ACTION_BACK, KEY_DOWN, "DOWN"},
        {ACTION_LEFT, KEY_LEFT, "LEFT"},      {ACTION_RIGHT, KEY_RIGHT, "RIGHT"},
        {ACTION_JUMP, KEY_SPACE, "SPACE"},    {ACTION_START, KEY_ENTER, "ENTER"},
        {ACTION_QUIT, KEY_ESC, "ESC"},        {ACTION_PAUSE, KEY_P, "P"},
        {ACTION_CAMERA, KEY_C, "C"},          {ACTION_FOLLOW, KEY_L, "L"},
        {ACTION_NEXT_TUNE, KEY_F1, "F1"},     {ACTION_SCREENSHOT, KEY_F12, "F12"},
        {ACTION_RESTART, KEY_BACKSPACE, "BACKSPACE"},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(key_bindings[e.action], e.key) << e.name;
        EXPECT_STREQ(key_name(e.key), e.name);
        EXPECT_EQ(key_from_name(e.name), e.key);
    }
    GAME_OPTIONS o = default_options();
    EXPECT_EQ(o.frame_cap, FRAME_CAP_DISPLAY);
    EXPECT_TRUE(o.smooth_motion);
    EXPECT_EQ(o.effects_volume, 10);
    EXPECT_EQ(o.music_volume, 10);
    EXPECT_TRUE(o.pause_unfocused);
    EXPECT_FALSE(o.window_set);
}

// 0 stands for "no key" and is also the answer to an unreadable name. A bare prefix gives 0, and
// so does a longer word that merely begins with a key's name, so the whole name has to match.
TEST_F(Controls, KeyNamesReadInAnyCaseWithOrWithoutThePrefix)
{
    EXPECT_EQ(key_from_name("space"), KEY_SPACE);
    EXPECT_EQ(key_from_name("KEY_F12"), KEY_F12);
    EXPECT_EQ(key_from_name("0_pad"), KEY_0_PAD);
    EXPECT_EQ(key_from_name(""), 0);
    EXPECT_EQ(key_from_name("KEY_"), 0);
    EXPECT_EQ(key_from_name("SPACEBAR"), 0);
    // 0 and KEY_MAX lie just outside the named scancodes 1 to KEY_MAX - 1. They yield an empty
    // string, not a null pointer, which is why the loop below may look at the first character
    // directly.
    EXPECT_STREQ(key_name(0), "");
    EXPECT_STREQ(key_name(KEY_MAX), "");
    // Every named scancode reads back as itself.
    for (int k = 1; k < KEY_MAX; ++k) {
        if (!key_name(k)[0])
            continue;
        EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
    }
}

TEST_F(Controls, BindingSetsRefusesATakenOrReservedKeyAndKeepsTheOldOne)
{
    PLAY_ACTION holder = ACTION_FORWARD;
    EXPECT_EQ(bind_key(ACTION_JUMP, KEY_J), BIND_DONE);
    EXPECT_EQ(key_bindings[ACTION_JUMP], KEY_J);
    EXPECT_EQ(action_of_key(KEY_SPACE), -1);
    EXPECT_EQ(bind_key(ACTION_JUMP, KEY_J), BIND_DONE) << "its own key again";

    EXPECT_EQ(bind_key(ACTION_PAUSE, KEY_J, &holder), BIND_TAKEN);
    EXPECT_EQ(holder, ACTION_JUMP);
    EXPECT_EQ(key_bindings[ACTION_PAUSE], KEY_P);

    for (int k : {KEY_W, KEY_A, KEY_S, KEY_D, KEY_Q, KEY_Z, KEY_1, KEY_5, KEY_Y, KEY_N,
                  KEY_TILDE, KEY_G, KEY_R}) {
        EXPECT_EQ(bind_key(ACTION_CAMERA, k), BIND_RESERVED) << key_name(k);
        EXPECT_EQ(key_bindings[ACTION_CAMERA], KEY_C);
    }
    EXPECT_EQ(bind_key(ACTION_CAMERA, 0), BIND_NO_KEY);
    EXPECT_EQ(bind_key(ACTION_QUIT, 0), BIND_NO_WAY_OUT) << "the way out of a lost run";
    EXPECT_EQ(key_bindings[ACTION_QUIT], KEY_ESC);
    EXPECT_EQ(bind_key(ACTION_CAMERA, KEY_MAX), BIND_NO_KEY);
    reset_key_bindings();
    EXPECT_EQ(key_bindings[ACTION_JUMP], KEY_SPACE);
}

TEST_F(Controls, AReboundJumpJumpsOnItsNewKeyOnly)
{
    ASSERT_EQ(bind_key(ACTION_JUMP, KEY_J), BIND_DONE);
    start();
    begin_play();
    settle();
    step_with({KEY_SPACE});
    EXPECT_EQ(player.vz, 0.0f) << "Space no longer jumps";
    step_with({KEY_J});
    EXPECT_GT(player.vz, 0.0f);

    // A rebound quit key opens the prompt; Esc then does nothing.
    ASSERT_EQ(bind_key(ACTION_QUIT, KEY_END), BIND_DONE);
    step_with({KEY_ESC});
    EXPECT_FALSE(quit_prompt);
    step_with({KEY_END});
    EXPECT_TRUE(quit_prompt);
}

TEST_F(Controls, PadMappingTable)
{
    PAD_MAP map = pad_map;
    // Actions are a bit mask, bit n for action n, so one pad state can give several: a stick at
    // -128, 128 yields B | L, back and left together.
    const uint32_t F = 1u << ACTION_FORWARD, B = 1u << ACTION_BACK, L = 1u << ACTION_LEFT,
                   R = 1u << ACTION_RIGHT, J = 1u << ACTION_JUMP, Q = 1u << ACTION_QUIT,
                   S = 1u << ACTION_START, P = 1u << ACTION_PAUSE, C = 1u << ACTION_CAMERA;
    // The stick and hat are given as x and y with negative y meaning forward. waiting is passed on
    // to pad_actions and decides whether button 8 means start or pause.
    struct Case {
        const char *what;
        int sx, sy, hx, hy;
        int button;     // 1-based, 0 none
        bool waiting;
        uint32_t actions;
    };
    // The dead zone's edge is pinned from both sides: 48 in either direction gives nothing, and
    // -49 already counts as forward.
    const Case cases[] = {
        {"centred", 0, 0, 0, 0, 0, false, 0},
        {"inside the dead zone", 48, -48, 0, 0, 0, false, 0},
        {"stick up", 0, -49, 0, 0, 0, false, F},
        {"stick down and left", -128, 128, 0, 0, 0, false, B | L},
        {"stick right", 100, 0, 0, 0, 0, false, R},
        {"hat up right", 0, 0, 128, -128, 0, false, F | R},
        {"button 1 jumps", 0, 0, 0, 0, 1, false, J},
        {"button 2 quits", 0, 0, 0, 0, 2, false, Q},
        {"start pauses in play", 0, 0, 0, 0, 8, false, P},
        {"start starts while waiting", 0, 0, 0, 0, 8, true, S},
        {"select switches the camera", 0, 0, 0, 0, 7, false, C},
        {"another button does nothing", 0, 0, 0, 0, 5, false, 0},
    };
    for (const Case &c : cases) {
        PAD_STATE pad{};
        pad.present = true;
        pad.stick_x = c.sx;
        pad.stick_y = c.sy;
        pad.hat_x = c.hx;
        pad.hat_y = c.hy;
        if (c.button)
            pad.button[c.button - 1] = true;
        EXPECT_EQ(pad_actions(pad, map, c.waiting), c.actions) << c.what;
    }
    // The stick is pushed fully forward, which would give F on a present pad, so the zero comes
    // from present being false.
    PAD_STATE absent{};
    absent.stick_y = -128;
    EXPECT_EQ(pad_actions(absent, map, false), 0u) << "no pad, nothing";
    // A changed copy is passed in, so pad_actions must go by its map argument; the global pad_map
    // stays as it was.
    PAD_MAP other = map;
    other.jump_button = 3;
    EXPECT_EQ(pad_actions(pad_with_button(3), other, false), J) << "the mapping is the ini's";
}

TEST_F(Controls, PadDrivesJumpsAndOpensThePromptOncePerPress)
{
    start();
    // The get-ready banner is still up after start(), so button 8 acts as start here and not as
    // pause.
    pad_step(pad_with_button(8));
    EXPECT_FALSE(get_ready) << "Start starts the run";
    settle();

    PAD_STATE stick{};
    stick.present = true;
    stick.stick_y = -128;
    for (int i = 0; i < 5; ++i)
        pad_step(stick);
    EXPECT_LT(player.y, 5.5f) << "heading 0 drives toward -y";

    pad_step(pad_with_button(1));
    EXPECT_GT(player.vz, 0.0f);

    // Held over several steps, button 2 opens the prompt once (as Esc does, cleared once seen);
    // let go and pressed again, it closes it ("no").
    pad_state = pad_with_button(2);
    // pad_state is set directly so that the button stays down: the first step opens the prompt,
    // and the four after it see a held button and must leave it open.
    for (int i = 0; i < 5; ++i)
        play_step();
    EXPECT_TRUE(quit_prompt);
    // A new press counts only after a step has seen the button up, hence one step with an empty
    // pad before button 2 is pressed again.
    pad_state = PAD_STATE{};
    play_step();
    pad_step(pad_with_button(2));
    EXPECT_FALSE(quit_prompt);

    // Switched off in the options, the pad does nothing.
    pad_map.enabled = false;
    pad_step(pad_with_button(2));
    EXPECT_FALSE(quit_prompt);
}

// Pausing is checked through play_logic_pass and not play_step. No ticks are counted while
// timer_paused is set, so a press looked for only inside the steps could not end the pause.
TEST_F(Controls, PadStartPausesAndResumesOutsideTheSteps)
{
    start();
    begin_play();
    pad_state = pad_with_button(8);
    play_logic_pass();
    EXPECT_TRUE(timer_paused);
    play_logic_pass();
    EXPECT_TRUE(timer_paused) << "held: no toggle back";
    // One pass with the button up is needed between the presses. The sequence is press (paused),
    // held (still paused), release, press (running).
    pad_state = PAD_STATE{};
    play_logic_pass();
    pad_state = pad_with_button(8);
    play_logic_pass();
    EXPECT_FALSE(timer_paused);
}

TEST_F(Controls, OptionsSurviveASaveAndALoadAndOtherLinesStay)
{
    write_text("vorlan.ini", "# my comment\n[sound]\nsounds = 0\nmusic = 1\n\n[other]\nx = 1\n");
    ASSERT_EQ(bind_key(ACTION_JUMP, KEY_J), BIND_DONE);
    ASSERT_EQ(bind_key(ACTION_QUIT, KEY_END), BIND_DONE);
    key_bindings[ACTION_SCREENSHOT] = 0;
    game_options.effects_volume = 3;
    game_options.music_volume = 0;
    game_options.frame_cap = 30;
    game_options.pause_unfocused = false;
    game_options.smooth_motion = false;
    game_options.window_set = true;
    game_options.fullscreen = true;
    game_options.width = 1024;
    game_options.height = 768;
    pad_map.enabled = false;
    pad_map.jump_button = 4;
    ASSERT_TRUE(save_options("vorlan.ini"));
    const GAME_OPTIONS saved = game_options;
    const PAD_MAP saved_pad = pad_map;

    restore();
    load_options("vorlan.ini");
    EXPECT_EQ(key_bindings[ACTION_JUMP], KEY_J);
    EXPECT_EQ(key_bindings[ACTION_QUIT], KEY_END);
    EXPECT_EQ(key_bindings[ACTION_SCREENSHOT], 0) << "no key stays no key";
    EXPECT_EQ(key_bindings[ACTION_FORWARD], KEY_UP);
    EXPECT_EQ(game_options.effects_volume, saved.effects_volume);
    EXPECT_EQ(game_options.music_volume, saved.music_volume);
    EXPECT_EQ(game_options.frame_cap, saved.frame_cap);
    EXPECT_EQ(game_options.pause_unfocused, saved.pause_unfocused);
    EXPECT_FALSE(game_options.smooth_motion);
    EXPECT_TRUE(game_options.window_set);
    EXPECT_TRUE(game_options.fullscreen);
    EXPECT_EQ(game_options.width, 1024);
    EXPECT_EQ(game_options.height, 768);
    EXPECT_EQ(pad_map.enabled, saved_pad.enabled);
    EXPECT_EQ(pad_map.jump_button, 4);

    std::string text = read_text("vorlan.ini");
    for (const char *kept : {"# my comment\n", "sounds = 0\n", "[other]\nx = 1\n", "jump = J\n",
                             "quit = END\n", "screenshot = none\n", "frame_cap = 30\n",
                             "smooth_motion = 0\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    // Saving again rewrites the entries in place: no line twice.
    ASSERT_TRUE(save_options("vorlan.ini"));
    std::string again = read_text("vorlan.ini");
    EXPECT_EQ(again, text);
    EXPECT_FALSE(std::filesystem::exists("vorlan.ini.tmp"));
    int temps = 0;
    for (const auto &e : std::filesystem::directory_iterator("."))
        temps += e.path().filename().string().rfind("vorlan.ini.", 0) == 0 ? 1 : 0;
    EXPECT_EQ(temps, 0) << "no temporary file left";
}

TEST_F(Controls, BadEntriesReadAsTheirDefaultsWithALogLine)
{
    struct Case {
        const char *ini;
        const char *logged;     // part of the log line
    };
    const Case cases[] = {
        {"[keys]\njump = SPACEBAR\n", "jump = \"SPACEBAR\""},
        {"[keys]\njump = W\n", "jump = \"W\""},
        {"[keys]\nforward = SPACE\n", "jump: its key SPACE is taken"},
        {"[sound]\neffects_volume = 11\n", "effects_volume = \"11\""},
        {"[sound]\nmusic_volume = loud\n", "music_volume = \"loud\""},
        {"[video]\nframe_cap = 45\n", "frame_cap = \"45\""},
        {"[video]\npause_unfocused = yes\n", "pause_unfocused = \"yes\""},
        {"[video]\nsmooth_motion = on\n", "smooth_motion = \"on\""},
        {"[video]\nwidth = 99999999999\n", "width = \"99999999999\""},
        {"[joystick]\njump = 40\n", "jump = \"40\""},
        {"[keys]\nquit = none\n", "quit = none would leave no way out of a level, using ESC"},
        {"[keys]\nforward = ESC\nquit = none\n", "forward: its key ESC goes to quit"},
    };
    for (const Case &c : cases) {
        write_text("vorlan.ini", c.ini);
        restore();
        std::string before = last_log_line();
        load_options("vorlan.ini");
        EXPECT_NE(last_log_line().find(c.logged), std::string::npos)
            << c.ini << "logged: " << last_log_line();
        EXPECT_NE(last_log_line().find("vorlan.ini"), std::string::npos);
    }
    // What each of them read as.
    write_text("vorlan.ini", "[keys]\njump = SPACEBAR\nforward = SPACE\n[sound]\n"
                             "effects_volume = 11\n[video]\nframe_cap = 45\n"
                             "pause_unfocused = yes\nsmooth_motion = on\n[joystick]\njump = 40\n");
    load_options("vorlan.ini");
    EXPECT_EQ(key_bindings[ACTION_FORWARD], KEY_SPACE);
    EXPECT_EQ(key_bindings[ACTION_JUMP], 0) << "its default is taken: no key rather than two";
    EXPECT_EQ(game_options.effects_volume, 10);
    EXPECT_EQ(game_options.frame_cap, FRAME_CAP_DISPLAY);
    EXPECT_TRUE(game_options.pause_unfocused);
    EXPECT_TRUE(game_options.smooth_motion);
    EXPECT_EQ(pad_map.jump_button, 1);
    // Without a quit key a lost run could not be left: it takes Esc back from driving.
    write_text("vorlan.ini", "[keys]\nforward = ESC\nstart = none\nquit = none\n");
    load_options("vorlan.ini");
    EXPECT_EQ(key_bindings[ACTION_QUIT], KEY_ESC);
    EXPECT_EQ(key_bindings[ACTION_FORWARD], 0);
    EXPECT_EQ(key_bindings[ACTION_START], 0) << "the quit key starts and continues for it";

    // A missing file is the defaults, quietly.
    std::filesystem::remove("vorlan.ini");
    restore();
    load_options("vorlan.ini");
    EXPECT_EQ(key_bindings[ACTION_JUMP], KEY_SPACE);
    EXPECT_FALSE(game_options.window_set);
}

TEST_F(Controls, AFailedSaveLeavesWhatWasThereAndNoTemporaryFile)
{
    // A directory where the file should be: the replacing rename fails, even for root.
    std::filesystem::create_directories("in_the_way/vorlan.ini/inside");
    EXPECT_FALSE(save_options("in_the_way/vorlan.ini"));
    EXPECT_TRUE(std::filesystem::is_directory("in_the_way/vorlan.ini/inside"));
    // A directory cannot be read as the settings it replaces: it is left as it is.
    EXPECT_EQ(last_log_line(), "Settings not saved: \"vorlan.ini\" could not be read and is left "
                               "as it is.");
    int left = 0;
    for (const auto &e : std::filesystem::directory_iterator("in_the_way"))
        left += e.path().filename() != "vorlan.ini" ? 1 : 0;
    EXPECT_EQ(left, 0) << "the temporary file is removed";
    // No directory at all: nothing written, said so.
    EXPECT_FALSE(save_options("no_such_dir/vorlan.ini"));
    EXPECT_FALSE(std::filesystem::exists("no_such_dir"));
}

// A settings file that is refused as it is read (not text) is never written over by a save:
// the options are the defaults for this run, the file stays the player's.
TEST_F(Controls, ARefusedSettingsFileIsLeftAsItIs)
{
    const std::string broken = "[sound]\nmusic_volume = 3\n\xFF\x9D\x9D bad bytes\n";
    write_text("vorlan.ini", broken);
    restore();
    load_options("vorlan.ini");
    EXPECT_EQ(last_log_line(), "Settings file \"vorlan.ini\" refused (not valid UTF-8 text): the "
                               "defaults are used and the file is left as it is.");
    EXPECT_EQ(game_options.music_volume, 10);
    game_options.music_volume = 5;
    EXPECT_FALSE(save_options("vorlan.ini"));
    EXPECT_EQ(read_text("vorlan.ini"), broken);
    // Mended by the player, it is read and written again.
    write_text("vorlan.ini", "[sound]\nmusic_volume = 3\n");
    load_options("vorlan.ini");
    EXPECT_EQ(game_options.music_volume, 3);
    EXPECT_TRUE(save_options("vorlan.ini"));
}

TEST_F(Controls, FrameCapsCycleAndVolumesScale)
{
    EXPECT_EQ(next_frame_cap(FRAME_CAP_DISPLAY), 30);
    EXPECT_EQ(next_frame_cap(30), 60);
    EXPECT_EQ(next_frame_cap(60), 120);
    EXPECT_EQ(next_frame_cap(120), 0);
    EXPECT_EQ(next_frame_cap(0), FRAME_CAP_DISPLAY);
    EXPECT_EQ(volume_level(0), 0);
    EXPECT_EQ(volume_level(5), 127);
    EXPECT_EQ(volume_level(10), 255);
    game_options.frame_cap = 0;
    EXPECT_EQ(play_frame_cap(), 0) << "the level run draws unthrottled";
    EXPECT_EQ(menu_frame_cap(), MENU_FRAME_CAP);
    game_options.frame_cap = FRAME_CAP_DISPLAY;
    apply_frame_cap(); // no window, so no swap interval: the loop keeps to the fallback itself
    EXPECT_EQ(play_frame_cap(), DISPLAY_FALLBACK_FPS);
    EXPECT_EQ(menu_frame_cap(), MENU_FRAME_CAP);
    // A swap interval that waits shows at the display's rate, even a fast display's; one that
    // does not, at whatever the machine draws.
    const int64_t half_second = 500000000;
    EXPECT_FALSE(presents_faster_than_a_display(30, half_second));
    EXPECT_FALSE(presents_faster_than_a_display(120, half_second)) << "240 Hz";
    EXPECT_TRUE(presents_faster_than_a_display(400, half_second));
    EXPECT_FALSE(presents_faster_than_a_display(400, 0));
    game_options.frame_cap = 30;
    EXPECT_EQ(play_frame_cap(), 30);
    EXPECT_EQ(menu_frame_cap(), 30);
}

TEST(FramePacing, WaitsOneFrameAtATimeAndStartsAfreshWhenLate)
{
    const int64_t ms = 1000000;
    int64_t due = 0;
    EXPECT_EQ(lum_frame_wait(50, 1000 * ms, &due), 0) << "the first frame at once";
    EXPECT_EQ(lum_frame_wait(50, 1005 * ms, &due), 15 * ms);
    EXPECT_EQ(lum_frame_wait(50, 1030 * ms, &due), 10 * ms) << "a frame late by less: no wait";
    EXPECT_EQ(lum_frame_wait(50, 1200 * ms, &due), 0);
    EXPECT_EQ(due, 1220 * ms) << "far behind: counted afresh, no rush of frames";
    EXPECT_EQ(lum_frame_wait(0, 1201 * ms, &due), 0);
    EXPECT_EQ(due, 0);

    // A loop with no work of its own at a cap of 30 over a second of the fake clock.
    due = 0;
    int64_t now = 0;
    int frames = 0;
    while (now < 1000 * ms) {
        now += lum_frame_wait(30, now, &due) + ms / 10;
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);

    // How far a frame lies between two steps of 1/35 s: from the tick on, the whole step
    // long after it, never past it nor before it.
    const int64_t step = 1000 * ms / 35;
    EXPECT_EQ(lum_step_fraction_after(0, 35), 0.0f);
    EXPECT_NEAR(lum_step_fraction_after(step / 2, 35), 0.5f, 1e-3f);
    EXPECT_EQ(lum_step_fraction_after(step, 35), 1.0f);
    EXPECT_EQ(lum_step_fraction_after(5 * step, 35), 1.0f);
    EXPECT_EQ(lum_step_fraction_after(-ms, 35), 0.0f);
}

// The real thing: the tick timer at the logic rate and a loop capped at 30 frames.
TEST_F(Controls, ACappedLoopDrawsNearItsCapWhileLogicKeepsThirtyFivePerSecond)
{
    if (!lum_test_on_x())
        GTEST_SKIP() << "no timer thread without a display";
    ASSERT_EQ(install_timer(), 0);
    install_tick_timer(LUM_LOGIC_RATE);
    game_ticks = 0;
    timer_paused = false;
    for (int cap : {30, 60}) {
        game_ticks = 0;
        int steps = 0, frames = 0;
        float least = 1.0f, most = 0.0f;
        auto begin = std::chrono::steady_clock::now();
        auto end = begin + std::chrono::seconds(2);
        auto cpu_begin = std::clock();
        while (std::chrono::steady_clock::now() < end) {
            run_logic_steps([&steps] { ++steps; });
            float f = lum_step_fraction(LUM_LOGIC_RATE);
            least = std::min(least, f);
            most = std::max(most, f);
            ++frames;
            lum_pace_frame(cap);
        }
        double cpu = static_cast<double>(std::clock() - cpu_begin) / CLOCKS_PER_SEC;
        // Never above the cap; on a busy machine a sleep may overrun, but not by whole frames
        // (the exact arithmetic is tested on the fake clock above).
        EXPECT_LE(frames, 2 * cap + 2) << cap;
        EXPECT_GE(frames, cap) << cap;
        // Every tick of the two seconds became a step or is owed for the next pass (at most
        // a frame's worth, and the timer thread itself may lag a little under load): none
        // lost to the sleeping.
        EXPECT_NEAR(steps + game_ticks, 2 * LUM_LOGIC_RATE, 4) << cap;
        EXPECT_LE(game_ticks, 3) << cap;
        EXPECT_LT(cpu, 0.5) << "it sleeps, it does not spin";
        // Frames come at other moments than the ticks: smooth motion draws them part way.
        EXPECT_LT(least, 0.4f) << cap;
        EXPECT_GT(most, 0.6f) << cap;
    }
    remove_int(tick_handler);
    game_ticks = 0;
}

} // namespace
