// Drawing the effect pools.
#pragma once

void draw_explosions();
void draw_particles();
void draw_poison();
