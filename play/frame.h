// The frame of a level run: camera, world, HUD and state banners.
#pragma once

void draw_frame();
void draw_hud();
void place_billboard(float x, float y, float z);
