// The game's window on X: titles on the visible window, and key repeat reported as repeats.
#include "lumenta/lum_window.h"

#include <allegro.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "lumenta/lum_keys.h"

// The opening fields of Allegro's X driver state (its header is not installed): the display
// connection, the lock count, the screen, and the window drawn into, which AllegroGL replaces
// with its own visible window when it sets the graphics mode.
struct LUM_XWIN_HEAD {
    Display *display;
    volatile int lock_count;
    int screen;
    Window window;
};
extern "C" LUM_XWIN_HEAD _xwin;
// Allegro's lock around its X connection (the bitmap is not used).
extern "C" void _xwin_lock(BITMAP *unused);
extern "C" void _xwin_unlock(BITMAP *unused);

void lum_set_window_title(const char *title)
{
    set_window_title(title);
    if (system_driver != &system_xwin || !_xwin.display || _xwin.window == None)
        return;
    _xwin_lock(nullptr);
    XStoreName(_xwin.display, _xwin.window, title);
    XFlush(_xwin.display);
    _xwin_unlock(nullptr);
}

bool lum_detect_key_repeat()
{
    Bool supported = False;
    if (system_driver == &system_xwin && _xwin.display) {
        _xwin_lock(nullptr);
        XkbSetDetectableAutoRepeat(_xwin.display, True, &supported);
        _xwin_unlock(nullptr);
    }
    lum_key_repeats_detectable(supported == True);
    return supported == True;
}
