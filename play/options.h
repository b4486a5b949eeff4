// The player's options: volumes, frame cap, window, focus pause, and with them the key table
// and the pad map, read from and written to vorlan.ini.
#pragma once
#include <cstdint>
#include "lumenta/game_state.h"

#define OPTIONS_FILE "vorlan.ini"
// Fit the display: wait for it through the driver's swap interval where the driver offers one,
// else keep to DISPLAY_FALLBACK_FPS by sleeping.
#define FRAME_CAP_DISPLAY (-1)
#define DISPLAY_FALLBACK_FPS 60
#define VOLUME_STEPS 10

struct GAME_OPTIONS {
    int effects_volume;       // 0..10
    int music_volume;         // 0..10
    int frame_cap;            // frames per second, 0 off, or FRAME_CAP_DISPLAY
    bool smooth_motion;       // frames between logic steps draw the world part way between them
    bool pause_unfocused;     // a level run pauses when the window loses focus
    // The window as the next start opens it; `window_set` tells whether vorlan.ini says so
    // (otherwise lumenta.ini decides).
    bool window_set;
    bool fullscreen;
    int width, height;
};
extern GAME_OPTIONS game_options;

// The options of a fresh game: full volume, frames fitted to the display, smooth motion, pause
// on focus loss, the window from lumenta.ini.
GAME_OPTIONS default_options();

// Reads the options, the key table and the pad map from the file. A missing file or entry
// gives the default; an entry that is present but not understood gives the default and a log
// line naming it. Leaves Allegro's current configuration file as it was.
void load_options(const char *path = OPTIONS_FILE);
// Writes them into the file, keeping every other line of it (comments, other sections) as it
// is. Returns false, with the reason logged, when the file could not be written.
bool save_options(const char *path = OPTIONS_FILE);

// Allegro's volume (0..255) for a step of 0..10.
int volume_level(int steps);
// Applies both volumes to Allegro's mixer now. Full volume leaves the mixer untouched, as the
// game always had it.
void apply_volumes();
// The frames per second the loops keep to, the one place that decides it. The level run and
// the editor draw as fast as they can without a cap (and where the swap interval waits for the
// display); the menus, which show nothing new at a higher rate than their 35 logic steps a
// second, keep to that then.
#define MENU_FRAME_CAP LUM_LOGIC_RATE
int play_frame_cap();
int menu_frame_cap();
// Sets the driver's swap interval as the frame cap wants it: waiting for the display under
// FRAME_CAP_DISPLAY where the driver offers that, not waiting otherwise. Called once the
// window is open and whenever the cap changes.
void apply_frame_cap();
// Whether `frames` presented in `ns` nanoseconds came faster than any display shows them
// (SWAP_NOT_WAITING_FPS): a swap interval that does not wait.
#define SWAP_NOT_WAITING_FPS 300
bool presents_faster_than_a_display(int frames, int64_t ns);
// The frame caps the options offer, in order.
int next_frame_cap(int cap);

// Writes `text` to `path` through a temporary file in the same directory that replaces it
// only once it is completely written; the old file is untouched on failure.
bool write_file_replacing(const char *path, const char *text, unsigned long size);
