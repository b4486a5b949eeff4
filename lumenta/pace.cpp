// Frame pacing by sleeping until the next frame of the cap is due.
#include "lumenta/lum_pace.h"

#include <cerrno>
#include <ctime>

namespace {

// Keeps a running due time on the monotonic clock, which clock changes do not disturb, and sleeps
// until it.
int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t next_due = 0;

} // namespace

int64_t lum_frame_wait(int fps, int64_t now, int64_t *due)
{
    if (fps <= 0) {
        *due = 0;
        return 0;
    }
    const int64_t period = 1000000000 / fps;
    // The first frame, or one over a period late, restarts the schedule; smaller delays are caught
    // up.
    if (*due == 0 || now - *due > period)
        *due = now;
    int64_t wait = *due - now;
    *due += period;
    return wait > 0 ? wait : 0;
}

void lum_pace_frame(int fps)
{
    int64_t wait = lum_frame_wait(fps, now_ns(), &next_due);
    if (wait <= 0)
        return;
    timespec t{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
    // nanosleep stores the time left in t, so an interrupted sleep resumes.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}
