// The player: driving, jumping, falling, dying and respawning.
#pragma once
#include "world/level.h"

#define PLAYER_MAX_SPEED 0.2f  // bound of |speed| in play, units per tick
#define PLAYER_FRICTION 0.02f  // speed lost per tick in play

// The play keys' strengths: what the level run and the level check drive the player with.
#define PLAY_UP_PUSH 0.04f     // speed the arrow keys add or take per step
#define PLAY_JUMP_POWER 0.4f   // the jump key's upward speed
#define PLAY_TURN 5.0f         // degrees the arrow keys turn per step

void reset_player(PLAYER *p);
// reset_player, then what every way into play gives him: the player model, the speed bound
// and the friction of play.
void reset_player_for_play(PLAYER *p);
void accelerate_player(PLAYER *p, float delta);
void jump_player(PLAYER *p, float power, bool with_sound);
void kill_player(PLAYER *p);
void update_player(PLAYER *p);

// Height of the blob shadow under (x, y, z): on the highest block below, or just under the feet.
float shadow_height(float x, float y, float z);
