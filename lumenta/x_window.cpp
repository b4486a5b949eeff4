// The game's window on X: titles on the visible window, key repeat reported as repeats, and
// the end of the game when the X connection goes away.
#include "lumenta/lum_window.h"

#include <signal.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>

#include <allegro.h>
#include <xalleg.h>
#include <allegro/platform/aintunix.h>
#include <X11/XKBlib.h>

#include "lumenta/lum_console.h"
#include "lumenta/lum_keys.h"

namespace {

const int X_LOST_STATUS = 3;
std::atomic<bool> x_lost{false};

// Xlib's own handler ends the program through exit(), whose atexit handlers shut Allegro down
// and wait on a lock Allegro's X input thread holds: the game would hang for good, deaf to
// SIGTERM. Here nothing of Allegro or X is touched again: the log is written and the process
// ends at once. Either thread may meet the lost connection first; a second one waits for the end.
int x_connection_lost(Display *display)
{
    if (x_lost.exchange(true)) {
        for (;;)
            pause();
    }
    // Should writing the log itself stall (a hung disk), the alarm still ends the process.
    signal(SIGALRM, SIG_DFL);
    alarm(2);
    const char *name = display ? DisplayString(display) : "";
    std::fprintf(stderr, "vorlan: the connection to the X display \"%s\" was lost\n", name ? name : "");
    lum_print("The connection to the X display \"%s\" was lost: the game ends.", name ? name : "");
    lum_try_write_log(lum_the_log, LUM_LOG_FILE);
    _exit(X_LOST_STATUS);
}

} // namespace

// Allegro's X state: `window` is the window drawn into, which AllegroGL replaces with its own
// visible window when it sets the graphics mode; Allegro's title call names only its own.

void lum_set_window_title(const char *title)
{
    set_window_title(title);
    if (system_driver != &system_xwin || !_xwin.display || _xwin.window == None)
        return;
    XLOCK();
    XStoreName(_xwin.display, _xwin.window, title);
    XFlush(_xwin.display);
    XUNLOCK();
}

bool lum_detect_key_repeat()
{
    Bool supported = False;
    if (system_driver == &system_xwin && _xwin.display) {
        XLOCK();
        XkbSetDetectableAutoRepeat(_xwin.display, True, &supported);
        XUNLOCK();
    }
    lum_key_repeats_detectable(supported == True);
    return supported == True;
}

void lum_watch_x_connection()
{
    XSetIOErrorHandler(x_connection_lost);
}
