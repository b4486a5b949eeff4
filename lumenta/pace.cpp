// Frame pacing by sleeping until the next frame of the cap is due.
#include "lumenta/lum_pace.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

// Sleeps until a capped frame is due, and turns the time since the last noted tick into a fraction
// of a step. Both read the monotonic clock, so setting the system time does not disturb them.
int64_t now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t next_due = 0;
std::atomic<int64_t> last_tick{0};

} // namespace

int64_t lum_frame_wait(int fps, int64_t now, int64_t *due)
{
    if (fps <= 0) {
        *due = 0;
        return 0;
    }
    const int64_t period = 1000000000 / fps;
    // More than one period late restarts the schedule, so a stall brings no burst of frames: at 50
    // fps, 5 ms late keeps it, 30 ms late restarts.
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
    // An interrupted sleep leaves the remaining time in t, so it resumes for just that.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int64_t lum_clock_ns()
{
    return now_ns();
}

void lum_note_tick()
{
    last_tick = now_ns();
}

float lum_step_fraction_after(int64_t since_tick_ns, int steps_per_second)
{
    if (steps_per_second <= 0 || since_tick_ns < 0)
        return since_tick_ns < 0 ? 0.0f : 1.0f;
    // At 50 steps a second, 5 ms gives 0.25.
    double f = static_cast<double>(since_tick_ns) * steps_per_second / 1e9;
    return f >= 1.0 ? 1.0f : static_cast<float>(f);
}

float lum_step_fraction(int steps_per_second)
{
    int64_t tick = last_tick;
    if (tick == 0)
        return 1.0f;
    return lum_step_fraction_after(now_ns() - tick, steps_per_second);
}
