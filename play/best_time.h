// The exact best time of a level and the best medal won there, kept beside the 11-byte record.
#pragma once

// Medals, worst first; a level without an author run awards none.
enum MEDAL {
    MEDAL_NONE = 0,
    MEDAL_BRONZE = 1,
    MEDAL_SILVER = 2,
    MEDAL_GOLD = 3,
    MEDAL_AUTHOR = 4,
    MEDAL_COUNT
};

struct BEST_TIME {
    int ticks;  // logic steps of the record run; 0 when no exact time is known
    int medal;  // a MEDAL: the best won on the level
};

// "recs/<level file name>.time" for a level path (the record's name with another extension).
void best_time_file_name(const char *level_path, char *out, int size);
// Reads a level's side file. False, with out zeroed, when there is none or it is not one.
bool load_best_time(const char *level_path, BEST_TIME *out);
// Writes a level's side file through the safe write. False when it could not be written; the
// reason goes to the console log and, when given, to why.
bool save_best_time(const char *level_path, const BEST_TIME &b, char *why = nullptr,
                    int why_size = 0);
