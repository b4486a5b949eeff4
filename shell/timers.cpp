// The two timers (logic ticks and the level clock) and the program-wide state they share.
#include <allegro.h>
#include "game_state.h"
#include "../world/level.h"
#include "../play/play_level.h"

// Holds the shared display settings and the counters that two Allegro timers advance. The counters
// are atomic because the handlers run apart from the main flow. Ticks stand still until
// install_tick_timer clears timer_paused.
lum_console *console = nullptr;
lum_font *console_font = nullptr;
lum_font *normal_font = nullptr;
bool smooth_skybox = true;
bool show_fps = false;
float view_aspect = 640.0f / 480.0f;

std::atomic<int> game_ticks{0};
std::atomic<bool> timer_paused{true};
std::atomic<int> clock_seconds{0};
std::atomic<int> clock_minutes{0};
std::atomic<int> frame_counter{0};
std::atomic<int> fps_value{0};

void tick_handler()
{
    if (!timer_paused)
        game_ticks++;
}
END_OF_FUNCTION(tick_handler)

void clock_handler()
{
    // Taken before the pause check, so the frame rate stays current while the level clock stands
    // still.
    fps_value = frame_counter.load();
    frame_counter = 0;
    if (level_finished || get_ready || timer_paused)
        return;
    // Second 59 is followed by 0 and one more minute.
    if (++clock_seconds >= 60) {
        clock_seconds = 0;
        clock_minutes++;
    }
}
END_OF_FUNCTION(clock_handler)

void install_tick_timer(int bps)
{
    LOCK_FUNCTION(tick_handler);
    install_int_ex(tick_handler, BPS_TO_TIMER(bps));
    timer_paused = false;
}

void install_clock_timer()
{
    LOCK_FUNCTION(clock_handler);
    install_int(clock_handler, 1000);
}

void count_frame()
{
    frame_counter++;
}
