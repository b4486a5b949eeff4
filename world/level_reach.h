// Where the player can get in a level: jump figures measured with the player's own movement
// code, and the checks of a loaded level (fruit in reach, start, enemies, goodies, traps).
#pragma once
#include <string>
#include <vector>

#define REACH_MAX_DROP 8     // deepest landing below take-off the jump paths are followed to
#define REACH_MAX_CLIMB 6    // highest landing above take-off a figure is kept for
#define REACH_DZ_COUNT (REACH_MAX_DROP + REACH_MAX_CLIMB + 1)
#define REACH_MAX_HOP 80     // ticks of a jump in place kept
#define REACH_TOUCH 0.6f     // distance within which the player picks up a goodie

// One kind of jump (the jump key alone, or with long-jump power), as the player code flies it.
struct JUMP_FIGURES {
    float settled_speed;                // forward speed reached holding Up on the ground
    float rise;                         // highest the feet get above the take-off height
    int climb;                          // whole block layers the jump lands on above take-off
    int air_ticks;                      // ticks in the air until back below take-off height
    // Index dz + REACH_MAX_DROP: the farthest forward distance from the take-off point at a tick
    // when the feet are still at or above take-off + dz (so a block top there can be entered);
    // -1 when the jump never gets that high. From full speed, and from a standing start with Up
    // held from the jump on.
    float reach_run[REACH_DZ_COUNT];
    float reach_stand[REACH_DZ_COUNT];
    int hop_count;
    float hop[REACH_MAX_HOP];           // feet above take-off after each tick of a jump in place
};

// The figures of a jump: longjump 0 for the jump key alone, 1 with long-jump power. Measured
// once on a scratch map (the world tables are left empty).
const JUMP_FIGURES &jump_figures(int longjump);
// Forward reach for a landing dz layers above (negative: below) the take-off height.
float jump_reach(const JUMP_FIGURES &f, int dz, bool run_up);


struct LEVEL_PROBLEM {
    std::string what;  // what is wrong, in words
    int x, y, z;       // the cell concerned
};

struct LEVEL_DATA;

// Checks a level: puts it into the world tables and plays it with the game's own movement
// code. The tables hold the level, as loaded for the editor, when it returns.
std::vector<LEVEL_PROBLEM> check_level(const LEVEL_DATA &level);
std::string problem_text(const LEVEL_PROBLEM &p);
// The fruit the player cannot reach from the start by driving, falling and jumping, as indices
// into level.goodies: the same search as check_level's, without its slower enemy and trap
// checks. Every fruit when the start does not stand on a block. The world tables are put back as
// they were (the particles, explosions and poison are cleared), so the editor may ask any time.
std::vector<int> unreachable_fruit(const LEVEL_DATA &level);
