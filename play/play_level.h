// Playing one level: set-up, the fixed-step loop and one logic step.
#pragma once
#include <atomic>

struct CAMERA_OFFSET { float x, y, z; };

#define PLAY_UP_PUSH 0.04f     // speed the arrow keys add or take per step
#define PLAY_JUMP_POWER 0.4f   // the jump key's upward speed
#define PLAY_TURN 5.0f         // degrees the arrow keys turn per step

extern std::atomic<bool> get_ready;
extern bool quit_prompt;
extern bool user_quit;
extern bool skip_available;
extern bool record_entry;
extern unsigned char camera_mode;    // 0 chase, 1 free
extern bool camera_follow;
extern CAMERA_OFFSET camera_offset;
extern float camera_pitch;           // degrees
extern float camera_turn;            // degrees
extern float camera_fov;             // degrees

void play_level(const char *path);
// Set-up steps of a run up to the loop (no music when no tune is listed).
void start_level_run(const char *path);
// One logic step of the run; returns true when the run's exit flag is set.
bool play_step();
// The logic half of one loop pass: the burst of pending steps, then the pause key (P acts even
// while paused). Returns true when the run's exit flag is set.
bool play_logic_pass();
// The free camera's step: mouse turns it, W, S, A, D move it (the last held decides), Q, Z lift it.
void free_camera();
// Press latches of one run, cleared by start_level_run.
void reset_play_latches();
