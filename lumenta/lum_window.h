// The game's window on X: the title of the window the player sees, and the key repeat reports.
#pragma once

// Titles Allegro's window and the window AllegroGL shows (Allegro's own call reaches only the
// first, which AllegroGL keeps hidden).
void lum_set_window_title(const char *title);
// Asks the X server to report a held key as repeated presses without releases, and tells the
// key filter whether it will. Needs the keyboard and the graphics mode.
bool lum_detect_key_repeat();
// From now on a lost X connection writes the console log and ends the process at once with
// status 3, whatever the game was doing. Needs Allegro's X system.
void lum_watch_x_connection();
