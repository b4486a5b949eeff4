// Where the game's files live: every name the game uses stays relative ("levels/x.lvl",
// "recs/x.rec", "lumenta.ini") and is resolved here against the roots chosen at start-up.
#pragma once
#include <cstddef>

// Longest resolved path the callers keep.
#define LUM_PATH_SIZE 1024

// Portable: the working directory holds the game's data and takes every read and write, names
// unchanged; chosen by the caller (the data beside the binary, or asked for), never by what the
// working directory happens to hold. Installed: shared data read-only in one directory, the player's own files under the
// XDG base directories (config: the top-level .ini files; data: levels, episodes, music, records,
// skip markers, screenshots, the console log).
struct LUM_PATH_SETUP {
    const char *app;                // name of the per-user directories, e.g. "vorlan"
    const char *probe;              // a data directory holds this, e.g. "graphics"
    bool portable;                  // the working directory is the game's own directory
    const char *data_override;      // shared data chosen by the player (may be none)
    const char *const *candidates;  // shared data directories tried in turn, ending in nullptr
};

// Chooses the mode and the roots. Returns false when installed and no candidate holds the
// probe (the first candidate is kept, so the loaders name what is missing).
bool lum_paths_init(const LUM_PATH_SETUP *setup);
// Back to portable (names unchanged); the state before any set-up.
void lum_paths_reset();

bool lum_paths_installed();
const char *lum_shared_dir();      // "." when portable
const char *lum_user_config_dir(); // "." when portable
const char *lum_user_data_dir();   // "." when portable

// Where to read name: the player's file when the name is one of theirs and they have it,
// else the shared one. Absolute names are kept. Returns out.
const char *lum_read_path(const char *name, char *out, std::size_t size);
// Where to write name: always under the player's directories when installed, never the shared
// data; the directories leading to it are made. Returns out.
const char *lum_write_path(const char *name, char *out, std::size_t size);
// A configuration file the player keeps: when installed and the player has none yet, the
// shipped default is copied first. Returns out (the shipped file when no copy could be made).
const char *lum_config_path(const char *name, char *out, std::size_t size);
// The directories a listing of dir (e.g. "levels") reads, the player's first; returns how many
// (1 when portable, 2 when installed).
int lum_list_dirs(const char *dir, char out[][LUM_PATH_SIZE], int max);

// Whether the player's directories take files (the working directory when portable): each is
// made when missing, then a file is made and removed in it. On failure, the directory that
// refused and why, and false.
bool lum_user_dirs_writable(char *dir, std::size_t dir_size, char *why, std::size_t why_size);
