// The menu screens, the exit screen and the episode-end screen.
#pragma once

extern int menu_result;
extern bool menu_done;

int main_menu();
int play_menu();
int external_episode_menu();
int single_level_menu();
int editor_menu();
int save_level_menu();
int load_level_menu();
void exit_screen();
void episode_end_screen();
void new_level();
// Builds the save path from typed text: file-name part only, extension ".LVL", in "levels".
void build_save_path(const char *typed, char *out, int size);
// When the built path does not exist but the same name does in another case, points it there.
void resolve_save_path(char *path, int size);
