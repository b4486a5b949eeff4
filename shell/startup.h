// Start-up and shutdown of the whole program.
#pragma once

void init_game(int argc, char **argv);
void deinit_game();
// True when the first argument is exactly "-debugmode".
bool is_debug_switch(int argc, char **argv);
// Brings a configured screen size within what can be shown: at least 320 x 240 and at most
// max_w x max_h (the display's size; 0 when unknown). True when the size was changed.
bool fit_screen_size(int *width, int *height, int max_w, int max_h);
// Finds the game's data and the player's directories; init_game does it first, a run without
// a window (--verify-replay) does it alone.
void choose_data_places();
