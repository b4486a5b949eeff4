// The program-wide state every layer shares; the timers that drive it are installed at start-up.
#include "lumenta/game_state.h"

#include <ctime>

lum_console *console = nullptr;
lum_font *console_font = nullptr;
lum_font *normal_font = nullptr;
bool smooth_skybox = true;
bool show_fps = false;
float view_aspect = 640.0f / 480.0f;

std::atomic<int> game_ticks{0};
std::atomic<bool> timer_paused{true};
std::atomic<int> frame_counter{0};
std::atomic<int> fps_value{0};
std::atomic<long> frames_shown{0};

void count_frame()
{
    frame_counter++;
    frames_shown++;
}

double first_frame_shown = 0.0;

void note_frame_shown()
{
    if (first_frame_shown > 0.0)
        return;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    first_frame_shown = now.tv_sec + now.tv_nsec / 1e9;
}
