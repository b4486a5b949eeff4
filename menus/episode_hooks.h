// What an episode calls to play a level and to show its end; tests put their own in place.
#pragma once

struct RUN_START;
extern void (*episode_play_level)(const RUN_START &start);  // play_level unless replaced
extern void (*episode_end_hook)();                    // episode_end_screen unless replaced
// The end of an episode stopped by a file it cannot use, with why: episode_stopped_screen.
extern void (*episode_stopped_hook)(const char *message);

// Lives at the start of an episode for its "lifes" value: at most 5, never below 0.
int episode_start_lives(int lifes);
// The level path for key "level_<n>" of the current configuration, or false when the episode
// has no playable level there. A missing key is the episode's end; anything else (a missing or
// damaged file, a directory, a path too long, absolute or climbing out with "..") also puts the
// reason into why (why_size bytes), which is left empty at a plain end.
bool episode_level_path(int n, char *out, int size, char *why = nullptr, int why_size = 0);
