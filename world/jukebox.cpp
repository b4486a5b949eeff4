// The MIDI jukebox: the list of tunes found at start-up and the track being played.
#include "world/jukebox.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumenta/lum_console.h"
#include "lumenta/lum_notice.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include <unistd.h>
#include "lumenta/safe_write.h"

char music_files[MAX_MUSIC_FILES][512];
int music_file_count = 0;

namespace {

MIDI *current_music = nullptr;
bool told_no_music = false; // the "no tunes" note is logged once per run

} // namespace

int add_music_file(const char *name, int, void *)
{
    if (music_file_count >= MAX_MUSIC_FILES)
        return 1; // the table is full: stop the scan
    // The player's music directory is scanned first: their tune hides a shipped one of its name.
    for (int i = 0; i < music_file_count; i++)
        if (std::strcmp(lum_file_name_part(music_files[i]), lum_file_name_part(name)) == 0)
            return 0;
    if (debug_log)
        lum_print("-> %s", name);
    lum_copy(music_files[music_file_count], name, sizeof music_files[0]);
    music_file_count++;
    return music_file_count >= MAX_MUSIC_FILES ? 1 : 0;
}

namespace {

void add_found_tune(const char *path, void *)
{
    if (lum_file_name_part(path)[0] != '.') // hidden files are not tunes
        add_music_file(path, 0, nullptr);
}

} // namespace

void find_music()
{
    for (auto &name : music_files)
        name[0] = '\0';
    music_file_count = 0;
    told_no_music = false;
    // Every regular file, whatever the case of ".mid" and whoever may write to it (installed
    // or shared tunes are read-only to the player), in name order within each directory.
    char dirs[2][LUM_PATH_SIZE];
    int dir_count = lum_list_dirs("music", dirs, 2);
    for (int i = 0; i < dir_count; i++) {
        char pattern[2 * LUM_PATH_SIZE + 8];
        std::snprintf(pattern, sizeof pattern, "%s/*.mid", dirs[i]);
        lum_for_each_file(pattern, add_found_tune, nullptr);
    }
    if (debug_log)
        lum_print("Found total of %d midi files.", music_file_count);
}

bool load_music(const char *file)
{
    // A tune Allegro cannot read (more tracks than it takes, not a MIDI file, a pipe) is told
    // and skipped: a file dropped into the music folder must not end the game.
    char real[LUM_PATH_SIZE];
    int fd = lum_open_regular(lum_read_path(file, real, sizeof real));
    MIDI *midi = nullptr;
    if (fd >= 0) {
        close(fd);
        midi = load_midi(real);
    }
    if (!midi) {
        lum_notice("Unable to load music from \"%s\", skipped", file);
        return false;
    }
    if (current_music)
        destroy_midi(current_music);
    current_music = midi;
    if (debug_log)
        lum_print("Music loaded from \"%s\"", file);
    return true;
}

void play_music()
{
    if (!current_music)
        lum_critical("No midi loaded for playing!");
    play_midi(current_music, TRUE);
}

void stop_music()
{
    stop_midi();
}

void destroy_music()
{
    if (current_music)
        destroy_midi(current_music);
    current_music = nullptr;
}

void play_random_music()
{
    if (music_file_count <= 0) {
        // Every screen asks for a tune; with an empty music directory the game stays quiet.
        if (!told_no_music)
            lum_print("No midi files in MUSIC, no music is played.");
        told_no_music = true;
        return;
    }
    // A tune that does not load leaves the list, and another is drawn.
    while (music_file_count > 0) {
        int pick = std::rand() % music_file_count;
        if (load_music(music_files[pick])) {
            play_music();
            return;
        }
        --music_file_count;
        if (pick != music_file_count)
            lum_copy(music_files[pick], music_files[music_file_count], sizeof music_files[0]);
        music_files[music_file_count][0] = '\0';
    }
    if (!told_no_music)
        lum_print("No midi file in MUSIC could be loaded, no music is played.");
    told_no_music = true;
}
