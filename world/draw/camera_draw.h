// The one camera projection of every 3-D frame, and billboards that face it.
#pragma once

// Puts the view into the projection matrix (so lighting stays fixed to the world) and draws
// the skybox around it: the chase view from camera_offset, or the free view pitched and turned,
// centred on (x, y, z) and, with follow, turned with the player's heading. Leaves the
// model-view matrix current.
void set_camera_projection(float x, float y, float z, bool follow);
// Model-view for a quad at (x, y, z) in level coordinates that faces the viewer.
void place_billboard(float x, float y, float z);
// The directions in level coordinates that a billboard's own x and y axes take, as
// place_billboard turns them: for drawing many billboards without a matrix each.
void billboard_axes(float right[3], float up[3]);
