// Playability check of a level: start, enemies, goodie placement and every fruit reachable.
#pragma once
#include <string>
#include "world/level_file.h"

// Loads the level into the world tables and plays it through with the game's own movement code.
// Returns an empty string when the level is playable, otherwise one line per problem, each naming
// the cell concerned.
std::string level_problems(const LEVEL_DATA &level);
