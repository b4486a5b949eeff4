// Enemies: patrolling walkers, the poison dropper and the hopper.
#pragma once
#include "world/level.h"

void clear_enemies();
void add_enemy(Model *model, int kind, float x, float y, float z, float heading,
               float max_speed, float friction);
void accelerate_enemies();
void move_enemies();
int enemy_touching_player();
