// Small platform layer: keyboard clearing, the press latch, date/time texts, bounded copies.
#pragma once
#include <cstddef>

// Empties Allegro's key buffer and zeroes every entry of its key-state array.
void lum_clear_keyboard();

// The one press latch: fires once when its key goes down, re-armed when the key is seen up.
struct lum_latch {
    bool held;
};
bool lum_latch_fires(lum_latch *latch, bool down);

// Current local date as "MM/DD/YY" and time as "HH:MM:SS" (buffers >= 9 bytes).
void lum_date_text(char *out, std::size_t size);
void lum_time_text(char *out, std::size_t size);

// The file-name part of a path: what follows its last '/' or '\\' (typed names may use either).
const char *lum_file_name_part(const char *path);

// Calls found(path, data) for every regular file that the wildcard part of pattern
// ("levels/*.lvl") matches whatever the letter case, read-only and foreign files included, in
// case-blind name order (the directory listing itself comes in no order). The path is the
// pattern's directory followed by the name. Returns how many names were found.
int lum_for_each_file(const char *pattern, void (*found)(const char *path, void *data), void *data);

// The order of listed names: case-blind, and names equal but for case in a fixed order.
bool lum_name_before(const char *a, const char *b);

// Finds path on the disk with '\' read as '/' and each part of it matched case-blind when
// the exact name is not there; writes the path as found to out. False when nothing matches or
// the result does not fit.
bool lum_find_path(const char *path, char *out, std::size_t size);

// Copies src into dst (size bytes), always terminated; returns true when it all fit.
bool lum_copy(char *dst, const char *src, std::size_t size);
