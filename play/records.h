// Best time of each level with the initials of whoever set it.
#pragma once

struct RECORD {
    int seconds;
    int minutes;
    char initials[4]; // three characters and a zero
};

extern RECORD current_record;
extern int initials_pos;
extern int finish_seconds;
extern int finish_minutes;

void record_file_name(char *out, int size); // "recs/<level name>.rec"
void load_record(RECORD *rec);
void save_record(const RECORD *rec);
bool is_new_record(const RECORD *rec, int seconds, int minutes);
void enter_initials();
// The finishing step when the last fruit is taken: finish time, record check and save.
void offer_record();
