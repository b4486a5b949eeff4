// The level editor: its loop, one editing step and its frame.
#pragma once

struct EDITOR_CURSOR { float x, y, z; };

extern EDITOR_CURSOR editor_cursor;
extern int selected_tile;
extern bool help_visible;
extern bool light_panel_open;

void run_editor();
// Set-up of run_editor without music (tests call it).
void start_editor();
// One logic step; returns true when the exit flag is set.
bool editor_step();
void draw_editor_frame();
// The lights and normals as the editor opens.
void start_editor_lights();
void draw_editor_cursor(const EDITOR_CURSOR *cursor);
