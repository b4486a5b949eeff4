// The world's half of a run's start: every table and flag of the world set as a fresh run has it.
#pragma once
#include <cstdint>

struct LEVEL_DATA;

#define SINGLE_LEVEL_LIVES 2  // spare lives of a single level, free play and the tools

// What differs between the world's starts; everything else is set fresh.
struct WORLD_START {
    const char *level = nullptr;          // the level file (becomes current_level_path)
    const LEVEL_DATA *data = nullptr;     // a level already read: used instead of the file
    std::uint32_t seed = 0;               // the game's generator, seeded before the load
    int lives = SINGLE_LEVEL_LIVES;       // spare lives beside the current one
    bool free_play = false;               // falls and enemies cost no life
    const float *start_pose = nullptr;    // x, y, z, heading instead of the level's start
};

// Empties and refills the world for a run: a fresh player for play with the given lives, the
// level (file or data) loaded with the generator seeded first, the player's start noted, the
// play flags (free play, editor mode off, not finished, not over) set. Needs no window.
void start_world(const WORLD_START &s);
