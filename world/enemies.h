// Enemies: patrolling walkers, the poison dropper and the hopper.
#pragma once
#include "world/level.h"

void clear_enemies();
// The ring's next slot, for a caller that keeps the tables and puts them back whole.
int enemy_ring_next();
void set_enemy_ring_next(int slot);
void add_enemy(Model *model, int kind, float x, float y, float z, float heading,
               float max_speed, float friction);
void accelerate_enemies();
void move_enemies();
int enemy_touching_player();
