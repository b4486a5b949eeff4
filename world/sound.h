// Sound effects from the sample datafile, plain and positional.
#pragma once
#include <allegro.h>

#define SOUNDS_FILE "sounds/sounds.dat"

// The samples of the datafile, by number.
enum SOUND_SAMPLE {
    SAMPLE_GOODIE = 0,     // a goodie taken (its green puff); editor: goodie or start placed
    SAMPLE_BLAST = 1,      // 1 to 5: the other explosions, one at random
    SAMPLE_LAND = 6,       // landing after a fall; editor: removing at the cursor
    SAMPLE_KNOCK = 7,      // an enemy knocks the player; editor: block placed
    SAMPLE_JUMP = 8,       // the jump key
    SAMPLE_FINISHED = 9,   // the level is finished
    SAMPLE_LONGJUMP = 10,  // a jump with long-jump power; menu clicks; editor: enemy placed
    SOUND_SAMPLE_COUNT = 11
};
#define SAMPLE_BLAST_COUNT 5
#define SAMPLE_CLICK SAMPLE_LONGJUMP

extern DATAFILE *sound_effects;
// When set, told of every effect the game asks for (volume -1: too far to be played), with or
// without a sound device; tests listen here.
extern void (*sound_hook)(int sample, int volume, int frequency);

void load_sounds();
void unload_sounds();
void play_sound(int sample, int frequency);
void play_sound_at(float x, float y, float z, int sample);
// Volume for a distance (255 at 0, 0 at 25), or -1 when too far to play.
int sound_volume_at(float distance);
// Distance from a point to the listener: the player, moved by camera_offset with the free camera.
float sound_distance(float x, float y, float z);
