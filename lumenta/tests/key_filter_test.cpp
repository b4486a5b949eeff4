// The key filter fed X-like key events: repeats, taps between two passes, clears during a hold.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "lumenta/lum_keys.h"
#include "lumenta/lum_platform.h"

namespace {

const int K = 17; // any scancode

// A script of events on one key, each with its time in ms:
//   "d5" press, "u5" release, "p5" a loop pass (the shown state is recorded), "c" a clear.
// Returns the shown state of every pass ('1' down, '0' up) and how often a press latch read
// at each pass fired.
struct OUTCOME {
    std::string shown;
    int fired;
};

OUTCOME run(const std::string &script, bool releases_are_real, int slot = K)
{
    LUM_KEY_FILTER f;
    f.releases_are_real = releases_are_real;
    lum_key_filter_reset(&f);
    lum_latch latch{};
    OUTCOME out{"", 0};
    size_t i = 0;
    while (i < script.size()) {
        char what = script[i++];
        long ms = 0;
        while (i < script.size() && isdigit(static_cast<unsigned char>(script[i])))
            ms = ms * 10 + (script[i++] - '0');
        if (what == 'd')
            lum_key_filter_press(&f, slot, ms);
        else if (what == 'u')
            lum_key_filter_release(&f, slot, ms);
        else if (what == 'c')
            lum_key_filter_clear(&f);
        else if (what == 'p') {
            lum_key_filter_poll(&f, ms);
            out.shown += f.shown[slot] ? '1' : '0';
            out.fired += lum_latch_fires(&latch, f.shown[slot]);
        }
        while (i < script.size() && script[i] == ' ')
            i++;
    }
    return out;
}

struct CASE {
    const char *name;
    const char *script;
    bool releases_are_real; // the server reports repeats as presses alone
    const char *shown;
    int fired;
};

const CASE cases[] = {
    // Held for a second: X repeats it every 40 ms after a delay. One press.
    {"hold, repeats as presses", "d0 p10 p40 d500 p510 d540 d580 p600 u1000 p1010 p1040", true,
     "111100", 1},
    {"hold, repeats as release-press pairs", "d0 p10 u500 d500 p510 u540 d540 u580 d580 p600 "
     "u1000 p1010 p1040", false, "11110", 1},
    // A pair split across a pass: the release is not taken as real until it has stood alone.
    {"hold, a pass between the pair's halves", "d0 p10 u500 p505 d506 p510 u1000 p1020", false,
     "1110", 1},
    // Down and up between two passes: still one press, seen by one pass.
    {"tap between two passes", "p0 d10 u60 p80 p100", true, "010", 1},
    {"tap between two passes, pairs server", "p0 d10 u60 p80 p100", false, "010", 1},
    // Two taps between two passes: two presses, with an up between them.
    {"double tap between two passes", "p0 d10 u30 d50 u70 p80 p100 p120 p140", true, "01010", 2},
    {"double tap across passes", "d0 p10 u20 p30 d40 p50 u60 p70", true, "1010", 2},
    // Let go and pressed again between two passes while held: the pass in between sees it up.
    {"release and press again between passes", "d0 p10 u20 d40 p50 p60 u70 p80", true, "1010",
     2},
    // A second press soon after a release is real when the server reports repeats as presses.
    {"quick second press", "d0 p10 u20 d22 p30 p40 u50 p60", true, "1010", 2},
    // The keyboard clear: a key held through it stays up, repeats and all, until pressed anew.
    {"hold during a key clear", "d0 p10 c d500 p510 d540 p550 u600 p610 d700 p710", true,
     "10001", 2},
    {"hold during a key clear, pairs server", "d0 p10 c u500 d500 p510 u600 p620 d700 p710",
     false, "1001", 2},
    {"tap cleared before any pass saw it", "d0 u10 c p20 p30", true, "00", 0},
    // A flood of taps keeps a few.
    {"burst of taps", "d0 u1 d2 u3 d4 u5 d6 u7 d8 u9 p20 p30 p40 p50 p60 p70 p80", true,
     "1010100", 3},
};

TEST(KeyFilter, EventSequences)
{
    for (const CASE &c : cases) {
        OUTCOME got = run(c.script, c.releases_are_real);
        EXPECT_EQ(got.shown, c.shown) << c.name;
        EXPECT_EQ(got.fired, c.fired) << c.name;
    }
}

TEST(KeyFilter, MouseButtonHasNoRepeatPairsAndSurvivesAKeyClear)
{
    // A quick second click of the mouse is a second click, even where keys pair up.
    EXPECT_EQ(run("d0 p10 u20 d22 p30 p40", false, LUM_MOUSE_LEFT).shown, "101");
    EXPECT_EQ(run("p0 d10 c p20 u30 p40", true, LUM_MOUSE_LEFT).shown, "010");
}

TEST(KeyFilter, SlotsOutsideTheTableAreIgnored)
{
    LUM_KEY_FILTER f;
    f.releases_are_real = true;
    lum_key_filter_reset(&f);
    lum_key_filter_press(&f, -1, 0);
    lum_key_filter_press(&f, LUM_KEY_SLOTS, 0);
    lum_key_filter_release(&f, LUM_KEY_SLOTS + 5, 0);
    lum_key_filter_poll(&f, 10);
    for (bool s : f.shown)
        EXPECT_FALSE(s);
}

} // namespace
