// The level editor: its loop, one editing step and its frame, and what the frame shows of them.
#pragma once
#include "world/level_file.h"

struct EDITOR_CURSOR { float x, y, z; };

// The question the editor waits on; while one is open only its answers are read.
enum EDITOR_PROMPT {
    PROMPT_NONE,
    PROMPT_SAVE_CHANGES,   // Y save first, N go on without, Esc stay
    PROMPT_RESTORE,        // Y restore the recovered level, N start afresh
};

#define EDITOR_NOTE_STEPS 140  // steps a note at the bottom stays (four seconds)

extern EDITOR_CURSOR editor_cursor;
extern int selected_tile;
extern bool help_visible;
extern bool light_panel_open;
extern int editor_prompt;              // an EDITOR_PROMPT
extern char editor_note[80];           // what the last undo, save or test-play did
extern int editor_note_steps;          // steps the note still shows
// The level check's answer for the level as it stands: the fruit it holds, and where each one
// the player cannot reach floats.
extern int fruit_total;
extern int unreachable_count;
extern float unreachable_at[LEVEL_MAX_GOODIES][3];

void run_editor();
// Set-up of run_editor without music (tests call it).
void start_editor();
// One logic step; returns true when the exit flag is set.
bool editor_step();
// F5 (or Shift+F5) pressed in the step: a test-play is due (run_editor plays it between steps).
bool test_play_requested(bool *from_cursor);
// Plays the level being edited as a test run and comes back to the editor as it was.
void test_play(bool from_cursor);
struct RUN_START;
// The start of that test run: the level as edited now, from the player's start or (from_cursor)
// standing on the block in the cursor's cell. False when the edited level cannot be read back.
bool test_play_start(bool from_cursor, RUN_START *run);
// Runs the level check now when the level changed since it last ran.
void update_reach();
void draw_editor_frame();
// The lights and normals as the editor opens.
void start_editor_lights();
void draw_editor_cursor(const EDITOR_CURSOR *cursor);
