// Episodes: ordered level lists played with lives carried over.
#pragma once

void play_episode(const char *path);
// Why the episode file at path cannot be played ("is refused (not valid UTF-8 text)", "has no
// level to play"), or null when it can: the check the episode list makes of its entries.
const char *episode_file_problem(const char *path);
