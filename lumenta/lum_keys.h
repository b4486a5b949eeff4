// The key filter between Allegro's keyboard and the game: one press is one press, however long
// a key is held and however short a tap is.
#pragma once

// Slots: every Allegro scancode, then the left mouse button.
#define LUM_KEY_SLOTS 128
#define LUM_MOUSE_LEFT (LUM_KEY_SLOTS - 1)

// Presses kept for one key that the loop has not shown yet (a burst of taps beyond is dropped).
#define LUM_KEY_QUEUE 3

// Below this many milliseconds between a release and a press of the same key, the pair is the
// X server's key repeat, not the player letting go and pressing again (used only when the
// server cannot report repeats as repeats).
#define LUM_REPEAT_PAIR_MS 12

// What the game sees of each key changes only when a loop pass polls the filter, so every
// press is seen by at least one pass and every release between two presses by one more.
struct LUM_KEY_FILTER {
    bool down[LUM_KEY_SLOTS];          // held now, repeats left out
    bool shown[LUM_KEY_SLOTS];         // what the game sees until the next poll
    bool cleared[LUM_KEY_SLOTS];       // held through a keyboard clear: up until let go
    bool repeat[LUM_KEY_SLOTS];        // the last press event was a repeat
    unsigned char queued[LUM_KEY_SLOTS];  // presses not shown yet
    long released_at[LUM_KEY_SLOTS];   // ms of the last release, for repeat pairs
    bool releases_are_real;            // the server reports repeats as presses alone
};

void lum_key_filter_reset(LUM_KEY_FILTER *f);
// Events as the keyboard driver reports them, with a time in milliseconds.
void lum_key_filter_press(LUM_KEY_FILTER *f, int slot, long ms);
void lum_key_filter_release(LUM_KEY_FILTER *f, int slot, long ms);
// One loop pass: moves each shown state one step towards the events received.
void lum_key_filter_poll(LUM_KEY_FILTER *f, long ms);
// The keyboard clear: every key shows up, and a held key stays up until pressed anew (the mouse
// button is left alone).
void lum_key_filter_clear(LUM_KEY_FILTER *f);

// The game's filter, fed by Allegro's keyboard and mouse callbacks; it writes Allegro's key
// array, so the game keeps reading key[].
void lum_install_key_filter();
// Called once per loop pass that runs logic steps (run_logic_steps does it).
void lum_poll_keys();
// The keyboard clear on the game's filter (lum_clear_keyboard does it).
void lum_clear_key_filter();
// The left mouse button as the filter shows it (a click between two passes is not lost).
bool lum_mouse_left();
// The X server reports held keys as repeated presses without releases.
void lum_key_repeats_detectable(bool detectable);
