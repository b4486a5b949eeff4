// Playing one level: the run's flags and cameras, its set-up, the fixed-step loop and one step.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <allegro.h>
#include "play/play_level.h"
#include "play/medals.h"
#include "play/controls.h"
#include "play/focus_pause.h"
#include "play/options.h"
#include "play/float_panel.h"
#include "play/frame.h"
#include "play/records.h"
#include "play/replay_run.h"
#include "play/run_start.h"
#include "play/screenshot.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_pace.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/lum_quit.h"
#include "lumenta/safe_write.h"
#include "world/assets.h"
#include "world/effects.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/jukebox.h"
#include "world/level.h"
#include "world/motion.h"
#include "world/player.h"
#include "world/sound.h"
#include "world/game_random.h"

std::atomic<bool> get_ready{false};
bool quit_prompt = false;
bool user_quit = false;
bool skip_available = false;
bool record_entry = false;
int level_clock = 0;

int clock_minutes_of(int steps)
{
    return steps / LUM_LOGIC_RATE / 60;
}

int clock_seconds_of(int steps)
{
    return steps / LUM_LOGIC_RATE % 60;
}

namespace {

bool run_exit = false;
// Latches make a held key act once instead of on every logic step.
lum_latch tilde_latch, c_latch, l_latch, f1_latch, space_latch, p_latch;

bool console_open()
{
    return console && console->open;
}

struct CAMERA_PRESET {
    CAMERA_OFFSET offset;
    float pitch, turn;
};

// Keys 2 to 5: fixed views of the free camera, all turning with the player.
const CAMERA_PRESET camera_presets[4] = {
    {{0.1f, -1.1f, -5.4f}, 339.0f, 180.0f},
    {{0.0f, -1.0f, -6.6f}, 352.0f, 180.0f},
    {{0.0f, -4.5f, -1.7f}, 287.0f, 180.0f},
    {{0.1f, -6.8f, -9.0f}, 321.0f, 180.0f},
};

void quit_prompt_answers()
{
    // The pad's button 1 answers yes, once pressed after the prompt opened.
    static bool pad_yes_armed = false;
    if (!quit_prompt) {
        pad_yes_armed = false;
        return;
    }
    bool pad_yes = pad_yes_armed && pad_click_held();
    if (!pad_click_held())
        pad_yes_armed = true;
    if (key[KEY_Y] || pad_yes) {
        quit_prompt = false;
        run_exit = true;
        if (!level_finished && !game_over)
            user_quit = true;
    }
    if (key[KEY_N])
        quit_prompt = false;
    if (key[KEY_S] && skip_available) {
        level_finished = true;
        run_exit = true;
    }
}

// W, A, S, D, Q and Z shift the view; not while they type initials.
void chase_camera(bool keys)
{
    float a = !keys ? 0.0f : key[KEY_A] ? 2.0f : key[KEY_D] ? -2.0f : 0.0f;
    float b = !keys ? 0.0f : key[KEY_W] ? -2.0f : key[KEY_S] ? 2.0f : 0.0f;
    float k = !keys ? -5.0f : key[KEY_Q] ? -7.0f : key[KEY_Z] ? -3.0f : -5.0f;
    camera_offset.x = a - player.x;
    camera_offset.y = b - player.y;
    camera_offset.z = k - player.z;
}


void camera_keys()
{
    if (key[KEY_1])
        camera_mode = CAMERA_CHASE;
    for (int i = 0; i < 4; ++i) {
        // Relies on Allegro numbering the digit keys in a row. With several held, the highest one
        // wins.
        if (!key[KEY_2 + i])
            continue;
        camera_mode = CAMERA_FREE;
        camera_follow = true;
        camera_offset = camera_presets[i].offset;
        camera_pitch = camera_presets[i].pitch;
        camera_turn = camera_presets[i].turn;
    }
}

// An enemy knocks the player away in its own direction with a shower of coloured sparks.
void enemy_knock_back()
{
    int i = enemy_touching_player();
    if (i < 0 || i >= MAX_ENEMIES)
        return;
    // The remainder runs from 0 to 90, so the player leaves within 45 degrees either side of the
    // enemy's heading.
    player.heading = lum_angle_add(enemies[i].heading, static_cast<float>(game_random() % 91 - 45));
    accelerate_player(&player, 1.5f);
    jump_player(&player, 0.2f, false);
    play_sound_at(player.x, player.y, player.z, SAMPLE_KNOCK);
    for (int n = 0; n < 10; ++n) {
        // Each random number is drawn in a statement of its own, because C++ does not fix the
        // order in which arguments are evaluated. The generator is seeded for the run, so adding,
        // dropping or reordering draws here shifts the later ones and changes how a seed plays
        // out.
        unsigned char r = static_cast<unsigned char>(game_random() & 255);
        unsigned char g = static_cast<unsigned char>(game_random() & 255);
        unsigned char b = static_cast<unsigned char>(game_random() & 255);
        float x = player.x + (game_random() % 3 - 2) / 100.0f;
        float y = player.y + (game_random() % 3 - 2) / 100.0f;
        float heading = static_cast<float>(game_random() % 360);
        float speed = (game_random() % 101 - 50) / 1000.0f;
        float vz = (game_random() % 101 - 50) / 100.0f;
        add_particle_heading(particle_tex, 0.3f, r, g, b, x, y, player.z + 0.7f, heading, speed,
                             vz, 40, true);
    }
}

} // namespace

