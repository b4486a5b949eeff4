// What an episode calls to play a level and to show its end; tests put their own in place.
#pragma once

struct RUN_START;
extern void (*episode_play_level)(const RUN_START &start);  // play_level unless replaced
extern void (*episode_end_hook)();                    // episode_end_screen unless replaced

// Lives at the start of an episode for its "lifes" value: at most 5, never below 0.
int episode_start_lives(int lifes);
// The level path for key "level_<n>" of the current configuration, or false when the episode
// has no playable level there (missing key, missing file, a directory, a path too long).
bool episode_level_path(int n, char *out, int size);
