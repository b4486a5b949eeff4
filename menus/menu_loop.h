// The loop every menu screen runs: fixed logic steps on game_ticks, then one frame.
#pragma once
#include "lumenta/game_state.h"

struct MENU_SCREEN {
    bool *done;                  // the screen's own done flag
    void (*on_esc)();            // run while Esc is down; none: Esc is ignored
    void (*update_widgets)();    // after the items, once per logic step
    void (*draw_widgets)();      // after the items, once per frame
    bool reset_result;           // menu_result = 0 as the screen opens
    bool clear_keys;             // empty the keyboard as the screen opens
};

// Keeps game_ticks as a menu screen found it and puts it back as the screen returns, so a
// screen opened from inside a logic step does not eat the steps owed to its caller.
struct MENU_TICKS_KEPT {
    int saved;
    MENU_TICKS_KEPT() : saved(game_ticks) {}
    ~MENU_TICKS_KEPT() { game_ticks = saved; }
    MENU_TICKS_KEPT(const MENU_TICKS_KEPT &) = delete;
    MENU_TICKS_KEPT &operator=(const MENU_TICKS_KEPT &) = delete;
};

// Opens the screen (after its items and widgets are set up) and loops until its done flag is
// set after a frame. The screen function keeps game_ticks with a MENU_TICKS_KEPT.
void run_menu_screen(const MENU_SCREEN *screen);
// One frame of a screen: the wobbling background, items, widgets, pointer and the version line.
void draw_menu_frame(const MENU_SCREEN *screen);
// One logic step of a screen: Esc, F1, item fade and update, widgets, the click latch.
void menu_logic_step(const MENU_SCREEN *screen);
// Resets the F1 latch, as a screen does when it opens.
void reset_menu_f1_latch();
// The width and height of the screen mode (640 x 480 when no mode is set).
int menu_screen_w();
int menu_screen_h();
// The top of the version banner in the bottom-left corner; the lists end above it.
int menu_banner_top();
// Called with each finished menu frame before it is shown (none in the game): a test's view.
extern void (*menu_frame_hook)(const MENU_SCREEN *screen);
// The loop of the exit and episode-end screens: ends on Esc, Space or Enter; no pointer.
void run_panel_screen(void (*draw_frame)());
