// Start-up and shutdown of the whole program.
#pragma once

void init_game(int argc, char **argv);
void deinit_game();
// True when the first argument is exactly "-debugmode".
bool is_debug_switch(int argc, char **argv);
