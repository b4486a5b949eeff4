// The two timers: logic ticks, and the level clock that stands still while a level waits.
#include <allegro.h>
#include "play/timers.h"
#include "lumenta/game_state.h"
#include "play/play_level.h"
#include "world/level.h"

void tick_handler()
{
    if (!timer_paused)
        game_ticks++;
}
END_OF_FUNCTION(tick_handler)

void clock_handler()
{
    fps_value = frame_counter.load();
    frame_counter = 0;
    if (level_finished || get_ready || timer_paused)
        return;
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
