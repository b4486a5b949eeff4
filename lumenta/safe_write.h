// The one safe write of every file the game writes, and the checked opening of files it reads.
#pragma once
#include <cstddef>

struct PACKFILE;

// Temporaries are named ".lum-PID-XXXXXXXX.tmp" (the writer's process id, eight random hex
// digits) in the directory of the file they replace: short whatever the name, and never the
// same twice. The writer holds a lock on its temporary until it is renamed into place.
#define LUM_TEMP_PREFIX ".lum-"
#define LUM_TEMP_SUFFIX ".tmp"

// Makes data (size bytes) the whole content of path: written to a new temporary beside it
// (created exclusively, never through a link), flushed to the disk, read back and compared,
// renamed over path, and the directory flushed. Returns true when path holds the data.
// On failure the old file is untouched, the temporary removed, and why (when given) holds
// the reason, such as "No space left on device".
bool lum_safe_write(const char *path, const void *data, std::size_t size, char *why = nullptr,
                    std::size_t why_size = 0);

// The same for an Allegro packfile in packed mode ("wp") whose unpacked bytes are data.
bool lum_safe_write_packed(const char *path, const void *data, std::size_t size,
                           char *why = nullptr, std::size_t why_size = 0);

// Removes the temporaries a killed save left in dir; returns how many went. A temporary whose
// writer still runs (its process id alive, or the file locked) is left alone.
int lum_remove_stale_temporaries(const char *dir);

// Whether path names a file other than a directory, as Allegro's exists() tells, but with
// stat: a '*' or '?' in the name is a character, not a pattern to expand.
bool lum_file_exists(const char *path);

// Opens path for reading only when it is a regular file (never waits on a pipe or device);
// packed selects Allegro's packed mode ("rp"). Null when it is missing or not a regular file.
PACKFILE *lum_open_regular_packfile(const char *path, bool packed);
// The same as a file descriptor (-1 on failure; errno tells why).
int lum_open_regular(const char *path);
