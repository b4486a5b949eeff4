// Goodies: fruit and power-ups, collecting them and finishing a level.
#pragma once
#include "level.h"

#define LONGJUMP_CHARGE 5.0f // long-jump power a pad gives, used up by 0.005 a tick

void clear_goodies();
void add_goodie(int kind, float x, float y, float z);
void spin_goodies();
void collect_goodies();
void draw_goodies();
// Model of a goodie kind (none for 4 and unknown kinds).
Model *goodie_model(int kind);
