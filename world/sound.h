// Sound effects from the sample datafile, plain and positional.
#pragma once
#include <allegro.h>

#define SOUNDS_FILE "sounds/sounds.dat"
#define SOUND_SAMPLE_COUNT 11

extern DATAFILE *sound_effects;

void load_sounds();
void unload_sounds();
void play_sound(int sample, int frequency);
void play_sound_at(float x, float y, float z, int sample);
// Volume for a distance (255 at 0, 0 at 25), or -1 when too far to play.
int sound_volume_at(float distance);
// Distance from a point to the listener: the player, moved by camera_offset with the free camera.
float sound_distance(float x, float y, float z);
