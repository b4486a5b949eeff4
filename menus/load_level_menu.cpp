// The editor's load screen: the level list; OK loads the chosen level for editing.
#include "lumenta/lum_platform.h"
#include "menus/file_picker.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "world/level.h"

int load_level_menu()
{
    MENU_TICKS_KEPT ticks;
    const FILE_PICKER picker{"levels/*.lvl", MENU_LOAD_OK, MENU_CANCEL,
                             nullptr, nullptr, nullptr, nullptr};
    run_file_picker(&picker);

    if (menu_result == MENU_LOAD_OK) {
        const char *chosen = file_picker_choice();
        if (chosen[0] != '\0')
            load_level(chosen);
        menu_result = MENU_BACK_TO_EDITING;
    }
    lum_clear_keyboard();
    return menu_result;
}
