// Bounded copies into fixed buffers.
#include <gtest/gtest.h>
#include "lumenta/lum_platform.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(Copy, AlwaysTerminatesAndSaysWhetherItFit)
{
    // The marks make it visible which bytes a copy has touched.
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_TRUE(lum_copy(buffer, "abc", sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
    // "abcd" needs five bytes with its terminator, so three letters are kept and the result is
    // false.
    EXPECT_FALSE(lum_copy(buffer, "abcd", sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
    // A null source counts as an empty string that fits.
    EXPECT_TRUE(lum_copy(buffer, nullptr, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    buffer[0] = '#';
    EXPECT_FALSE(lum_copy(buffer, "x", 0)); // nothing may be written into a zero-sized buffer
    EXPECT_EQ(buffer[0], '#');
}

TEST(FindPath, BackslashesAndAnyLetterCaseFindTheFile)
{
    // mkdtemp() writes the final name over the X characters, so this must be an array and not a
    // literal.
    char tmpl[] = "/tmp/vorlan-path-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    std::filesystem::create_directories(dir + "/Levels/Sub");
    std::FILE *f = std::fopen((dir + "/Levels/Sub/Forest.lvl").c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    char out[512];
    // Both separators and any letter case may be mixed in one path. The last two fail because no
    // such file exists in that folder: desert.lvl is nowhere, and Forest.lvl lies one level
    // deeper.
    struct {
        std::string asked;
        bool found;
    } cases[] = {
        {dir + "/Levels/Sub/Forest.lvl", true},
        {dir + "\\Levels\\Sub\\Forest.lvl", true},
        {dir + "/LEVELS/sub/FOREST.LVL", true},
        {dir + "\\levels/SUB\\forest.lvl", true},
        {dir + "/levels/sub/desert.lvl", false},
        {dir + "/levels/forest.lvl", false},
    };
    for (const auto &c : cases) {
        out[0] = '\0';
        EXPECT_EQ(lum_find_path(c.asked.c_str(), out, sizeof out), c.found) << c.asked;
        if (c.found) {
            // The answer has the spelling on disk, not the one asked for.
            EXPECT_EQ(std::string(out), dir + "/Levels/Sub/Forest.lvl") << c.asked;
        }
    }
    // Eight bytes cannot hold the path, so the search fails although the file exists.
    char small[8];
    EXPECT_FALSE(lum_find_path((dir + "/levels/sub/forest.lvl").c_str(), small, sizeof small));
    std::filesystem::remove_all(dir);
}

} // namespace
