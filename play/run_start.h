// The one start of a level run: what differs between the ways into a level, and the call that
// sets everything else.
#pragma once
#include <cstdint>
#include "world/world_start.h"

struct LEVEL_DATA;
struct REPLAY;

// Why the run is played; each purpose decides what the run may write and what it shows.
enum RUN_PURPOSE {
    RUN_PLAY,         // a player's run: single level, episode level, free play
    RUN_EDITOR_TEST,  // the editor's test-play: a normal run that writes no file
    RUN_WATCH,        // a replay played back through the logic
    RUN_VERIFY,       // a replay re-simulated without a window
    RUN_BENCHMARK,    // a benchmark scene: fixed seed, no banner, no file
};

// Everything the entry points may choose; the rest of the run's state is set by start_run.
struct RUN_START {
    const char *level = nullptr;          // the level file
    const LEVEL_DATA *data = nullptr;     // or a level already in memory (test-play)
    RUN_PURPOSE purpose = RUN_PLAY;
    int lives = SINGLE_LEVEL_LIVES;       // spare lives at the start
    bool free_play = false;
    bool in_episode = false;              // part of an episode (no instant restart)
    bool window = true;                   // lights, display lists, music, the record
    std::uint32_t seed = 0;               // RUN_VERIFY and RUN_BENCHMARK: the seed to use
    const REPLAY *watch = nullptr;        // RUN_WATCH: the run to play back
    bool back_to_play = false;            // RUN_WATCH: a fresh run of the last played start after
    const float *start_pose = nullptr;    // x, y, z, heading instead of the level's start
    int episode_level = 0;                // in an episode: which level (from 1) of how many
    int episode_levels = 0;
};

// The start of a run re-simulated without a window (verifying, searching for a route): the
// level with the given seed, spare lives and free play.
RUN_START headless_start(const char *level, std::uint32_t seed, int lives, bool free_play);

// Starts a run: the world (start_world), the play flags and latches, the clock, the cameras,
// the banner, the replay recorder and watcher, and with a window the lights, the level's
// display list, a tune and the level's record.
void start_run(const RUN_START &s);
// The start of the last run played (not watched, verified or benchmarked): what a restart
// or the end of watching from the banner starts again.
const RUN_START &last_played_start();
// The purpose of the run under way.
RUN_PURPOSE run_purpose();
