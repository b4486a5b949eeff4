// Menus without a mouse: the moves the keyboard and the gamepad ask for in one logic step, and
// the focus they move from item to item.
#pragma once

// One bit per move. Held arrows, Page keys and pad directions repeat; Enter, Tab and the pad's
// button 1 act once per press.
enum MENU_MOVE {
    MOVE_UP = 1 << 0,
    MOVE_DOWN = 1 << 1,
    MOVE_LEFT = 1 << 2,
    MOVE_RIGHT = 1 << 3,
    MOVE_NEXT = 1 << 4,       // Tab
    MOVE_PREVIOUS = 1 << 5,   // Shift + Tab
    MOVE_PAGE_UP = 1 << 6,
    MOVE_PAGE_DOWN = 1 << 7,
    MOVE_FIRST = 1 << 8,      // Home
    MOVE_LAST = 1 << 9,       // End
    MOVE_ACTIVATE = 1 << 10,  // Enter, the pad's button 1
};

// A held key waits this long before it repeats, then repeats this often (milliseconds).
#define MENU_REPEAT_DELAY_MS 400
#define MENU_REPEAT_EVERY_MS 60

// The moves of this logic step. A widget that acts on one clears its bit, so the focus step
// after the widgets does not act on it again.
extern unsigned menu_moves;

// Reads the keys and the pad once per logic step into menu_moves.
void read_menu_moves();
// As a screen opens: what is held now counts only once let go and pressed again.
void reset_menu_moves();

// How long one control has been held.
struct MENU_HOLD {
    bool held;
    bool waiting_release;  // held as the screen opened
    long next_ms;          // when it repeats
};
// The pure part of read_menu_moves, for a table of controls: given whether each is down at the
// time ms, the moves that fire now (a press at once, a held repeating one again after its delay).
unsigned menu_moves_fired(const bool *down, MENU_HOLD *hold, const unsigned *move,
                          const bool *repeats, int count, long ms);

// A place the focus can move to (each menu item is one; screens add their other widgets).
void clear_menu_targets();
void add_menu_target(int x, int y, int w, int h);
// The focus step, after the widgets: moves the pointer to the previous, next, first or last
// target (never outside the window), and Enter clicks where the pointer is. Returns the target
// the pointer is on, -1 for none.
int apply_menu_moves();
// Whether the pointer is on one of the screen's targets.
bool pointer_on_menu_target();
// True during the one logic step after an activation: widgets take it as a left click.
bool menu_key_click();
// Ends the step's key click (the loop calls it after the widgets).
void end_menu_key_click();
