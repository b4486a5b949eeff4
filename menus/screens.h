// The menu screens, the exit screen and the episode-end screen.
#pragma once

// The code of the last choice of a menu screen.
enum MENU_RESULT {
    MENU_EXIT_EDITOR = 1,
    MENU_SAVE_SCREEN = 2,
    MENU_LOAD_SCREEN = 3,
    MENU_BACK_TO_EDITING = 4,  // also after a save or a load
    MENU_SAVE_OK = 5,
    MENU_CANCEL = 6,           // save and load screens: back to the editor menu
    MENU_LOAD_OK = 7,
    MENU_PLAY = 8,
    MENU_SINGLE_LEVEL = 9,
    MENU_EXIT_GAME = 10,
    MENU_EDITOR = 11,
    MENU_SINGLE_LEVEL_OK = 12,
    MENU_EPISODE_1 = 13,
    MENU_EPISODE_2 = 14,
    MENU_EXTERNAL_EPISODES = 15,
    MENU_EXTERNAL_EPISODE_OK = 16,
    MENU_OPTIONS = 17,         // main menu: the options item or F2
    MENU_RECORDS = 18,         // main menu: the records item or F3
    MENU_NEW_LEVEL = 19,       // editor menu: new level (the editor empties the grid)
};

// The options item of the main menu, smaller than the others.
#define OPTIONS_ITEM_W 128
#define OPTIONS_ITEM_H 32

extern int menu_result;
extern bool menu_done;

int main_menu();
// The main menu's four items and its screen record, as main_menu() shows them.
void add_main_menu_items();
struct MENU_SCREEN;
extern const MENU_SCREEN main_menu_screen;
int play_menu();
int external_episode_menu();
int single_level_menu();
int editor_menu();
// The save screen; with a stream (length bytes, as build_level_stream makes them) that is what
// is saved, else the world as it stands.
int save_level_menu(const unsigned char *stream = nullptr, long length = 0);
// The load screen; without load a level that can be loaded is only chosen (MENU_LOAD_OK, the
// choice in file_picker_choice()) and the caller loads it.
int load_level_menu(bool load = true);
// The options screen: keys, volumes, frame cap, window, focus pause, gamepad; saved on leaving.
int options_screen();
// The records screen: every level's best time, initials, medal and author time by episode.
int records_screen();
void exit_screen();
void episode_end_screen();
// An episode that ended on a file it could not use: the message instead of the end picture.
void episode_stopped_screen(const char *message);
// Builds the save path from typed text: file-name part only, extension ".LVL", in "levels".
void build_save_path(const char *typed, char *out, int size);
// When the built path does not exist but the same name does in another case, points it there.
void resolve_save_path(char *path, int size);
