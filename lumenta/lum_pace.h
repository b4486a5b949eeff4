// Frame pacing: a loop that draws faster than its cap sleeps until its next frame is due.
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
