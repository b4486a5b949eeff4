// The game's command line: options for this run, help and version.
#pragma once
#include <cstdio>

enum SCREEN_CHOICE { SCREEN_AS_CONFIGURED, SCREEN_FULL, SCREEN_WINDOW };

struct COMMAND_LINE {
    const char *data_dir;  // --data-dir: the shared data (none: VORLAN_DATA or the usual places)
    SCREEN_CHOICE screen;  // --fullscreen, --windowed
    int width, height;     // --size WxH; 0 keeps lumenta.ini's
    bool mute;             // --mute: no sound effects and no music
    const char *replay;        // --replay FILE: watch it, then leave
    const char *verify_replay; // --verify-replay FILE: re-simulate it without a window
    bool portable;             // --portable: the working directory is the game's directory
};

extern COMMAND_LINE command_line;

// Reads the options into command_line. "-debugmode" as the first argument is left to start-up.
// Returns -1 when the game should start, otherwise the exit status: 0 after --help or
// --version (printed to out; 1 when out cannot take it, said on err), 2 after a bad option
// (the usage printed to err).
int parse_command_line(int argc, char **argv, FILE *out, FILE *err);
