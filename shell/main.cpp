// The program entry: start-up, the main menu loop, the exit screen and shutdown.
#include <allegro.h>
#include "startup.h"
#include "game_state.h"
#include "../editor/editor.h"
#include "../menus/jukebox.h"
#include "../menus/screens.h"
#include "../play/play_level.h"
#include "../world/level.h"

int main(int argc, char **argv)
{
    init_game(argc, argv);
    play_random_music();

    show_fps = false;
    camera_offset = CAMERA_OFFSET{0.0f, 0.0f, -10.0f};
    free_play = false;
    camera_mode = 0;
    camera_follow = false;

    for (;;) {
        int choice = main_menu();
        if (choice == 8)
            play_menu();
        else if (choice == 9)
            single_level_menu();
        else if (choice == 11)
            run_editor();
        else if (choice == 10)
            break;
    }

    exit_screen();
    deinit_game();
    return 0;
}
END_OF_MAIN()
