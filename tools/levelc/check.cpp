// Playability check of a parsed level: loads it into the world tables and runs the shared level
// check, which plays the level with the game's own movement code.
#include "tools/levelc/check.h"

#include "world/level_reach.h"
#include "world/effects.h"
#include "world/level.h"

std::string level_problems(const LEVEL_DATA &level)
{
    std::string problems;
    for (const LEVEL_PROBLEM &p : check_level(level))
        problems += problem_text(p) + "\n";
    return problems;
}
