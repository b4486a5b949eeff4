// The editor's load screen: the level list; OK loads the chosen level for editing.
#include "lumenta/lum_platform.h"
#include "menus/file_picker.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "world/level.h"

int load_level_menu(bool load)
{
    MENU_TICKS_KEPT ticks;
    FILE_PICKER picker{"levels/*.lvl", MENU_LOAD_OK, MENU_CANCEL,
                       nullptr, nullptr, nullptr, nullptr};
    picker.check = level_file_problem;
    // A level that cannot be loaded is refused on this screen with the loader's words; the
    // level in the editor stays as it is, unsaved work and all.
    for (;;) {
        run_file_picker(&picker);
        if (menu_result != MENU_LOAD_OK)
            break;
        const char *chosen = file_picker_choice();
        char problem[600];
        if (chosen[0] != '\0' && !(load ? load_level_checked(chosen, problem, sizeof problem)
                                         : !level_file_refused(chosen, problem, sizeof problem))) {
            file_picker_refuse(problem);
            continue;
        }
        if (load)
            menu_result = MENU_BACK_TO_EDITING;
        break;
    }
    lum_clear_keyboard();
    return menu_result;
}