bool input_has(const PLAY_INPUT &in, PLAY_ACTION action)
{
    // One bit per action: action number 2 is tested with 1u << 2, which is 4.
    return (in.held & (1u << action)) != 0;
}

void play_world(const PLAY_INPUT &in)
{
    // Movement and jumping come from `in`, not from the live keys, so the same input from the same
    // state gives the same step. Forward and back are separate tests, and both pushes apply when
    // both are held.
    if (input_has(in, ACTION_FORWARD))
        accelerate_player(&player, PLAY_UP_PUSH);
    if (input_has(in, ACTION_BACK))
        accelerate_player(&player, -PLAY_UP_PUSH);
    if (input_has(in, ACTION_LEFT))
        player.heading = lum_angle_add(player.heading, PLAY_TURN);
    if (input_has(in, ACTION_RIGHT))
        player.heading = lum_angle_add(player.heading, -PLAY_TURN);
    // The latch is asked on each step, pressed or not, since it has to see the release before the
    // next jump.
    if (lum_latch_fires(&space_latch, input_has(in, ACTION_JUMP)))
        jump_player(&player, PLAY_JUMP_POWER, true);

    update_particles();
    spin_goodies();
    update_explosions();
    update_poison();
    accelerate_enemies();
    move_enemies();
    update_player(&player);
    // The contact tests follow the moves of enemies and player, so they judge the positions
    // reached in this step.
    collect_goodies();
    poison_touching_player();
    enemy_knock_back();
}

namespace {

void move_banners()
{
    if (game_over)
        update_float_panel(&float_panels[PANEL_GAME_OVER], -4.0f, 2.0f, 5.0f, 2.5f, 50.0f);
    if (level_finished)
        update_float_panel(&float_panels[PANEL_LEVEL_FINISHED], -1.0f, 2.0f, -1.0f, 1.0f, 20.0f);
    if (get_ready)
        update_float_panel(&float_panels[PANEL_GET_READY], -3.0f, -1.0f, 1.0f, 3.0f, 50.0f);
}

} // namespace

void reset_play_latches()
{
    // Left raised from the last run, this flag would end the next one after its first pass.
    run_exit = false;
    tilde_latch = c_latch = l_latch = f1_latch = space_latch = p_latch = lum_latch{};
}

// The skip marker is named after the level file itself, extension included.
bool level_skip_marker_exists()
{
    char level[sizeof current_level_path + 1];
    std::size_t n = strnlen(current_level_path, sizeof current_level_path);
    std::memcpy(level, current_level_path, n);
    level[n] = '\0';
    char marker[sizeof level + 32];
    std::snprintf(marker, sizeof marker, "skip_data/%s.skip", get_filename(level));
    char real[LUM_PATH_SIZE];
    return lum_file_exists(lum_read_path(marker, real, sizeof real));
}


void leave_level_run()
{
    // Only raises the flag; play_level leaves when the current pass returns it.
    run_exit = true;
}

namespace {

// The restart key: the same level again from its get-ready banner, with no menu between; in a
// single level or free play only (an episode's lives and order stand), and not while initials
// are typed or the console is open.
bool restart_key()
{
    if (!action_held(ACTION_RESTART) || run_purpose() != RUN_PLAY ||
        last_played_start().in_episode || record_entry || console_open())
        return false;
    start_run(last_played_start());
    return true;
}

} // namespace

