// The one start of a level run, for every way into a level.
#include "play/run_start.h"

#include <cstdlib>
#include <ctime>
#include "lumenta/game_state.h"
#include "lumenta/lum_platform.h"
#include "play/controls.h"
#include "play/frame.h"
#include "play/play_level.h"
#include "play/records.h"
#include "play/replay_run.h"
#include "world/draw/draw_ready.h"
#include "world/camera.h"
#include "world/goodies.h"
#include "world/jukebox.h"
#include "world/level.h"
#include "world/player.h"

namespace {

RUN_START played;                    // the last player's run, for restarts
char played_level[sizeof current_level_path];
RUN_PURPOSE purpose_now = RUN_PLAY;

std::uint32_t fresh_seed()
{
    static std::uint32_t count = 0;
    return static_cast<std::uint32_t>(std::time(nullptr)) * 2654435761u ^
           static_cast<std::uint32_t>(std::rand()) ^ (++count * 40503u);
}

} // namespace

RUN_START headless_start(const char *level, std::uint32_t seed, int lives, bool free_play)
{
    RUN_START s;
    s.level = level;
    s.purpose = RUN_VERIFY;
    s.window = false;
    s.seed = seed;
    s.lives = lives;
    s.free_play = free_play;
    return s;
}

const RUN_START &last_played_start()
{
    return played;
}

RUN_PURPOSE run_purpose()
{
    return purpose_now;
}

void start_run(const RUN_START &asked)
{
    RUN_START s = asked;
    // A watched or verified run is the recording's: its own lives, free play and seed.
    if ((s.purpose == RUN_WATCH || s.purpose == RUN_VERIFY) && s.watch) {
        s.lives = s.watch->start_lives;
        s.free_play = s.watch->free_play;
        s.seed = s.watch->seed;
    }
    if (s.purpose == RUN_PLAY || s.purpose == RUN_EDITOR_TEST)
        s.seed = fresh_seed();
    if (s.purpose == RUN_PLAY && s.level != played_level) {
        lum_copy(played_level, s.level ? s.level : "", sizeof played_level);
        played = s;
        played.level = played_level;
    }
    purpose_now = s.purpose;

    WORLD_START w;
    w.level = s.level;
    w.data = s.data;
    w.seed = s.seed;
    w.lives = s.lives;
    w.free_play = s.free_play;
    w.start_pose = s.start_pose;
    start_world(w);

    // Only a player's own run offers a record and marks the level as skippable.
    level_finish_hook = s.purpose == RUN_PLAY ? offer_record : nullptr;
    finish_writes_skip_marker = s.purpose == RUN_PLAY;

    reset_play_latches();
    clear_play_input();
    get_ready = s.purpose == RUN_PLAY || s.purpose == RUN_EDITOR_TEST;
    quit_prompt = false;
    user_quit = false;
    record_entry = false;
    initials_pos = 0;
    skip_available = s.purpose == RUN_PLAY && level_skip_marker_exists();

    // Every run starts behind the player, whatever camera the editor or the last run left.
    camera_fov = 60.0f;
    camera_mode = CAMERA_CHASE;
    camera_follow = false;
    camera_offset = CAMERA_OFFSET{-player.x, -player.y, -5.0f - player.z};
    camera_pitch = 0.0f;
    camera_turn = 0.0f;

    timer_paused = false;
    level_clock = 0;
    game_ticks = 0;

    // The HUD shows the level's record; test-play has none, and a run without a window leaves
    // whatever record the game holds alone.
    if (s.window && (s.purpose == RUN_PLAY || s.purpose == RUN_WATCH)) {
        load_record(&current_record);
        load_record_ticks(&current_record);
    } else if (s.purpose == RUN_EDITOR_TEST) {
        current_record = RECORD{99, 99, "---", 0};
    }
    start_run_replay(s);

    if (s.window) {
        start_level_lights();
        compile_level_list();
        ready_level_drawing();
    }
    if (s.window && s.purpose != RUN_BENCHMARK)
        play_random_music();
}
