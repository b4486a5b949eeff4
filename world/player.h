// The player: driving, jumping, falling, dying and respawning.
#pragma once
#include "level.h"

void reset_player(PLAYER *p);
void accelerate_player(PLAYER *p, float delta);
void jump_player(PLAYER *p, float power, bool with_sound);
void kill_player(PLAYER *p);
void update_player(PLAYER *p);
void draw_player(const PLAYER *p);
void draw_longjump_glow(float alpha);
