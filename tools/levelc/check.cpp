// Playability check of a parsed level: loads it into the world tables and runs the shared level
// check, which plays the level with the game's own movement code.
#include "tools/levelc/check.h"

#include "tools/levelcheck/level_reach.h"
#include "world/effects.h"
#include "world/level.h"

std::string check_level(const LEVEL_DATA &level)
{
    bool saved_editor = editor_mode;
    editor_mode = true; // every goodie of the file is placed, as in the editor
    clear_particles();
    clear_explosions();
    clear_poison();
    apply_level_data(&level);
    editor_mode = saved_editor;
    hourglass_timer = 0;

    std::string problems;
    for (const LEVEL_PROBLEM &p : check_level())
        problems += problem_text(p) + "\n";
    return problems;
}
