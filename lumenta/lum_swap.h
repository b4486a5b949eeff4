// The display's swap interval, where the GL driver offers control of it.
#pragma once

// Whether the driver lets the game wait for the display when it presents a frame.
bool lum_swap_interval_offered();
// Sets the number of display refreshes per presented frame (0: do not wait). Returns false
// where the driver offers no control.
bool lum_set_swap_interval(int interval);
