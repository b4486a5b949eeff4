// Smooth motion: the poses of the step before the last, kept so that a frame drawn between two
// logic steps can show every moving thing part way from one to the next.
#pragma once
#include "world/effects.h"
#include "world/level.h"

// How far the frame being drawn lies from the step before the last (0) to the last step (1).
// 1 draws the world exactly as the last step left it, as every frame did before there was
// smooth motion; the level run sets it for its own frames only and puts it back to 1 after.
extern float step_blend;

// Copies what moves (the player, the enemies, the goodies' spin, the effects and the camera) as
// the previous step's poses; called at the start of each logic step of a level run.
void keep_step_poses();
// No previous step to blend from (a run's start): frames draw the current state until the next
// step has kept one.
void forget_step_poses();

// The records as a frame draws them: a copy with its moving fields blended by step_blend from
// the previous step's pose, where the same thing was there a step ago and has not jumped (a
// respawn, a new particle in a reused slot). With step_blend at 1 the copy equals the record.
PLAYER drawn_player();
ENEMY drawn_enemy(int i);
GOODIE drawn_goodie(int i);
PARTICLE drawn_particle(int i);
EXPLOSION drawn_explosion(int i);
POISON drawn_poison(int i);
// The camera's offset, pitch and turn as the frame draws them.
struct DRAWN_CAMERA {
    float x, y, z;
    float pitch, turn;
};
DRAWN_CAMERA drawn_camera();

// Part way from a to b, and the same for angles in degrees along the shorter way round.
float blend_value(float a, float b, float t);
float blend_angle(float a, float b, float t);
