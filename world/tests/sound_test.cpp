// Sound effects: volume by distance, the listener, and the checks on the sample datafile.
#include "world/tests/world_fixture.h"

#include <fstream>
#include "world/camera.h"
#include "world/player.h"
#include "world/effects.h"
#include "world/sound.h"
#include <vector>

namespace {

using SoundTest = WorldTest;

// The expected volumes fit 255 less the whole part of distance times 10.2: 12.5 gives 127.5, so
// 255 - 127 = 128, and 24.9 gives 253.98, so 2. At exactly 25 the volume is 0, while -1 marks a
// sound out of range.
TEST(SoundVolume, FallsWithDistanceAndStopsBeyondTwentyFive)
{
    struct Case { float distance; int volume; } cases[] = {
        {0.0f, 255}, {12.5f, 128}, {24.9f, 2}, {25.0f, 0}, {25.1f, -1}, {400.0f, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sound_volume_at(c.distance), c.volume) << c.distance;
}

TEST_F(SoundTest, ListenerIsThePlayerMovedByTheFreeCamera)
{
    place_player(1, 2, 3);
    camera_offset = {0.0f, 0.0f, -10.0f};
    // In mode 0 the offset is ignored and the distance is 7 - 3 = 4. In mode 1 it is added to the
    // player's position, putting the listener at z = -7, 14 away.
    camera_mode = 0;
    EXPECT_FLOAT_EQ(sound_distance(1, 2, 7), 4.0f);
    camera_mode = 1;
    EXPECT_FLOAT_EQ(sound_distance(1, 2, 7), 14.0f);
    camera_offset = {3.0f, 4.0f, 0.0f};
    EXPECT_FLOAT_EQ(sound_distance(4, 6, 3), 0.0f);
    camera_mode = 0;
}

// A datafile built with Allegro's own archiver from short WAV files.
void make_datafile(int samples, bool other_object)
{
    std::system("mkdir -p sounds");
    std::string args;
    for (int i = 0; i < samples; i++) {
        // Numbering from 10 keeps two digits in each name, so alphabetical and numerical order
        // agree.
        std::string name = "s" + std::to_string(10 + i) + ".wav";
        std::ofstream w(name, std::ios::binary);
        const unsigned char header[44] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                          16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0,
                                          1, 0, 8, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0};
        const unsigned char data[4] = {128, 200, 128, 56};
        w.write(reinterpret_cast<const char *>(header), 44);
        w.write(reinterpret_cast<const char *>(data), 4);
        args += " " + name;
    }
    ASSERT_EQ(0, std::system(("dat -a -t SAMP -n0 sounds/sounds.dat" + args + " > /dev/null").c_str()));
    if (other_object) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // dat reads it.
        std::ofstream("z.txt") << "not a sample";
        ASSERT_EQ(0, std::system("dat -a -t DATA -n0 sounds/sounds.dat z.txt > /dev/null"));
    }
}

// Turns the outcome of load_sounds into text: the message of a FATAL, or an empty string when
// loading succeeds.
std::string load_error()
{
    try {
        load_sounds();
    } catch (const FATAL &e) {
        return e.what();
    }
    return "";
}

TEST_F(SoundTest, DatafileNeedsElevenSamples)
{
    EXPECT_EQ(load_error(), "Unable to load sounds from SOUNDS\\SOUNDS.DAT!");
    EXPECT_EQ(sound_effects, nullptr);

    make_datafile(10, true); // eleven objects, the last not a sample
    std::string message = load_error();
    // A search with rfind limited to position 0 tests for a prefix. The line break after it
    // separates the general message from the detail, which must mention 10.
    EXPECT_EQ(message.rfind("Unable to load sounds from SOUNDS\\SOUNDS.DAT!\n", 0), 0u) << message;
    EXPECT_NE(message.find("10"), std::string::npos) << message;
    EXPECT_EQ(sound_effects, nullptr);

    // dat adds to an existing archive, so the text object would otherwise stay among the new
    // samples.
    std::system("rm -f sounds/sounds.dat");
    make_datafile(11, false);
    EXPECT_EQ(load_error(), "");
    ASSERT_NE(sound_effects, nullptr);
    // Index 10 is the eleventh and last sample; its length matches the 4 data bytes written for
    // each WAV.
    EXPECT_EQ(static_cast<SAMPLE *>(sound_effects[10].dat)->len, 4u);
    unload_sounds();
    EXPECT_EQ(sound_effects, nullptr);
}

std::vector<int> heard;
// Records sample numbers in the order they are asked for, so a case can check order as well as
// choice.
void listen(int sample, int, int) { heard.push_back(sample); }

// What the player hears is addressed by number in the datafile; each event has its own.
TEST_F(SoundTest, EachEventAsksForItsOwnSample)
{
    floor_at(0);
    struct Case {
        const char *event;
        void (*act)();
        std::vector<int> samples;
    } cases[] = {
        {"jump", [] { jump_player(&player, PLAY_JUMP_POWER, true); }, {8}},
        {"long jump",
         [] {
             player.longjump = 1.0f;
             jump_player(&player, PLAY_JUMP_POWER, true);
         },
         {8, 10}},
        {"quiet bump", [] { jump_player(&player, 0.2f, false); }, {}},
        {"landing",
         [] {
             // Starts half a unit above the floor and already falling. The ticks run on after
             // touchdown, yet the landing may sound just once.
             player.z = 1.5f;
             player.vz = -0.2f;
             for (int i = 0; i < 10; i++)
                 update_player(&player);
         },
         {6}},
        {"goodie puff", [] { add_explosion(5.5f, 5.5f, 1.5f, 0.3f, 2.0f, 0, 1, 0); }, {0}},
    };
    sound_hook = listen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        place_player(5.5f, 5.5f, 1.0f);
        // A jump left over from the previous case would make the next one be refused, and a
        // leftover longjump would add sample 10.
        player.vz = 0.0f;
        player.longjump = 0.0f;
        heard.clear();
        c.act();
        EXPECT_EQ(heard, c.samples);
    }
    // Every other explosion takes one of the five blasts.
    for (int i = 0; i < 50; i++) {
        heard.clear();
        add_explosion(5.5f, 5.5f, 1.5f, 0.4f, 5.0f, 1.0f, 1.0f, 1.0f);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_GE(heard[0], 1);
        EXPECT_LE(heard[0], 5);
    }
    // The hook is global and would go on filling the list in later tests.
    sound_hook = nullptr;
}

} // namespace
