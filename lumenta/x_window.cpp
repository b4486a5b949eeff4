// The game's window on X: titles on the visible window, and key repeat reported as repeats.
#include "lumenta/lum_window.h"

#include <allegro.h>
#include <xalleg.h>
#include <allegro/platform/aintunix.h>
#include <X11/XKBlib.h>

#include "lumenta/lum_keys.h"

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
