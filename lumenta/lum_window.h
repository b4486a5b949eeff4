// The game's window on X: the title of the window the player sees, what window managers read
// from it, full screen through the window manager, and the key repeat reports.
#pragma once

// Titles Allegro's window and the window AllegroGL shows (Allegro's own call reaches only the
// first, which AllegroGL keeps hidden), as WM_NAME and as UTF-8 in _NET_WM_NAME.
void lum_set_window_title(const char *title);
// The icon for _NET_WM_ICON, in its layout: per size width, height, then the pixels as
// 0xAARRGGBB. Kept, not copied; set before the window is made.
void lum_set_window_icon(const unsigned long *argb, int longs);
// After a mode set, on the visible window: _NET_WM_PID and WM_CLIENT_MACHINE, the window as
// its own group leader, and the icon.
void lum_describe_window();
// Whether a window manager runs that shows a window full screen on request
// (_NET_WM_STATE_FULLSCREEN). Needs the X system.
bool lum_wm_offers_fullscreen();
// Asks that window manager to show the visible window full screen.
void lum_ask_fullscreen();
// The part of the screen the desktop leaves to windows (_NET_WORKAREA); false when unknown.
bool lum_work_area(int *x, int *y, int *w, int *h);
// Takes the frame off the visible window (where the window manager reads the Motif hints) and
// moves it to (x, y).
void lum_place_undecorated(int x, int y);
// Asks the X server to report a held key as repeated presses without releases, and tells the
// key filter whether it will. Needs the keyboard and the graphics mode.
bool lum_detect_key_repeat();
// From now on a lost X connection writes the console log and ends the process at once with
// status 3, whatever the game was doing. Needs Allegro's X system.
void lum_watch_x_connection();
