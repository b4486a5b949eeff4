// The notice: cutting messages into lines that fit, and how long a notice shows.
#include "lumenta/tests/lum_test_support.h"
#include <string>
#include <vector>
#include "lumenta/lum_notice.h"

namespace {

// Turns the start and length pairs into strings that are easy to compare. The arrays hold eight
// entries, so max_lines must not be larger.
std::vector<std::string> wrapped(const char *text, int columns, int max_lines = 8)
{
    int starts[8], lengths[8];
    int n = lum_wrap_text(text, columns, starts, lengths, max_lines);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(text + starts[i], static_cast<std::size_t>(lengths[i]));
    return out;
}

TEST(Notice, TextIsCutAtSpacesIntoLinesThatFit)
{
    using L = std::vector<std::string>;
    // The limit is inclusive: "exactly ten" has 11 characters and fits 11 columns. In the long
    // message the first line stops at 28 of 30, because the next word would take it to 37. Spaces
    // at a break belong to neither line, and zero columns give no lines at all.
    struct Case {
        const char *text;
        int columns;
        L lines;
    } cases[] = {
        {"short", 20, {"short"}},
        {"Unable to save level to file \"a.LVL\": No space left on device", 30,
         {"Unable to save level to file", "\"a.LVL\": No space left on", "device"}},
        {"exactly ten", 11, {"exactly ten"}},
        {"abcdefghijklmnop", 5, {"abcde", "fghij", "klmno", "p"}},  // a long word is cut
        {"two\nlines", 20, {"two", "lines"}},
        {"  spaced   out  ", 7, {"spaced", "out"}},
        {"", 10, {}},
        {"anything", 0, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(wrapped(c.text, c.columns), c.lines) << c.text;
        for (const std::string &line : wrapped(c.text, c.columns))
            EXPECT_LE(static_cast<int>(line.size()), c.columns) << c.text;
    }
    // Six words need six lines at one column; the last three are dropped.
    EXPECT_EQ(wrapped("a b c d e f", 1, 3), (L{"a", "b", "c"})) << "no more lines than asked";
}

TEST(Notice, ShowsFromItsFirstFramesAndIsReplacedByTheNext)
{
    // The notice is shared by the whole program, so the test clears it before and after.
    lum_clear_notice();
    EXPECT_EQ(lum_notice_showing(), nullptr);
    lum_notice("Record %s cannot be read", "recs/a.rec");
    ASSERT_NE(lum_notice_showing(), nullptr);
    EXPECT_STREQ(lum_notice_showing(), "Record recs/a.rec cannot be read");
    lum_notice("Unable to load music from \"%s\", skipped", "x.mid");
    // The second notice takes the place of the first at once, without waiting for it to run out.
    EXPECT_STREQ(lum_notice_showing(), "Unable to load music from \"x.mid\", skipped");
    lum_clear_notice();
    EXPECT_EQ(lum_notice_showing(), nullptr);
}

} // namespace
