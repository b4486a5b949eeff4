// Frame pacing: a loop that draws faster than its cap sleeps until its next frame is due; and
// the time of the last logic tick, for frames drawn between steps.
#pragma once
#include <cstdint>

// Nanoseconds from `now` until the next frame is due under a cap of `fps` frames per second,
// advancing `*due` (0 before the first frame) by one frame. A loop more than a frame late starts
// counting afresh instead of rushing to catch up. A cap of 0 or less never waits.
int64_t lum_frame_wait(int fps, int64_t now, int64_t *due);

// Called once per loop pass after the frame is presented: sleeps (never spins) until the next
// frame of the cap is due. A cap of 0 or less returns at once. Logic is not touched: the steps
// owed keep piling up on the tick timer meanwhile.
void lum_pace_frame(int fps);

// A steady clock in nanoseconds.
int64_t lum_clock_ns();

// Called by the logic tick timer at each tick (from the timer's thread).
void lum_note_tick();
// How much of a step of `1 / steps_per_second` seconds has passed since the last tick, from 0
// to 1 (1 long after it, and before any tick). The steps a tick owes are run before a frame is
// drawn, so this is how far the frame lies between the last step and the next.
float lum_step_fraction(int steps_per_second);
// The same for a given time since the tick, in nanoseconds.
float lum_step_fraction_after(int64_t since_tick_ns, int steps_per_second);
