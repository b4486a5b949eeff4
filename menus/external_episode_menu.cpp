// The external-episode menu: a list of the episode files in "episodes" to choose from.
#include "lumenta/lum_platform.h"
#include "menus/episode.h"
#include "menus/file_picker.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"

int external_episode_menu()
{
    MENU_TICKS_KEPT ticks;
    // An episode that cannot be played is greyed with its reason; chosen anyway, it stops with
    // that reason on screen.
    FILE_PICKER picker{"episodes/*.ini", MENU_EXTERNAL_EPISODE_OK, 0,
                       nullptr, nullptr, nullptr, nullptr};
    picker.check = episode_file_problem;
    run_file_picker(&picker);

    const char *chosen = file_picker_choice();
    if (menu_result == MENU_EXTERNAL_EPISODE_OK && chosen[0] != '\0')
        play_episode(chosen);
    lum_clear_keyboard();
    return menu_result;
}
