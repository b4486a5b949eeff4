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
    // One exchange: a frame counted between a read and a reset would be lost.
    fps_value = frame_counter.exchange(0);
    if (level_finished || get_ready || timer_paused)
        return;
    // The new time is worked out first and stored once, so the HUD never reads 60 seconds.
    int seconds = clock_seconds + 1;
    if (seconds >= 60) {
        clock_minutes++;
        seconds = 0;
    }
    clock_seconds = seconds;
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