bool play_step()
{
    capture_step_input(get_ready || level_finished);
    if (replay_keys() || restart_key())
        return run_exit;
    if (action_held(ACTION_QUIT) && !record_entry && !get_ready) {
        quit_prompt = !quit_prompt;
        clear_play_input();
    }
    // The window's close button asks the quit question (after the initials, if they are due).
    if (!record_entry && lum_take_close_button()) {
        quit_prompt = true;
        clear_play_input();
    }
    if (lum_latch_fires(&tilde_latch, key[KEY_TILDE]) && console) {
        console->toggle();
        forget_step_input();
    }

    if (!console_open()) {
        quit_prompt_answers();

        // While initials are typed, letters and digits only type.
        const bool camera_keys_on = !record_entry;
        if (camera_mode == CAMERA_CHASE)
            chase_camera(camera_keys_on);
        if (camera_mode == CAMERA_FREE && camera_keys_on)
            free_camera();
        if (lum_latch_fires(&c_latch, camera_keys_on && action_held(ACTION_CAMERA)))
            camera_mode = camera_mode == CAMERA_CHASE ? CAMERA_FREE : CAMERA_CHASE;
        if (lum_latch_fires(&l_latch, camera_keys_on && action_held(ACTION_FOLLOW)))
            camera_follow = !camera_follow;
        if (lum_latch_fires(&f1_latch, action_held(ACTION_NEXT_TUNE)))
            play_random_music();

        // Esc in the finished state already opened the quit prompt and cleared the keys above,
        // so only Enter ends a finished level directly.
        if ((action_held(ACTION_START) || action_held(ACTION_QUIT)) &&
            (get_ready || level_finished) && !record_entry) {
            get_ready = false;
            if (level_finished)
                run_exit = true;
            clear_play_input();
        }

        if (camera_keys_on)
            camera_keys();
    }
    // The clock's step: the world moves in it unless the console or the quit prompt holds it.
    const bool was_finished = level_finished;
    if (!level_finished && !get_ready)
        run_clock_step(step_input, !console_open() && !quit_prompt);
    // A player's finished run keeps its medal if it beats the one the level has (after the
    // record, which keeps the exact time, has been written).
    if (level_finished && !was_finished && run_purpose() == RUN_PLAY)
        award_medal(current_level_path, level_clock, author_steps());
    if (!console_open() && record_entry)
        enter_initials();

    if (console)
        console->update();
    move_banners();
    return run_exit;
}

bool play_logic_pass()
{
    // Each step keeps the poses it starts from, for the frames drawn before the next one.
    run_logic_steps([] {
        keep_step_poses();
        play_step();
    });
    // A signal ends the run as a quit, so an episode ends with it.
    if (lum_leaving()) {
        run_exit = true;
        user_quit = true;
    }
    // The pause key works even while paused: it is read here, outside the logic steps (and the
    // pad and the keys with it, which the steps would otherwise poll).
    if (timer_paused) {
        poll_gamepad();
        lum_poll_keys();
    }
    if (action_down_now(ACTION_PAUSE, get_ready || level_finished) && !console_open() &&
        !record_entry) {
        if (lum_latch_fires(&p_latch, true))
            timer_paused = !timer_paused;
    } else {
        p_latch.held = false;
    }
    return run_exit;
}

float frame_step_blend(float since_tick)
{
    return game_options.smooth_motion && !timer_paused ? since_tick : 1.0f;
}

void play_level(const RUN_START &start)
{
    start_run(start);
    for (;;) {
        allow_focus_pause(game_options.pause_unfocused && !record_entry);
        settle_focus_pause();
        // The screenshot key shoots the frame drawn next, while its pixels are still defined; it
        // is read before the steps, which may empty the key array.
        if (screenshot_key_fires(action_down_now(ACTION_SCREENSHOT, false)))
            request_screenshot();
        bool leaving = play_logic_pass();
        if (!leaving) {
            step_blend = frame_step_blend(lum_step_fraction(LUM_LOGIC_RATE));
            draw_frame();
            step_blend = 1.0f;
        }
        if (leaving) {
            allow_focus_pause(false);
            cancel_screenshot();
            return;
        }
        lum_pace_frame(play_frame_cap());
    }
}
