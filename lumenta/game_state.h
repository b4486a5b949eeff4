// Program-wide state every layer shares: the program's name, the logic ticks, frame counts,
// the fonts, the console and a few settings.
#pragma once
#include <atomic>
#include "lumenta/lum_console.h"
#include "lumenta/lum_keys.h"

#define GAME_NAME "Vorlan"
#define GAME_VERSION "v1.5"

struct lum_font;

extern lum_console *console;
extern lum_font *console_font;
extern lum_font *normal_font;
extern bool smooth_skybox;
extern bool show_fps;
extern float view_aspect;          // screen width / height

// Logic steps a second: the tick timer's rate, and what turns a count of steps into seconds.
constexpr int LUM_LOGIC_RATE = 35;

extern std::atomic<int> game_ticks;     // logic steps owed
extern std::atomic<bool> timer_paused;  // stops the ticks, and with them the level clock
extern std::atomic<int> frame_counter;  // frames since the last full second
extern std::atomic<int> fps_value;      // frames in the last full second
extern std::atomic<long> frames_shown;  // frames since the program started

void count_frame();
// The moment the first picture reached the screen (seconds after boot, CLOCK_BOOTTIME), 0 until
// then; start-up calls note_frame_shown() after its first flip.
extern double first_frame_shown;
void note_frame_shown();

// The one fixed-step runner: every logic step the tick timer has asked for since the last
// call, one per tick, stopping when the timer is paused. The level run, the editor and the menu
// screens all use it. The keys are polled once for the burst, so a tap since the last burst is
// seen by its steps.
template <class STEP> void run_logic_steps(STEP step)
{
    if (game_ticks > 0 && !timer_paused)
        lum_poll_keys();
    while (game_ticks > 0 && !timer_paused) {
        step();
        --game_ticks;
    }
}
