// Sound effects: the sample datafile, plain playback and playback by distance to the listener.
#include "world/sound.h"

#include <cmath>
#include <cstdlib>

#include "world/camera.h"
#include "world/level.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_paths.h"

DATAFILE *sound_effects = nullptr;
void (*sound_hook)(int sample, int volume, int frequency) = nullptr;

namespace {

const float HEARING_RANGE = 25.0f; // units; farther sounds are not played

// The sample of entry n, or none when the datafile is not loaded or n is out of range.
SAMPLE *sample_of(int n)
{
    if (!sound_effects || n < 0 || n >= SOUND_SAMPLE_COUNT)
        return nullptr;
    return static_cast<SAMPLE *>(sound_effects[n].dat);
}

} // namespace

void load_sounds()
{
    char real[LUM_PATH_SIZE];
    sound_effects = load_datafile(lum_read_path(SOUNDS_FILE, real, sizeof real));
    if (!sound_effects)
        lum_critical("Unable to load sounds from SOUNDS\\SOUNDS.DAT!");
    // Every effect is addressed by number, so a short datafile would be read past its end later.
    int samples = 0;
    while (samples < SOUND_SAMPLE_COUNT && sound_effects[samples].type == DAT_SAMPLE)
        samples++;
    if (samples < SOUND_SAMPLE_COUNT) {
        unload_datafile(sound_effects);
        sound_effects = nullptr;
        lum_critical("Unable to load sounds from SOUNDS\\SOUNDS.DAT!\n"
                     "The datafile holds %d sound samples where %d are needed.",
                     samples, SOUND_SAMPLE_COUNT);
    }
}

void unload_sounds()
{
    if (sound_effects)
        unload_datafile(sound_effects);
    sound_effects = nullptr;
}

void play_sound(int sample, int frequency)
{
    if (sound_hook)
        sound_hook(sample, 255, frequency);
    SAMPLE *s = sample_of(sample);
    if (s)
        play_sample(s, 255, 128, frequency, 0);
}

int sound_volume_at(float distance)
{
    if (distance > HEARING_RANGE)
        return -1;
    int volume = 255 - static_cast<int>(255.0f * distance / HEARING_RANGE);
    return volume < 0 ? -1 : volume;
}

float sound_distance(float x, float y, float z)
{
    float lx = player.x, ly = player.y, lz = player.z;
    if (camera_mode != CAMERA_CHASE) {
        lx += camera_offset.x;
        ly += camera_offset.y;
        lz += camera_offset.z;
    }
    float dx = x - lx, dy = y - ly, dz = z - lz;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void play_sound_at(float x, float y, float z, int sample)
{
    int volume = sound_volume_at(sound_distance(x, y, z));
    if (volume < 0) {
        if (sound_hook)
            sound_hook(sample, -1, 0);
        return;
    }
    int frequency = 500 + std::rand() % 1001;
    if (sound_hook)
        sound_hook(sample, volume, frequency);
    SAMPLE *s = sample_of(sample);
    if (s)
        play_sample(s, volume, 128, frequency, 0);
}
