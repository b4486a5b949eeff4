// What the lists and the records screen show of a level: its record, exact time, medal and the
// author's time, read from the files without touching the level being played.
#pragma once

struct LEVEL_RESULT {
    bool has_time;      // a record has been set
    int whole_seconds;  // the record's minutes and seconds, as seconds
    int ticks;          // the exact time in logic steps from the side file; 0 when unknown
    char initials[4];
    int medal;          // the best MEDAL won
    int author_ticks;   // the author run's time; 0 when the level has none
};

// Reads recs/<level>.rec, recs/<level>.time and the author run; nothing is written.
void read_level_result(const char *level_path, LEVEL_RESULT *out);
// The best time: "m:ss.hh" from the exact time, "m:ss" from a record without one, "-:--.--"
// when there is none.
void result_time_text(const LEVEL_RESULT &r, char *out, int size);
// Hundredths of a second of a number of logic steps, rounded as the clock shows them.
int steps_hundredths(int steps);
// "m:ss.hh" of hundredths.
void hundredths_text(char *out, int size, int hundredths);
