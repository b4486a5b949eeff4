// The single-level menu: a list of the level files in "levels"; OK plays the chosen one.
#include "lumenta/lum_platform.h"
#include "menus/file_picker.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "play/play_level.h"
#include "play/run_start.h"
#include "world/level.h"
#include "world/player.h"

int single_level_menu()
{
    MENU_TICKS_KEPT ticks;
    FILE_PICKER picker{"levels/*.lvl", MENU_SINGLE_LEVEL_OK, 0,
                       nullptr, nullptr, nullptr, nullptr};
    picker.check = level_file_problem;
    // A level that cannot be loaded is refused with the loader's words, and the list stays.
    for (;;) {
        run_file_picker(&picker);
        const char *chosen = file_picker_choice();
        if (menu_result != MENU_SINGLE_LEVEL_OK || chosen[0] == '\0')
            break;
        char problem[600];
        if (level_file_refused(chosen, problem, sizeof problem)) {
            file_picker_refuse(problem);
            continue;
        }
        RUN_START start;
        start.level = chosen;
        start.free_play = free_play;
        play_level(start);
        break;
    }
    lum_clear_keyboard();
    return menu_result;
}
