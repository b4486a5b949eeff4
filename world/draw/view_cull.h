// Leaving out what the camera cannot see: the view's frustum and a test of bounding spheres.
#pragma once

// Takes the frustum from the projection matrix as the frame has set it (the camera lives in
// the projection; the world offset is added here). Until the first call everything is in view.
void take_view_frustum();
// True when a sphere around a world point (level coordinates) may show on screen.
bool sphere_in_view(float x, float y, float z, float radius);
// About how many pixels the radius of such a sphere spans on screen; very many until the first
// take_view_frustum, or for a sphere at or behind the eye.
float sphere_pixels(float x, float y, float z, float radius);

class Model;
// The radius of a sphere about its origin that holds the model drawn at the given scale;
// without a model, one that is never left out.
float model_reach(const Model *model, float scale);
