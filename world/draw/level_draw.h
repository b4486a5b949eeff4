// Drawing the level: the two lights, the block grid and the world with everything in it.
#pragma once

struct MAP_CELL;

// Hands both diffuse colours to OpenGL (light 1 first, then light 0).
void apply_light_colors();
// Sets up both lights as a level run or the editor starts (ambient, diffuse, position).
void setup_level_lights();
// Draws the compiled level and everything in it (poison, enemies, player, goodies, particles,
// explosions) under the camera already set in the projection matrix; the level's light colours
// are handed to OpenGL first.
void draw_world();
// The visible faces of every block, for the level's display list.
void draw_map();
void draw_map_cell(const MAP_CELL *cell, int x, int y, int z);
void translate_world();
void untranslate_world();
