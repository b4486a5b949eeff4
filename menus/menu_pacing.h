// When the menu screens draw: only after something a player could see has changed.
#pragma once

// A screen has just opened: its first pass draws at once, and it counts as touched.
void menu_screen_opened();
// Tells the pacing that a logic step ran (the background wobbles, items fade, widgets move).
void menu_step_ran();
// Whether a step that comes `idle` steps after the last input goes undrawn: after three
// seconds without a key, a button or a pointer move, three steps in four.
bool menu_is_idle_step(int idle);
// True when a frame should be drawn now: a drawn logic step ran or the pointer moved since the
// last frame. Otherwise it gives the processor away for a moment and answers false.
bool menu_frame_due();
