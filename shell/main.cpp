// The program entry: start-up, the main menu loop, the exit screen and shutdown.
#include <allegro.h>
#include "shell/command_line.h"
#include "shell/folder_notice.h"
#include "shell/startup.h"
#include "benchmark/benchmark.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_quit.h"
#include "lumenta/lum_window.h"
#include "editor/editor.h"
#include "world/jukebox.h"
#include "menus/screens.h"
#include "play/play_level.h"
#include "play/replay_run.h"
#include "world/level.h"

// The window's icon, drawn by the picture generator: Allegro hands the XPM to the window
// manager, and the game the icon theme's sizes as _NET_WM_ICON.
extern const char *vorlan_icon_xpm[];
extern const unsigned long vorlan_icon_argb[];
extern const int vorlan_icon_argb_longs;
extern "C" void *allegro_icon;

int main(int argc, char **argv)
{
    if (is_benchmark_switch(argc, argv))
        return run_benchmark(argc, argv);
    int status = parse_command_line(argc, argv, stdout, stderr);
    if (status >= 0)
        return status;
    // Replays: checked without a window, or watched in one, then the program ends.
    if (command_line.verify_replay) {
        choose_data_places();
        return verify_replay_file(command_line.verify_replay);
    }
    allegro_icon = vorlan_icon_xpm;
    lum_set_window_icon(vorlan_icon_argb, vorlan_icon_argb_longs);
    if (command_line.replay) {
        init_game(argc, argv);
        status = play_replay_file(command_line.replay);
        deinit_game();
        return status;
    }
    init_game(argc, argv);
    play_random_music();
    show_folder_notice();

    show_fps = false;
    camera_offset = CAMERA_OFFSET{0.0f, 0.0f, -10.0f};
    free_play = false;
    camera_mode = CAMERA_CHASE;
    camera_follow = false;

    // A signal or the close button in a menu ends every loop on the way up to here.
    while (!lum_leaving()) {
        int choice = main_menu();
        if (choice == MENU_PLAY)
            play_menu();
        else if (choice == MENU_SINGLE_LEVEL)
            single_level_menu();
        else if (choice == MENU_EDITOR)
            run_editor();
        else if (choice == MENU_OPTIONS)
            options_screen();
        else if (choice == MENU_RECORDS)
            records_screen();
        else if (choice == MENU_EXIT_GAME)
            break;
    }

    // The close button leaves through the exit screen, as the exit item does; a signal does not
    // wait for a key.
    if (!lum_quit_signal()) {
        lum_stop_leaving();
        exit_screen();
    }
    deinit_game();
    return 0;
}
END_OF_MAIN()
