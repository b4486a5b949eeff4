// Whole-file reading and writing for the generators, and the directories a file needs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Creates the directories a file path needs (throws std::filesystem::filesystem_error).
void make_dirs(const std::string &path_of_file);
// Writes the file in one go; false when it cannot be opened, written completely or closed.
bool write_file(const std::string &path, const std::vector<uint8_t> &bytes);
bool write_file(const std::string &path, const std::string &text);
// Reads the whole file; false when it cannot be opened.
bool read_file(const std::string &path, std::vector<uint8_t> &bytes);
