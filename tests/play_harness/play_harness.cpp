// Plays the level file named by the first argument after the normal start-up, then shuts down;
// an optional second argument sets the spare lives.
#include <cstdlib>
#include <allegro.h>
#include "play/play_level.h"
#include "world/assets.h"
#include "shell/startup.h"
#include "world/level.h"
#include "world/player.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        allegro_message("usage: play_harness <level file> [lives]");
        return 1;
    }
    init_game(argc, argv);
    free_play = false;
    camera_mode = 0;
    camera_follow = false;

    reset_player_for_play(&player);
    if (argc > 2)
        player.lives = std::atoi(argv[2]);
    play_level(argv[1]);

    deinit_game();
    return 0;
}
END_OF_MAIN()
