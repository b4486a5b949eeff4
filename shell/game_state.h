// Program-wide state from start-up: timers, level clock, fonts, console and settings.
#pragma once
#include <atomic>
#include "../lumenta/lum_console.h"
#include "../lumenta/lum_font.h"

#define GAME_NAME "Vorlan"
#define GAME_VERSION "v1.5"

extern lum_console *console;
extern lum_font *console_font;
extern lum_font *normal_font;
extern bool smooth_skybox;
extern bool show_fps;
extern float view_aspect;          // screen width / height

extern std::atomic<int> game_ticks;     // logic steps owed
extern std::atomic<bool> timer_paused;  // stops ticks and the level clock
extern std::atomic<int> clock_seconds;  // level clock, 0..59
extern std::atomic<int> clock_minutes;
extern std::atomic<int> frame_counter;  // frames since the last full second
extern std::atomic<int> fps_value;      // frames in the last full second

void install_tick_timer(int bps);
void tick_handler();
void install_clock_timer();
void clock_handler();
void count_frame();
