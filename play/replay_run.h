// Replays in a level run: recording every run, the ghost of the best one, fruit splits,
// watching a replay through the real logic, and re-simulating one without a window.
#pragma once
#include <cstdint>
#include "play/play_level.h"
#include "play/replay.h"

// True while the run plays a replay back instead of reading the keyboard.
bool replay_watching();
struct RUN_START;
// The replay's part of a run's start, after the level is loaded: watching s.watch or recording
// a player's run, and with a window the level's best and author runs.
void start_run_replay(const RUN_START &s);
// One step of the level clock: the clock counted, and unless the world is held (world_free
// false: the console or the quit prompt is up) the world stepped with the keys from the
// keyboard, or the replay being watched; the step recorded, fruit splits and the finished run's
// files. While watching, the watched run's steps drive the clock and the console holds both.
void run_clock_step(const PLAY_INPUT &live, bool world_free);
// G (ghost), R on the get-ready banner (watch the best run, or the author's when the player has
// none), Esc or Enter while watching.
// Returns true when the step's keys were used up here.
bool replay_keys();

// vorlan --replay FILE: plays the replay back in the game window; the exit status.
int play_replay_file(const char *path);

// Plays keys through the logic step from a fresh start of the level (seeded, with the given
// spare lives) until the run ends or the keys run out, recording it into sim. Needs no window.
void simulate_run(const char *level, std::uint32_t seed, int lives, bool free,
                  const unsigned char *keys, int count, REPLAY *sim);
// Re-simulates a replay from its seed and keys through the logic step and compares the outcome;
// fills line with the one-line verdict. 0 reproduced, 1 not, 2 refused. Needs no window.
int verify_replay(const REPLAY &r, char *line, int size);
// vorlan --verify-replay FILE, from start-up on: no window, no sound. The exit status.
int verify_replay_file(const char *path);

// For the frame: the ghost's pose this step (false when none is shown).
bool ghost_pose(float *x, float *y, float *z, float *heading);
// The split shown now ("-0.43"), nullptr when none; ahead is true when faster than the best.
const char *split_text(bool *ahead);
// The author's time in clock steps (0 when the level has no author run).
int author_steps();
// What R on the get-ready banner offers ("R: WATCH BEST RUN"), nullptr when nothing.
const char *watch_offer();
// Whether the run being watched is the level's author run.
bool watching_author_run();
// "mm:ss.hh" of a number of steps.
void steps_text(char *out, int size, int steps);
