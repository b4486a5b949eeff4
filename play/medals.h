// Medals: the targets each level's author time sets, the medal a run wins, and keeping the best.
#pragma once
#include "play/best_time.h"

// How far above the author's time each medal still goes, in percent of it (docs/levels.md).
#define MEDAL_BRONZE_PERCENT 160
#define MEDAL_SILVER_PERCENT 130
#define MEDAL_GOLD_PERCENT 110
#define MEDAL_AUTHOR_PERCENT 100

// The most logic steps a finished run may take and still win the medal; 0 without an author
// run (or for MEDAL_NONE).
int medal_target(int medal, int author_steps);
// The medal a run of so many logic steps wins against the author's time.
int medal_for(int steps, int author_steps);
// "BRONZE", "SILVER", "GOLD", "AUTHOR"; "" for none.
const char *medal_name(int medal);
// Its colour for the lists and the banner, red, green, blue from 0 to 1.
void medal_colour(int medal, float *r, float *g, float *b);

// The finish of a player's run: the medal won, kept in the level's side file when it beats the
// medal kept there (the exact time in it is written back as it was read). Returns the medal won.
int award_medal(const char *level_path, int steps, int author_steps);
