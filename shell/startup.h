// Start-up and shutdown of the whole program.
#pragma once

void init_game(int argc, char **argv);
void deinit_game();
// True when the first argument is exactly "-debugmode".
bool is_debug_switch(int argc, char **argv);
// Finds the game's data and the player's directories; init_game does it first, a run without
// a window (--verify-replay) does it alone.
void choose_data_places();
