// Playing one level: set-up, the fixed-step loop and one logic step.
#pragma once
#include <atomic>
#include <cstdint>
#include "play/controls.h"
#include "world/camera.h"
#include "world/player.h"

extern std::atomic<bool> get_ready;
extern bool quit_prompt;
extern bool user_quit;
extern bool skip_available;
extern bool record_entry;

// The level clock: logic steps since the run's first step, counted while the level is played,
// the console is open or the quit prompt is up; it stands still on the get-ready banner, while
// paused (no step runs) and once finished. Every time of a run is read from it.
extern int level_clock;
// Whole minutes and seconds of a clock count, as the HUD and the record file hold them.
int clock_minutes_of(int steps);
int clock_seconds_of(int steps);

struct RUN_START;
// Starts the run (start_run) and plays it until it is left.
void play_level(const RUN_START &start);
// Whether the level being started has a skip marker (finished before).
bool level_skip_marker_exists();
// One logic step of the run; returns true when the run's exit flag is set.
bool play_step();
// The logic half of one loop pass: the burst of pending steps, then the pause key (P acts even
// while paused). Returns true when the run's exit flag is set.
bool play_logic_pass();
// Press latches of one run, cleared by start_run.
void reset_play_latches();
// Whether the step's actions hold one.
bool input_has(const PLAY_INPUT &in, PLAY_ACTION action);
// The world's part of one logic step, driven by the given actions (the jump fires as it is
// pressed): the step's own when playing, a recording's when a replay is watched.
void play_world(const PLAY_INPUT &in);
// How far a frame of the run is drawn between the last two steps (step_blend), given the
// fraction of a step since the last tick: that fraction with smooth motion on, 1 (the last step
// as it is) with it off or while paused.
float frame_step_blend(float since_tick);
// Sets the run's exit flag: the loop leaves after this step.
void leave_level_run();
