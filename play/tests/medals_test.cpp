// Medals against the author's time, the best one kept beside the record, level titles from
// their side table, and a level's results as the lists read them.
#include <fstream>
#include <string>
#include "play/tests/play_fixture.h"
#include "play/best_time.h"
#include "play/level_results.h"
#include "play/level_titles.h"
#include "play/medals.h"

namespace {

// Checks how a run's step count becomes a medal, how the best medal is stored under a level's
// path, how titles are looked up, and how a result is read back as text. The arithmetic cases need
// no files. The others write small files into a scratch directory and read them back through the
// game's own functions, so relative paths such as levels/ and recs/ resolve there. Times are
// counted in logic steps, 35 to the second.
TEST(Medals, TargetsAndTheMedalOfARunFollowTheAuthorsTime)
{
    // 100 steps of the author: bronze to 160, silver to 130, gold to 110, the author's own 100.
    EXPECT_EQ(medal_target(MEDAL_BRONZE, 100), 160);
    EXPECT_EQ(medal_target(MEDAL_SILVER, 100), 130);
    EXPECT_EQ(medal_target(MEDAL_GOLD, 100), 110);
    EXPECT_EQ(medal_target(MEDAL_AUTHOR, 100), 100);
    EXPECT_EQ(medal_target(MEDAL_GOLD, 36), 39) << "rounded down: never easier than 110 %";
    EXPECT_EQ(medal_target(MEDAL_GOLD, 0), 0) << "no author run, no target";
    EXPECT_EQ(medal_target(MEDAL_NONE, 100), 0);
    // Each limit is tested on both sides: 110 steps against 100 is still gold, 111 is silver. A
    // step count or an author's time of zero earns nothing, although 0 would otherwise beat every
    // target.
    struct { int steps, author, medal; } cases[] = {
        {100, 100, MEDAL_AUTHOR}, {60, 100, MEDAL_AUTHOR},  {101, 100, MEDAL_GOLD},
        {110, 100, MEDAL_GOLD},   {111, 100, MEDAL_SILVER}, {130, 100, MEDAL_SILVER},
        {131, 100, MEDAL_BRONZE}, {160, 100, MEDAL_BRONZE}, {161, 100, MEDAL_NONE},
        {50, 0, MEDAL_NONE},      {0, 100, MEDAL_NONE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(medal_for(c.steps, c.author), c.medal) << c.steps << " of " << c.author;
}

// The fixture adds nothing of its own; it gives each test an empty levels/ and recs/, so no medal
// or record carries over from another test.
class MedalFiles : public ScratchDir {};

TEST_F(MedalFiles, OnlyABetterMedalIsKeptAndTheExactTimeStaysAsItWas)
{
    const char *level = "levels/x.lvl";
    ASSERT_TRUE(save_best_time(level, BEST_TIME{49, MEDAL_NONE}));
    // The order matters, since each run meets the medal the earlier ones left. won is what the run
    // itself earned and kept is what the file holds afterwards: 125 steps earn silver while gold
    // stays stored.
    struct { int steps; int won, kept; } runs[] = {
        {200, MEDAL_NONE, MEDAL_NONE},  // too slow for any
        {150, MEDAL_BRONZE, MEDAL_BRONZE},
        {105, MEDAL_GOLD, MEDAL_GOLD},
        {125, MEDAL_SILVER, MEDAL_GOLD}, // a worse run takes nothing away
    };
    for (const auto &r : runs) {
        EXPECT_EQ(award_medal(level, r.steps, 100), r.won) << r.steps;
        BEST_TIME b;
        ASSERT_TRUE(load_best_time(level, &b));
        EXPECT_EQ(b.medal, r.kept) << r.steps;
        EXPECT_EQ(b.ticks, 49) << "the record's exact time is written back as read";
    }
    // A level without a side file gets one with the medal and no exact time.
    EXPECT_EQ(award_medal("levels/y.lvl", 90, 100), MEDAL_AUTHOR);
    BEST_TIME y;
    ASSERT_TRUE(load_best_time("levels/y.lvl", &y));
    EXPECT_EQ(y.medal, MEDAL_AUTHOR);
    EXPECT_EQ(y.ticks, 0);
}

TEST_F(MedalFiles, TitlesComeFromTheSideTableCaseBlindElseTheFileName)
{
    // The temporary stream closes at the end of this statement, so the whole table is on disk
    // before it is reloaded.
    std::ofstream("levels/titles.txt") << "# comment = not a title\n"
                                          "ring.lvl = Ring Road\n"
                                          "  Spaced.LVL  =   Wide Open  \n"
                                          "ring.lvl = Second Ring\n"   // the first line holds
                                          "empty.lvl =\n"
                                          "no equals sign\n";
    reload_level_titles();
    // An entry with nothing after its equals sign counts as no title. The fallback drops the
    // folder but keeps the letter case of the path, as in mine.LVL.
    struct { const char *path, *title; bool has; } cases[] = {
        {"levels/ring.lvl", "Ring Road", true},
        {"levels/RING.LVL", "Ring Road", true},
        {"levels/spaced.lvl", "Wide Open", true},
        {"levels/empty.lvl", "empty.lvl", false},
        {"levels/mine.LVL", "mine.LVL", false},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(level_title(c.path), c.title) << c.path;
        EXPECT_EQ(level_has_title(c.path), c.has) << c.path;
    }
    std::filesystem::remove("levels/titles.txt");
    reload_level_titles();
    EXPECT_STREQ(level_title("levels/ring.lvl"), "ring.lvl") << "no table, file names";
}

TEST_F(MedalFiles, ResultsShowTheExactTimeWhenKnownAndWholeSecondsOtherwise)
{
    // The record's 11 bytes as the game packs them: seconds, minutes, initials.
    auto record = [](const char *name, int seconds, int minutes, const char *initials) {
        // Zeroing first matters because only the first byte of each four-byte number is set. The
        // initials fill bytes 8 to 10 with no terminator.
        unsigned char data[11] = {};
        data[0] = static_cast<unsigned char>(seconds);
        data[4] = static_cast<unsigned char>(minutes);
        std::memcpy(data + 8, initials, 3);
        PACKFILE *f = pack_fopen((std::string("recs/") + name + ".rec").c_str(), F_WRITE_PACKED);
        ASSERT_NE(f, nullptr);
        pack_fwrite(data, 11, f);
        pack_fclose(f);
    };
    record("timed", 1, 0, "ABC");
    // 49 steps at 35 a second are 1.40 seconds, which agrees with the record's whole second and
    // gives 0:01.40 below.
    ASSERT_TRUE(save_best_time("levels/timed.lvl", BEST_TIME{49, MEDAL_SILVER}));
    record("old", 12, 1, "XYZ");
    // A record of 99:99 is read as no time at all, just like a missing record file.
    record("never", 99, 99, "---");

    struct { const char *level; bool has; const char *text; int medal; } cases[] = {
        {"levels/timed.lvl", true, "0:01.40", MEDAL_SILVER},
        {"levels/old.lvl", true, "1:12", MEDAL_NONE},
        {"levels/never.lvl", false, "-:--.--", MEDAL_NONE},
        {"levels/absent.lvl", false, "-:--.--", MEDAL_NONE},
    };
    for (const auto &c : cases) {
        LEVEL_RESULT r;
        read_level_result(c.level, &r);
        EXPECT_EQ(r.has_time, c.has) << c.level;
        char text[16];
        result_time_text(r, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.level;
        EXPECT_EQ(r.medal, c.medal) << c.level;
        EXPECT_EQ(r.author_ticks, 0) << c.level;
    }
    EXPECT_FALSE(std::filesystem::exists("recs/absent.rec")) << "reading writes nothing";
    LEVEL_RESULT t;
    read_level_result("levels/timed.lvl", &t);
    EXPECT_STREQ(t.initials, "ABC");
}

} // namespace
