// Goodies: fruit and power-ups, collecting them and finishing a level.
#pragma once
#include "world/level.h"

#define LONGJUMP_CHARGE 5.0f // long-jump power a pad gives, used up by 0.005 a tick

void clear_goodies();
// The ring's next slot, for a caller that keeps the tables and puts them back whole.
int goodie_ring_next();
void set_goodie_ring_next(int slot);
void add_goodie(int kind, float x, float y, float z);
void spin_goodies();
void collect_goodies();
// Model of a goodie kind (none for the pad and unknown kinds).
Model *goodie_model(int kind);
// Called as the last fruit is taken, after the skip marker is written: the level run puts its
// record offer here (the world knows nothing of records).
extern void (*level_finish_hook)();
// False while a replay is watched or verified: finishing it earns no skip of the level.
extern bool finish_writes_skip_marker;
