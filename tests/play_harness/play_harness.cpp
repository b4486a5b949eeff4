// Plays the level file named by the first argument after the normal start-up, then shuts down;
// an optional second argument sets the spare lives.
#include <cstdlib>
#include <allegro.h>
#include "play/play_level.h"
#include "play/run_start.h"
#include "world/assets.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "world/level.h"
#include "world/player.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        allegro_message("usage: play_harness <level file> [lives]");
        return 1;
    }
    // Started in a copy of the game's directory, away from the binary.
    command_line.portable = true;
    init_game(argc, argv);
    RUN_START start;
    start.level = argv[1];
    if (argc > 2)
        start.lives = std::atoi(argv[2]);
    play_level(start);

    deinit_game();
    return 0;
}
END_OF_MAIN()
