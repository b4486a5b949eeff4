// When the menu screens draw. A menu changes only in its logic steps (35 a second) and when
// the pointer moves, so drawing in between shows the same picture again and only burns the
// processor; the loop waits instead. A menu nobody has touched for a few seconds shows only its
// background's slow wobble and finished fades: it draws every fourth step, until the next key,
// button or pointer move.
#include "menus/menu_pacing.h"

#include <allegro.h>
#include "lumenta/game_state.h"
#include "play/controls.h"

namespace {

const int IDLE_STEPS = LUM_LOGIC_RATE * 3; // steps without input before the menu counts as idle
const int IDLE_EVERY = 4;      // an idle menu draws on every fourth step

bool step_since_frame = true;
int last_mouse_x = -1, last_mouse_y = -1;
int steps_idle = 0;

bool input_now()
{
    if (mouse_b || mouse_x != last_mouse_x || mouse_y != last_mouse_y)
        return true;
    for (int k = 1; k < KEY_MAX; ++k)
        if (key[k])
            return true;
    return pad_map.enabled && pad_actions(pad_state, pad_map, false) != 0;
}

} // namespace

void menu_screen_opened()
{
    steps_idle = 0;
    step_since_frame = true;
}

void menu_step_ran()
{
    steps_idle = input_now() ? 0 : steps_idle + 1;
    if (menu_is_idle_step(steps_idle))
        return;
    step_since_frame = true;
}

bool menu_is_idle_step(int idle)
{
    return idle >= IDLE_STEPS && idle % IDLE_EVERY != 0;
}

bool menu_frame_due()
{
    bool pointer_moved = mouse_x != last_mouse_x || mouse_y != last_mouse_y;
    if (!step_since_frame && !pointer_moved) {
        rest(1);
        return false;
    }
    if (pointer_moved)
        steps_idle = 0;
    step_since_frame = false;
    last_mouse_x = mouse_x;
    last_mouse_y = mouse_y;
    return true;
}
