// Pausing a level run when the window loses focus, through Allegro's display-switch callback.
#include "play/focus_pause.h"

#include <allegro.h>
#include <atomic>
#include "lumenta/game_state.h"
#include "lumenta/lum_console.h"

namespace {

std::atomic<bool> pause_allowed{false};
std::atomic<bool> paused_by_focus{false};

// Runs on Allegro's input thread: pauses at once, so not one second of the clock runs unseen.
void window_lost_focus()
{
    if (!pause_allowed)
        return;
    timer_paused = true;
    paused_by_focus = true;
}
END_OF_FUNCTION(window_lost_focus)

} // namespace

void start_focus_pause()
{
    if (set_display_switch_mode(SWITCH_BACKGROUND) != 0)
        lum_print("The display keeps no background mode: the game stops when it loses focus");
    if (set_display_switch_callback(SWITCH_OUT, window_lost_focus) != 0)
        lum_print("The display does not say when it loses focus");
}

void allow_focus_pause(bool allowed)
{
    pause_allowed = allowed;
}

bool settle_focus_pause()
{
    if (!paused_by_focus.exchange(false))
        return false;
    // No logic step runs while paused, so an open console could never be closed again.
    if (console && console->open)
        console->toggle();
    return true;
}
