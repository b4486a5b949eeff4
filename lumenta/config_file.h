// Configuration files read through Allegro only after their bytes are checked.
#pragma once
#include <cstddef>

// Whether data is valid UTF-8: Allegro's text routines loop for ever on some invalid bytes.
bool lum_is_utf8(const unsigned char *data, std::size_t size);

// Makes path Allegro's configuration (as set_config_file does) when it is a regular file of
// valid UTF-8 no larger than 1 MB; a missing file gives an empty configuration, so every key
// takes its default. Anything else (bytes that are not text, a pipe, a directory) is refused:
// false, the configuration left as it was, and why (when given) says what is wrong.
bool lum_set_config_file(const char *path, char *why = nullptr, std::size_t why_size = 0);
