// The frame of a level run: camera, world, HUD and state banners, and its GL set-up.
#pragma once

// The whole frame of a level run into the back buffer, not yet presented.
void compose_frame();
// compose_frame, then presents it (with a requested screenshot) and counts it.
void draw_frame();
void draw_hud();
// The lights as a run starts: positions sent once with the identity model-view, so they stay put.
void start_level_lights();
// Compiles the loaded grid into the level's display list and readies the level's skybox.
void compile_level_list();
