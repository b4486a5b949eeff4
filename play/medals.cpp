// Medals: targets from the author's time, the medal of a run, and the best one kept per level.
#include "play/medals.h"

namespace {

// Ranks a run against the author's time. medal_target turns a medal's percentage into a step
// limit, medal_for tries those limits, and award_medal saves the result when it beats the stored
// one. Medal values index this table and the colour table, so both must keep the enumeration's
// order.
const int percents[MEDAL_COUNT] = {0, MEDAL_BRONZE_PERCENT, MEDAL_SILVER_PERCENT,
                                   MEDAL_GOLD_PERCENT, MEDAL_AUTHOR_PERCENT};

} // namespace

int medal_target(int medal, int author_steps)
{
    if (medal <= MEDAL_NONE || medal >= MEDAL_COUNT || author_steps <= 0)
        return 0;
    // Whole steps, rounded down: a target is never easier than its percentage.
    return static_cast<int>(static_cast<long long>(author_steps) * percents[medal] / 100);
}

int medal_for(int steps, int author_steps)
{
    if (steps <= 0 || author_steps <= 0)
        return MEDAL_NONE;
    // Goes from the tightest limit to the loosest, so the first hit is the best medal: with an
    // author time of 1000, 1250 steps miss 1000 and 1100 but fit silver's 1300.
    for (int m = MEDAL_AUTHOR; m > MEDAL_NONE; --m)
        if (steps <= medal_target(m, author_steps))
            return m;
    return MEDAL_NONE;
}

const char *medal_name(int medal)
{
    switch (medal) {
    case MEDAL_BRONZE: return "BRONZE";
    case MEDAL_SILVER: return "SILVER";
    case MEDAL_GOLD: return "GOLD";
    case MEDAL_AUTHOR: return "AUTHOR";
    default: return "";
    }
}

void medal_colour(int medal, float *r, float *g, float *b)
{
    static const float colours[MEDAL_COUNT][3] = {
        {0.5f, 0.5f, 0.5f}, {0.85f, 0.5f, 0.2f}, {0.8f, 0.85f, 0.9f}, {1.0f, 0.85f, 0.1f},
        {0.3f, 1.0f, 0.5f},
    };
    int m = medal > MEDAL_NONE && medal < MEDAL_COUNT ? medal : MEDAL_NONE;
    *r = colours[m][0];
    *g = colours[m][1];
    *b = colours[m][2];
}

int award_medal(const char *level_path, int steps, int author_steps)
{
    int won = medal_for(steps, author_steps);
    if (won == MEDAL_NONE)
        return won;
    BEST_TIME kept;
    load_best_time(level_path, &kept);
    // An equal medal writes nothing, and the run's own medal is still returned.
    if (won > kept.medal) {
        kept.medal = won;
        save_best_time(level_path, kept);
    }
    return won;
}
