// Episodes: ordered level lists played with lives carried over.
#pragma once

void play_episode(const char *path);
