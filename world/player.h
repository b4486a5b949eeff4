// The player: driving, jumping, falling, dying and respawning.
#pragma once
#include <GL/gl.h>
#include "level.h"

#define PLAYER_MAX_SPEED 0.2f  // bound of |speed| in play, units per tick
#define PLAYER_FRICTION 0.02f  // speed lost per tick in play

void reset_player(PLAYER *p);
// reset_player, then what every way into play gives him: the player model, the speed bound
// and the friction of play.
void reset_player_for_play(PLAYER *p);
void accelerate_player(PLAYER *p, float delta);
void jump_player(PLAYER *p, float power, bool with_sound);
void kill_player(PLAYER *p);
void update_player(PLAYER *p);
void draw_player(const PLAYER *p);
void draw_longjump_glow(float alpha);

// Height of the blob shadow under (x, y, z): on the highest block below, or just under the feet.
float shadow_height(float x, float y, float z);
// The blob shadow under a thing standing at (x, y, z); leaves blending on.
void draw_shadow_quad(float x, float y, float z, GLuint texture);
// A textured square of half-size h in the local x-y plane, as one triangle strip.
void draw_quad(float h);
