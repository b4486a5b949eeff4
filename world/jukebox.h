// The MIDI jukebox: the list of tunes and the current track.
#pragma once

#define MAX_MUSIC_FILES 30

extern char music_files[MAX_MUSIC_FILES][512];
extern int music_file_count;

void find_music();
int add_music_file(const char *name, int attributes, void *param);
// Loads a tune to play; a file that cannot be loaded is logged and false returned.
bool load_music(const char *file);
void play_music();
void stop_music();
void destroy_music();
void play_random_music();
