// The one list screen behind the single-level, external-episode, load and save screens.
#pragma once
#include "menus/widgets.h"

struct FILE_PICKER {
    const char *pattern;      // files listed, e.g. "levels/*.lvl"
    int ok_result;            // menu_result of OK
    int cancel_result;        // menu_result of Cancel and Esc; 0 leaves it as it was
    void (*set_up)();         // after the list is filled (the save screen's field); may be none
    void (*update_first)();   // each logic step before the list (may be none)
    void (*update_last)();    // each logic step after the list (may be none)
    void (*draw_last)();      // each frame after the list (may be none)
    // Asked about each file as the list is filled: null when it can be used, else why not (the
    // entry is greyed and its reason shown). None: every file is taken as it is.
    const char *(*check)(const char *path) = nullptr;
    bool typing_finds = true; // typed letters pick a row (not where a field takes them)
};

extern FILE_LIST picker_files; // the list of the open (or last) picker

// Opens the screen: OK and Cancel at the right, the file list at the left. menu_result is reset
// as it opens; returns it as the screen closes.
int run_file_picker(const FILE_PICKER *picker);
// The selected entry of the last picker ("" when the list was empty).
const char *file_picker_choice();
// The chosen file was refused with message: the next run_file_picker opens with the same
// entry chosen and the message in a panel under the buttons.
void file_picker_refuse(const char *message);
