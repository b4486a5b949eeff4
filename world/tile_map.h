// The block grid: tile textures, filling the grid and solid queries.
#pragma once
#include "world/level.h"

int add_tile(int texture);
void clear_map();
void set_map_cell(int x, int y, int z, int texture, int solid);
unsigned char map_solid(int x, int y, int z);
// Inline: every enemy asks three times a step.
inline unsigned char map_solid_z(int x, int y, int z)
{
    if (static_cast<unsigned>(z) > 10)
        return 0;
    // Enemies test one step ahead of a position within 0..10; anything further answers empty
    // rather than reading outside the grid.
    if (static_cast<unsigned>(x) > 10 || static_cast<unsigned>(y) > 10)
        return 0;
    return level_map[x][y][z].solid;
}
unsigned char map_cell_solid(int x, int y, int z);
// Faces of cell (x, y, z) left visible by its neighbours: bits 0..5 for top, bottom, +y, -y,
// +x, -x.
int map_cell_faces(int x, int y, int z);
