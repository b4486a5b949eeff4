// Drawing the player and the small textured shapes the world's drawing shares.
#pragma once

struct PLAYER;

void draw_player(const PLAYER *p);
// A translucent copy of the player model at a recorded pose: the ghost of the best run.
void draw_ghost(float x, float y, float z, float heading);
// The long-jump glow round a player, as bright as his long-jump power; none without it.
void draw_longjump_glow(const PLAYER *p);
// The blob shadow under a thing standing at (x, y, z); leaves blending on.
void draw_shadow_quad(float x, float y, float z, unsigned int texture);
// A textured square of half-size h in the local x-y plane, as one triangle strip.
void draw_quad(float h);
