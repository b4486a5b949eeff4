// Menus without a mouse: keys and the pad read into moves, held ones repeating, and the focus
// that hops the pointer from one target to the next.
#include "menus/menu_keys.h"

#include <allegro.h>
#include <chrono>
#include "menus/menu_loop.h"
#include "play/controls.h"

unsigned menu_moves = 0;

namespace {

struct TARGET {
    int x, y, w, h;
};

#define MAX_TARGETS 48
TARGET targets[MAX_TARGETS];
int target_count = 0;

bool click_pending = false;  // Enter this step: the click lands in the next one
bool click_now = false;
// The target the keys last put the pointer on, and the pointer positions of that move and the
// one before: until the window system has reported a warp back, Allegro's pointer may still
// show the place it came from, which is not the player moving the mouse.
int focus = -1;
int warped[2][2] = {{-1, -1}, {-1, -1}};

// The controls read, in one table: what each asks for and whether it repeats while held.
enum CONTROL {
    C_UP, C_DOWN, C_LEFT, C_RIGHT, C_TAB, C_SHIFT_TAB, C_PAGE_UP, C_PAGE_DOWN, C_HOME, C_END,
    C_ENTER, C_PAD_UP, C_PAD_DOWN, C_PAD_LEFT, C_PAD_RIGHT, C_PAD_BUTTON, C_COUNT
};
const unsigned control_move[C_COUNT] = {
    MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT, MOVE_NEXT, MOVE_PREVIOUS, MOVE_PAGE_UP,
    MOVE_PAGE_DOWN, MOVE_FIRST, MOVE_LAST, MOVE_ACTIVATE, MOVE_UP, MOVE_DOWN, MOVE_LEFT,
    MOVE_RIGHT, MOVE_ACTIVATE,
};
const bool control_repeats[C_COUNT] = {
    true, true, true, true, false, false, true, true, false, false, false, true, true, true, true,
    false,
};
MENU_HOLD holds[C_COUNT];

long now_ms()
{
    using namespace std::chrono;
    return static_cast<long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The pad's direction on one axis: the stick beyond its dead zone, else the hat.
int pad_direction(int stick, int hat)
{
    int dz = pad_map.dead_zone;
    int v = stick < -dz || stick > dz ? stick : hat < -dz || hat > dz ? hat : 0;
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

void controls_down(bool *down)
{
    bool shift = key[KEY_LSHIFT] || key[KEY_RSHIFT];
    down[C_UP] = key[KEY_UP];
    down[C_DOWN] = key[KEY_DOWN];
    down[C_LEFT] = key[KEY_LEFT];
    down[C_RIGHT] = key[KEY_RIGHT];
    down[C_TAB] = key[KEY_TAB] && !shift;
    down[C_SHIFT_TAB] = key[KEY_TAB] && shift;
    down[C_PAGE_UP] = key[KEY_PGUP];
    down[C_PAGE_DOWN] = key[KEY_PGDN];
    down[C_HOME] = key[KEY_HOME];
    down[C_END] = key[KEY_END];
    down[C_ENTER] = key[KEY_ENTER] || key[KEY_ENTER_PAD];
    bool pad = pad_map.enabled && pad_state.present;
    int dx = pad ? pad_direction(pad_state.stick_x, pad_state.hat_x) : 0;
    int dy = pad ? pad_direction(pad_state.stick_y, pad_state.hat_y) : 0;
    down[C_PAD_UP] = dy < 0;
    down[C_PAD_DOWN] = dy > 0;
    down[C_PAD_LEFT] = dx < 0;
    down[C_PAD_RIGHT] = dx > 0;
    down[C_PAD_BUTTON] = pad && pad_click_held();
}

int target_at(int x, int y)
{
    for (int i = 0; i < target_count; ++i) {
        const TARGET &t = targets[i];
        if (x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h)
            return i;
    }
    return -1;
}

void target_centre(int i, int *x, int *y)
{
    const TARGET &t = targets[i];
    int w = menu_screen_w(), h = menu_screen_h();
    *x = t.x + t.w / 2;
    *y = t.y + t.h / 2;
    *x = *x < 0 ? 0 : *x >= w ? w - 1 : *x;
    *y = *y < 0 ? 0 : *y >= h ? h - 1 : *y;
}

void warp_to(int x, int y)
{
    position_mouse(x, y);
    // Without a mouse driver (a test's Allegro) the globals are the pointer.
    if (!mouse_driver) {
        mouse_x = x;
        mouse_y = y;
    }
}

void point_at(int i)
{
    int x, y;
    target_centre(i, &x, &y);
    if (x != warped[1][0] || y != warped[1][1]) {
        warped[0][0] = warped[1][0];
        warped[0][1] = warped[1][1];
        warped[1][0] = x;
        warped[1][1] = y;
    }
    focus = i;
    warp_to(x, y);
}

// The target the pointer is on: the keys' focus while the pointer shows where they put it (or
// where it was a move before), else whatever lies under the pointer.
int current_target()
{
    bool ours = (mouse_x == warped[1][0] && mouse_y == warped[1][1]) ||
                (mouse_x == warped[0][0] && mouse_y == warped[0][1]);
    if (focus >= 0 && focus < target_count && ours)
        return focus;
    focus = -1;
    return target_at(mouse_x, mouse_y);
}

} // namespace

unsigned menu_moves_fired(const bool *down, MENU_HOLD *hold, const unsigned *move,
                          const bool *repeats, int count, long ms)
{
    unsigned fired = 0;
    for (int c = 0; c < count; ++c) {
        MENU_HOLD &h = hold[c];
        if (!down[c]) {
            h = MENU_HOLD{};
            continue;
        }
        // A control held since the screen opened waits until it is let go.
        if (h.waiting_release)
            continue;
        if (!h.held) {
            h.held = true;
            h.next_ms = ms + MENU_REPEAT_DELAY_MS;
            fired |= move[c];
        } else if (repeats[c] && ms >= h.next_ms) {
            // Counted in real time: the steps a slow frame leaves to run at once see the
            // control held for no time at all.
            h.next_ms = ms + MENU_REPEAT_EVERY_MS;
            fired |= move[c];
        }
    }
    return fired;
}

void read_menu_moves()
{
    bool down[C_COUNT];
    controls_down(down);
    menu_moves = menu_moves_fired(down, holds, control_move, control_repeats, C_COUNT, now_ms());
}

void reset_menu_moves()
{
    bool down[C_COUNT];
    controls_down(down);
    for (int c = 0; c < C_COUNT; ++c)
        holds[c] = MENU_HOLD{false, down[c], 0};
    menu_moves = 0;
    click_pending = click_now = false;
    focus = -1;
}

void clear_menu_targets()
{
    target_count = 0;
    focus = -1;
}

void add_menu_target(int x, int y, int w, int h)
{
    if (target_count < MAX_TARGETS)
        targets[target_count++] = TARGET{x, y, w, h};
}

bool pointer_on_menu_target()
{
    return current_target() >= 0;
}

int apply_menu_moves()
{
    int on = current_target();
    if (target_count == 0) {
        menu_moves = 0;
        return on;
    }
    int to = -1;
    const unsigned back = MOVE_UP | MOVE_LEFT | MOVE_PREVIOUS;
    const unsigned ahead = MOVE_DOWN | MOVE_RIGHT | MOVE_NEXT;
    if (menu_moves & MOVE_FIRST)
        to = 0;
    else if (menu_moves & MOVE_LAST)
        to = target_count - 1;
    else if (menu_moves & back)
        to = on < 0 ? 0 : (on + target_count - 1) % target_count;
    else if (menu_moves & ahead)
        to = on < 0 ? 0 : (on + 1) % target_count;
    else if ((menu_moves & MOVE_ACTIVATE) && on < 0)
        to = 0; // Enter with the pointer on nothing shows where it would act first
    else if (menu_moves & MOVE_ACTIVATE)
        click_pending = true;
    if (to >= 0) {
        point_at(to);
        on = to;
    }
    menu_moves = 0;
    return on;
}

bool menu_key_click()
{
    return click_now;
}

void end_menu_key_click()
{
    click_now = click_pending;
    click_pending = false;
    // The click lands where the focus is, whatever late report of a warp says.
    if (click_now && focus >= 0 && focus < target_count)
        warp_to(warped[1][0], warped[1][1]);
}
