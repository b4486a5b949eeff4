// The jukebox: the list of tunes found in music/, loading and playing, and an empty directory.
#include <allegro.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lumenta/lum_console.h"
#include "lumenta/lum_paths.h"
#include "lumenta/tests/lum_test_support.h"
#include "world/jukebox.h"

namespace {

// A MIDI file of one track holding a single short note.
void write_midi(const std::string &file)
{
    const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                   'M', 'T', 'r', 'k', 0, 0, 0, 12, 0, 0x90, 60, 100, 96, 0x80, 60, 0,
                                   0, 0xff, 0x2f, 0};
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// A well-formed type-1 MIDI file of 36 tracks, more than the 32 Allegro takes.
void write_wide_midi(const std::string &file)
{
    std::string b("MThd\0\0\0\6\0\1\0\x24\0\x60", 14);
    for (int i = 0; i < 36; i++)
        b += std::string("MTrk\0\0\0\4\0\xff\x2f\0", 12);
    std::ofstream(file, std::ios::binary) << b;
}

// The engine tests' scratch directory and console, with an empty music/ in it.
class Jukebox : public LumConsoleTest {
protected:
    void SetUp() override
    {
        LumConsoleTest::SetUp();
        std::filesystem::create_directory("music");
    }
    void TearDown() override
    {
        destroy_music();
        LumConsoleTest::TearDown();
    }
    int log_count(const std::string &text) const
    {
        int n = 0;
        for (const std::string &line : lum_log_texts())
            n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(Jukebox, ListsMidiFilesWithTheirDirectory)
{
    for (const char *f : {"music/b.mid", "music/a.mid", "music/notes.txt"})
        std::ofstream(f) << "x";
    std::system("mkdir -p music/folder.mid");
    find_music();
    ASSERT_EQ(music_file_count, 2);
    std::set<std::string> names(music_files, music_files + 2);
    EXPECT_EQ(names, (std::set<std::string>{"music/a.mid", "music/b.mid"}));
    EXPECT_EQ(music_files[2][0], '\0');
}

TEST_F(Jukebox, TunesAreFoundInAnyCaseReadOnlyOrNotOursAndInNameOrder)
{
    for (const char *f : {"music/UPPER.MID", "music/Mixed.Mid", "music/shared.mid",
                          "music/theirs.mid", "music/almost.midi"})
        std::ofstream(f) << "x";
    // A tune the player may not write to is still a tune.
    ASSERT_EQ(chmod("music/shared.mid", 0444), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown("music/theirs.mid", 65534, 65534), 0);
    }
    find_music();
    std::vector<std::string> names(music_files, music_files + music_file_count);
    EXPECT_EQ(names, (std::vector<std::string>{"music/Mixed.Mid", "music/shared.mid",
                                               "music/theirs.mid", "music/UPPER.MID"}));
}

// Installed: the player's music/ first, then the shipped tunes; a tune of the player's with a
// shipped name is the one listed. Read-only tunes are tunes too.
TEST_F(Jukebox, InstalledTunesAndThePlayersAreListedOnce)
{
    namespace fs = std::filesystem;
    fs::create_directories("share/graphics");
    fs::create_directories("share/music");
    fs::create_directories("data/vorlan/music");
    for (const char *f : {"share/music/a.mid", "share/music/b.mid", "data/vorlan/music/b.mid",
                          "data/vorlan/music/mine.mid"})
        std::ofstream(f) << "x";
    chmod("share/music/a.mid", 0444);
    std::string here = fs::current_path().string();
    setenv("XDG_DATA_HOME", (here + "/data").c_str(), 1);
    std::string shared = here + "/share";
    const char *candidates[] = {shared.c_str(), nullptr};
    LUM_PATH_SETUP setup{"vorlan", "graphics", false, nullptr, candidates};
    ASSERT_TRUE(lum_paths_init(&setup));
    find_music();
    lum_paths_reset();
    unsetenv("XDG_DATA_HOME");
    std::set<std::string> names(music_files, music_files + music_file_count);
    EXPECT_EQ(names, (std::set<std::string>{shared + "/music/a.mid", here + "/data/vorlan/music/b.mid",
                                            here + "/data/vorlan/music/mine.mid"}));
    EXPECT_EQ(music_file_count, 3);
}

TEST_F(Jukebox, MoreThanThirtyFilesFillTheTableAndStop)
{
    for (int i = 0; i < 34; i++)
        std::ofstream("music/t" + std::to_string(i) + ".mid") << "x";
    find_music();
    ASSERT_EQ(music_file_count, MAX_MUSIC_FILES);
    std::set<std::string> names(music_files, music_files + MAX_MUSIC_FILES);
    EXPECT_EQ(names.size(), 30u);
    for (const std::string &n : names)
        EXPECT_EQ(n.rfind("music/t", 0), 0u) << n;
    find_music(); // a second scan starts over
    EXPECT_EQ(music_file_count, MAX_MUSIC_FILES);
}

TEST_F(Jukebox, WithoutTunesNothingPlaysAndThatIsLoggedOnce)
{
    find_music();
    EXPECT_EQ(music_file_count, 0);
    for (int i = 0; i < 3; i++)
        EXPECT_NO_THROW(play_random_music());
    EXPECT_EQ(log_count("No midi files"), 1);
    EXPECT_THROW(play_music(), std::runtime_error); // still no track
}

TEST_F(Jukebox, NoTrackIsFatalButABadFileIsSkipped)
{
    try {
        play_music();
        ADD_FAILURE() << "played without a track";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "No midi loaded for playing!");
    }
    std::ofstream("music/broken.mid") << "not a tune";
    write_wide_midi("music/wide.mid");
    ASSERT_EQ(mkfifo("music/pipe.mid", 0644), 0);
    for (const char *file : {"music/broken.mid", "music/wide.mid", "music/pipe.mid", "music/missing.mid"}) {
        EXPECT_FALSE(load_music(file));
        EXPECT_EQ(log_count((std::string("Unable to load music from \"") + file + "\", skipped").c_str()), 1);
    }
    // Drawing tunes skips the ones that do not load and leaves them out of the list.
    find_music();
    play_random_music();
    EXPECT_EQ(music_file_count, 0);
    EXPECT_EQ(log_count("No midi file in MUSIC could be loaded, no music is played."), 1);
}

TEST_F(Jukebox, RandomTuneLoadsAndPlays)
{
    if (!lum_test_on_x())
        GTEST_SKIP() << "no timer for the MIDI player without a display";
    // Sound only for this test, so the other tests find Allegro as they expect.
    ASSERT_EQ(install_timer(), 0);
    ASSERT_EQ(install_sound(DIGI_NONE, MIDI_NONE, nullptr), 0);
    write_midi("music/only.mid");
    find_music();
    debug_log = true;
    for (int i = 0; i < 3; i++)
        play_random_music(); // each call replaces the track
    debug_log = false;
    EXPECT_EQ(log_count("Music loaded from \"music/only.mid\""), 3);
    EXPECT_GE(midi_pos, 0);
    stop_music();
    destroy_music();
    remove_sound();
}

} // namespace
