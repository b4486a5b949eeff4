// When the menu screens draw: only after something a player could see has changed.
#pragma once

// Tells the pacing that a logic step ran (the background wobbles, items fade, widgets move).
void menu_step_ran();
// True when a frame should be drawn now: a logic step ran or the pointer moved since the last
// frame. Otherwise it gives the processor away for a moment and answers false.
bool menu_frame_due();
