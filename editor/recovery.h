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

// The writes made while editing go to the disk and back (the safe write waits for the disk),
// so they run on a thread of their own while the editor goes on: started as the editor opens,
// and ended, with every write and removal asked for done, as it closes. Without it they run
// at once.
void start_recovery_writer();
void stop_recovery_writer();
// Asks for the level to be written, or the file removed, after what was asked before; only
// the last request waiting counts.
void queue_recovery_write(const LEVEL_SNAPSHOT &level);
void queue_recovery_removal();
// Waits until nothing asked for is left undone.
void finish_recovery_jobs();
// The reason the last write asked for failed, once (why gets size bytes); false when none did.
bool recovery_write_failed(char *why, std::size_t size);
