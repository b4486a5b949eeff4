// The one camera projection of every 3-D frame, and billboards that face it.
#pragma once

// Puts the view into the projection matrix (so lighting stays fixed to the world) and draws
// the skybox around it: the chase view from camera_offset, or the free view pitched and turned,
// centred on (x, y, z) and, with follow, turned with the player's heading. Leaves the
// model-view matrix current. With sky_later, the chase view's skybox is only noted, to be drawn
// by draw_waiting_sky once the level's blocks are in: it lies behind all of them, so what they
// cover is never filled twice, and the picture is the same.
void set_camera_projection(float x, float y, float z, bool follow, bool sky_later = false);
// Draws the skybox set_camera_projection noted, with the matrices it had then; nothing when none
// is waiting. Drawn before anything blended, so every blend sees the same pixels as before.
void draw_waiting_sky();
// Model-view for a quad at (x, y, z) in level coordinates that faces the viewer.
void place_billboard(float x, float y, float z);
// The directions in level coordinates that a billboard's own x and y axes take, as
// place_billboard turns them: for drawing many billboards without a matrix each.
void billboard_axes(float right[3], float up[3]);
