// The exact best time beside the record: written, read back, and refused when it is not one.
#include <fstream>
#include <string>
#include "play/tests/play_fixture.h"
#include "play/best_time.h"

namespace {

// The tests save and load by level path but also write the time file directly under recs, so both
// sides rely on the same derived name.
class BestTime : public ScratchDir {};

TEST_F(BestTime, ARoundTripKeepsTicksAndMedalUnderTheRecordsName)
{
    char name[256];
    best_time_file_name("levels/e1_01_drive.lvl", name, sizeof name);
    EXPECT_STREQ(name, "recs/e1_01_drive.time");
    BEST_TIME b{0, 0};
    // Runs before the save, with b zeroed, so the 49 and gold below can come only from the file.
    EXPECT_FALSE(load_best_time("levels/e1_01_drive.lvl", &b)) << "none yet";
    ASSERT_TRUE(save_best_time("levels/e1_01_drive.lvl", BEST_TIME{49, MEDAL_GOLD}));
    ASSERT_TRUE(load_best_time("levels/e1_01_drive.lvl", &b));
    EXPECT_EQ(b.ticks, 49);
    EXPECT_EQ(b.medal, MEDAL_GOLD);
}

TEST_F(BestTime, WhatIsNotATimeFileOrOutOfRangeReadsAsNoTime)
{
    // ok turns on the header alone: a bad value reads as 0 and the rest stands, so medal 9 still
    // leaves ticks 49.
    struct CASE { const char *text; bool ok; int ticks, medal; };
    const CASE cases[] = {
        {"", false, 0, 0},
        {"ticks 49\n", false, 0, 0},                                 // no header
        {"VORLAN TIME 1\nticks 49\nmedal 9\n", true, 49, 0},         // no such medal
        {"VORLAN TIME 1\nticks -5\nmedal 2\n", true, 0, 2},          // no such time
        {"VORLAN TIME 1\nticks 99999999\n", true, 0, 0},
        {"VORLAN TIME 1\nlater 3\nticks 70\n", true, 70, 0},         // unknown lines skipped
        {"VORLAN TIME 1\nticks 70", true, 70, 0},                    // no final newline
    };
    for (const CASE &c : cases) {
        // The temporary stream closes as the statement ends, so the text is written before the
        // load.
        std::ofstream("recs/x.time") << c.text;
        // Starting from 1, 1 shows that even a refused load zeroes both fields.
        BEST_TIME b{1, 1};
        EXPECT_EQ(load_best_time("levels/x.lvl", &b), c.ok) << c.text;
        EXPECT_EQ(b.ticks, c.ticks) << c.text;
        EXPECT_EQ(b.medal, c.medal) << c.text;
    }
    std::ofstream big("recs/x.time");
    big << "VORLAN TIME 1\n" << std::string(5000, 'x') << "\nticks 3\n";
    big.close();
    BEST_TIME b{};
    // The header still counts, but the ticks line starts 5015 bytes in.
    EXPECT_TRUE(load_best_time("levels/x.lvl", &b));
    EXPECT_EQ(b.ticks, 0) << "only the file's first bytes are read";
}

} // namespace
