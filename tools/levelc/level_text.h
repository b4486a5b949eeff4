// The readable text form of a level: parsing it into level data and writing level data as text.
#pragma once
#include <string>
#include "world/level_file.h"

// Tile numbers 1..48 as one grid character each: '1'-'9', 'a'-'z', 'A'-'M'; '.' is empty.
char tile_char(int tile);
int char_tile(char c); // -1 for a character that names no tile

// Parses the text; on failure returns false with "line N: reason" in error.
bool parse_level_text(const std::string &text, LEVEL_DATA *out, std::string *error);
// The canonical text of a level; parsing it gives back the same level.
std::string level_text(const LEVEL_DATA &level);
