// Leaving the program from outside: the signals that end it and the window's close button, kept
// as flags that the loops poll, so the program always leaves through its normal shutdown.
#pragma once

#include <sys/types.h>

// SIGTERM, SIGINT and SIGHUP only set a flag (in place of Allegro's handlers, which shut the
// library down inside the signal). A SIGHUP ignored when the program started (nohup) stays
// ignored.
void lum_install_quit_signals();
// Holds the three signals back until lum_install_quit_signals: Allegro's start-up installs its
// own handlers, which abort, and the threads it starts keep them blocked for good.
void lum_hold_quit_signals();
// The signal that asked the program to end; 0 when none did.
int lum_quit_signal();

// The window's close button: Allegro's callback presses it; the screen that acts on it takes it.
void lum_press_close_button();
bool lum_take_close_button();

// The close button pressed in a menu: every loop ends, up to the top, which shows the exit
// screen; lum_stop_leaving lets that screen run.
void lum_leave_game();
void lum_stop_leaving();
// True while a signal or lum_leave_game asks every loop to end.
bool lum_leaving();

// Long work that no loop polls (loading the game's files) calls lum_quit_point between its
// pieces: with a signal pending it runs the hook set here, which leaves the program.
void lum_set_quit_point(void (*leave)());
void lum_quit_point();

// Waits for a child process (the fatal-error message box) to end, its exit status into status.
// A quit signal, already pending or arriving while it waits, ends the child instead: then true,
// and the caller leaves with status 0.
bool lum_wait_or_quit(pid_t child, int *status);

// Clears every flag (tests).
void lum_reset_quit();
