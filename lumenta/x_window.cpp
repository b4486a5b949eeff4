// The game's window on X: titles on the visible window, what window managers and desktops read
// from it (icon, process, machine, group), full screen through the window manager, key repeat
// reported as repeats, and the end of the game when the X connection goes away.
#include "lumenta/lum_window.h"

#include <signal.h>
#include <atomic>
#include <cstdio>

#include <allegro.h>
#include <xalleg.h>
#include <allegro/platform/aintunix.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cstring>
#include <unistd.h>

#include "lumenta/lum_console.h"
#include "lumenta/lum_keys.h"

// Allegro's X state: `window` is the window drawn into, which AllegroGL replaces with its own
// visible window when it sets the graphics mode; Allegro's title call names only its own.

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

const unsigned long *icon_argb = nullptr;
int icon_longs = 0;

bool have_window()
{
    return system_driver == &system_xwin && _xwin.display && _xwin.window != None;
}

Atom atom(const char *name)
{
    return XInternAtom(_xwin.display, name, False);
}

// A 32-bit property of a window as longs (Xlib's form); the count read, 0 when there is none.
unsigned long read_longs(Window w, Atom property, Atom type, unsigned long *out, unsigned long max)
{
    Atom got_type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(_xwin.display, w, property, 0, static_cast<long>(max), False, type,
                           &got_type, &format, &count, &after, &data) != Success)
        return 0;
    if (got_type != type || format != 32 || !data) {
        if (data)
            XFree(data);
        return 0;
    }
    const unsigned long *values = reinterpret_cast<const unsigned long *>(data);
    for (unsigned long i = 0; i < count && i < max; i++)
        out[i] = values[i];
    XFree(data);
    return count < max ? count : max;
}

// The window manager's check window, when a window manager following the desktop conventions
// (EWMH) runs: the root names it, and it names itself.
Window wm_check_window()
{
    Window root = DefaultRootWindow(_xwin.display);
    Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    unsigned long w = 0, self = 0;
    if (read_longs(root, check, XA_WINDOW, &w, 1) != 1 || w == 0)
        return None;
    if (read_longs(static_cast<Window>(w), check, XA_WINDOW, &self, 1) != 1 || self != w)
        return None;
    return static_cast<Window>(w);
}

} // namespace

void lum_set_window_title(const char *title)
{
    set_window_title(title);
    if (!have_window())
        return;
    XLOCK();
    XStoreName(_xwin.display, _xwin.window, title);
    // Desktops read the title as UTF-8 from _NET_WM_NAME; WM_NAME is Latin-1 only.
    XChangeProperty(_xwin.display, _xwin.window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(title),
                    static_cast<int>(std::strlen(title)));
    XFlush(_xwin.display);
    XUNLOCK();
}

void lum_set_window_icon(const unsigned long *argb, int longs)
{
    icon_argb = argb;
    icon_longs = longs;
}

void lum_describe_window()
{
    if (!have_window())
        return;
    XLOCK();
    Display *d = _xwin.display;
    Window w = _xwin.window;
    // The machine and the process, so that a window manager can tell whose window this is (and
    // end a program that hangs).
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        char *list[] = {host};
        XTextProperty text;
        if (XStringListToTextProperty(list, 1, &text)) {
            XSetWMClientMachine(d, w, &text);
            XFree(text.value);
        }
        unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(d, w, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&pid), 1);
    }
    // The window leads its own group: AllegroGL copies Allegro's hints, whose group names no
    // window at all.
    XWMHints *hints = XGetWMHints(d, w);
    XWMHints fresh{};
    XWMHints *h = hints ? hints : &fresh;
    h->flags |= WindowGroupHint;
    h->window_group = w;
    XSetWMHints(d, w, h);
    if (hints)
        XFree(hints);
    unsigned long leader = w;
    XChangeProperty(d, w, atom("WM_CLIENT_LEADER"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&leader), 1);
    // The icon in every size the icon theme has, for task bars and window switchers.
    if (icon_argb && icon_longs > 0)
        XChangeProperty(d, w, atom("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(icon_argb), icon_longs);
    XFlush(d);
    XUNLOCK();
}

bool lum_wm_offers_fullscreen()
{
    if (system_driver != &system_xwin || !_xwin.display)
        return false;
    XLOCK();
    bool offered = false;
    if (wm_check_window() != None) {
        static unsigned long supported[512];
        unsigned long n = read_longs(DefaultRootWindow(_xwin.display), atom("_NET_SUPPORTED"),
                                     XA_ATOM, supported, 512);
        Atom state = atom("_NET_WM_STATE"), full = atom("_NET_WM_STATE_FULLSCREEN");
        bool has_state = false, has_full = false;
        for (unsigned long i = 0; i < n; i++) {
            has_state |= supported[i] == state;
            has_full |= supported[i] == full;
        }
        offered = has_state && has_full;
    }
    XUNLOCK();
    return offered;
}

void lum_ask_fullscreen()
{
    if (!have_window())
        return;
    XLOCK();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = _xwin.window;
    e.xclient.message_type = atom("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1; // add
    e.xclient.data.l[1] = static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN"));
    e.xclient.data.l[2] = 0;
    e.xclient.data.l[3] = 1; // asked by an application
    XSendEvent(_xwin.display, DefaultRootWindow(_xwin.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(_xwin.display);
    XUNLOCK();
}

bool lum_work_area(int *x, int *y, int *w, int *h)
{
    if (system_driver != &system_xwin || !_xwin.display)
        return false;
    XLOCK();
    unsigned long area[4] = {0, 0, 0, 0};
    bool found = read_longs(DefaultRootWindow(_xwin.display), atom("_NET_WORKAREA"), XA_CARDINAL,
                            area, 4) == 4 && area[2] > 0 && area[3] > 0;
    XUNLOCK();
    if (found) {
        *x = static_cast<int>(area[0]);
        *y = static_cast<int>(area[1]);
        *w = static_cast<int>(area[2]);
        *h = static_cast<int>(area[3]);
    }
    return found;
}

void lum_place_undecorated(int x, int y)
{
    if (!have_window())
        return;
    XLOCK();
    // The Motif hints every window manager reads: no frame, so nothing of the window is pushed
    // off the screen by one.
    struct {
        unsigned long flags, functions, decorations;
        long input_mode;
        unsigned long status;
    } motif{2, 0, 0, 0, 0};
    Atom hints = atom("_MOTIF_WM_HINTS");
    XChangeProperty(_xwin.display, _xwin.window, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&motif), 5);
    XMoveWindow(_xwin.display, _xwin.window, x, y);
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
