// The editor's recovery file: unsaved work kept aside in the player's data folder, so that an end
// the player did not choose (a signal, a logout) loses none of it.
#pragma once
#include <cstddef>

struct LEVEL_SNAPSHOT;
struct LEVEL_DATA;

#define RECOVERY_FILE "editor_recovery.lvl"

// Writes the level through the safe write; on failure the old file stands and why (size bytes)
// says what went wrong.
bool write_recovery(const LEVEL_SNAPSHOT &level, char *why, std::size_t size);
// Removes the file, when there is one.
void remove_recovery();
// True when a recovery file is there and holds a level, which goes to out.
bool read_recovery(LEVEL_DATA *out);
