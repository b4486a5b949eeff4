// When the menu screens draw. A menu changes only in its logic steps (35 a second) and when
// the pointer moves, so drawing in between shows the same picture again and only burns the
// processor; the loop waits instead.
#include "menus/menu_pacing.h"

#include <allegro.h>

namespace {

bool step_since_frame = true;
int last_mouse_x = -1, last_mouse_y = -1;

} // namespace

void menu_step_ran()
{
    step_since_frame = true;
}

bool menu_frame_due()
{
    bool pointer_moved = mouse_x != last_mouse_x || mouse_y != last_mouse_y;
    if (!step_since_frame && !pointer_moved) {
        rest(1);
        return false;
    }
    step_since_frame = false;
    last_mouse_x = mouse_x;
    last_mouse_y = mouse_y;
    return true;
}
