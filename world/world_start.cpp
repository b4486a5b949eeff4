// The world's half of a run's start.
#include "world/motion.h"
#include "world/world_start.h"

#include "lumenta/lum_platform.h"
#include "world/game_random.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world/player.h"

void start_world(const WORLD_START &s)
{
    reset_player_for_play(&player);
    player.lives = s.lives;
    free_play = s.free_play;
    editor_mode = false;
    game_over = false;
    level_finished = false;

    reset_world();
    // Seeded before the load: the goodies' spin angles are drawn as they are added.
    seed_game_random(s.seed);
    if (s.data) {
        apply_level_data(s.data);
        lum_copy(current_level_path, s.level ? s.level : "", sizeof current_level_path);
    } else {
        load_level(s.level);
    }
    if (s.start_pose) {
        player.x = s.start_pose[0];
        player.y = s.start_pose[1];
        player.z = s.start_pose[2];
        player.heading = s.start_pose[3];
    }

    player_start[0] = player.x;
    player_start[1] = player.y;
    player_start[2] = player.z;
    player_start[3] = player.heading;
    forget_step_poses(); // nothing of the last run is blended into this one's first frames
}
