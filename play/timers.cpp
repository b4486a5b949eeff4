// The two timers: logic ticks, and the one-second count of drawn frames.
#include <allegro.h>
#include "play/timers.h"
#include "lumenta/lum_pace.h"
#include "lumenta/game_state.h"

void tick_handler()
{
    if (!timer_paused) {
        game_ticks++;
        lum_note_tick();
    }
}
END_OF_FUNCTION(tick_handler)

// The level clock is not kept here: it counts the run's own logic steps (play_level.h), so its
// seconds start with the run rather than with whatever phase this timer happens to have.
void fps_handler()
{
    // One exchange: a frame counted between a read and a reset would be lost.
    fps_value = frame_counter.exchange(0);
}
END_OF_FUNCTION(fps_handler)

void install_tick_timer(int bps)
{
    LOCK_FUNCTION(tick_handler);
    install_int_ex(tick_handler, BPS_TO_TIMER(bps));
    timer_paused = false;
}

void install_fps_timer()
{
    LOCK_FUNCTION(fps_handler);
    install_int(fps_handler, 1000);
}
