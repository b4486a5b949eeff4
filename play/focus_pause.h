// Pausing a level run when the window loses focus, as the pause key does.
#pragma once

// Lets the game keep running in the background and hears the window lose focus (start-up).
void start_focus_pause();
// Said by the level loop once per pass: whether losing focus now pauses the run (a run is on,
// the option is set, no initials are being typed).
void allow_focus_pause(bool allowed);
// The loop's part after the window lost focus: a console left open is closed, so the pause key
// can end the pause. Returns true when the window lost focus since the last call.
bool settle_focus_pause();
