// Best time of each level with the initials of whoever set it.
#pragma once

struct RECORD {
    int seconds;
    int minutes;
    char initials[4]; // three characters and a zero
    int ticks;        // the exact time in clock steps, from the side file; 0 when not known
};

extern RECORD current_record;
extern int initials_pos;

void record_file_name(char *out, int size); // "recs/<level name>.rec"
void load_record(RECORD *rec);
void save_record(const RECORD *rec);
// The exact time of the record from its side file (play/best_time.h), kept only while it agrees
// with the record's own minutes and seconds: a record written without it (by an older game)
// is compared in whole seconds.
void load_record_ticks(RECORD *rec);
// Whether a run of `ticks` clock steps beats the record: by one step against an exact time,
// by a whole second against a record known only in seconds. An equal time never does.
bool is_new_record(const RECORD *rec, int ticks);
void enter_initials();
// The finishing step when the last fruit is taken: the level clock against the record; a new
// record is saved at once, its exact time beside it.
void offer_record();
