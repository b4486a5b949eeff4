// The program entry: start-up, the main menu loop, the exit screen and shutdown.
#include <allegro.h>
#include "shell/startup.h"
#include "benchmark/benchmark.h"
#include "lumenta/game_state.h"
#include "editor/editor.h"
#include "world/jukebox.h"
#include "menus/screens.h"
#include "play/play_level.h"
#include "world/level.h"

int main(int argc, char **argv)
{
    if (is_benchmark_switch(argc, argv))
        return run_benchmark(argc, argv);
    init_game(argc, argv);
    play_random_music();

    show_fps = false;
    camera_offset = CAMERA_OFFSET{0.0f, 0.0f, -10.0f};
    free_play = false;
    camera_mode = CAMERA_CHASE;
    camera_follow = false;

    for (;;) {
        int choice = main_menu();
        if (choice == MENU_PLAY)
            play_menu();
        else if (choice == MENU_SINGLE_LEVEL)
            single_level_menu();
        else if (choice == MENU_EDITOR)
            run_editor();
        else if (choice == MENU_EXIT_GAME)
            break;
    }

    exit_screen();
    deinit_game();
    return 0;
}
END_OF_MAIN()
