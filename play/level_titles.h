// Level titles: the side table levels/titles.txt ("file name = title"), the level files untouched.
#pragma once

#define LEVEL_TITLE_SIZE 48

// The title of a level path ("levels/e1_02_turns.lvl" -> "Ring Road"), looked up by its file
// name, case-blind; the file name itself when the table has none. Reads the table once.
const char *level_title(const char *level_path);
// Whether the table names the level.
bool level_has_title(const char *level_path);
// Reads the table again (the player's copy first, then the shipped one), as a test does.
void reload_level_titles();
