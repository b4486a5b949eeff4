// The block grid: the tile texture table, filling the grid, solid queries and visible faces.
#include "world/tile_map.h"

#include "lumenta/lum_console.h"

int add_tile(int texture)
{
    if (tile_count < MAX_TILES)
        tiles[tile_count] = texture;
    tile_count++;
    if (tile_count > MAX_TILES)
        lum_critical("add_tile():\nUnable to add more tiles!");
    return texture;
}

void clear_map()
{
    for (auto &plane : level_map)
        for (auto &row : plane)
            for (MAP_CELL &cell : row)
                cell = MAP_CELL{};
}

static int clamp_cell(int v)
{
    return v < 0 ? 0 : (v > 9 ? 9 : v);
}

void set_map_cell(int x, int y, int z, int texture, int solid)
{
    MAP_CELL &cell = level_map[clamp_cell(x)][clamp_cell(y)][clamp_cell(z)];
    cell.texture = texture;
    cell.solid = static_cast<unsigned char>(solid & 0xff);
}

unsigned char map_solid(int x, int y, int z)
{
    if (static_cast<unsigned>(x) > 9 || static_cast<unsigned>(y) > 9 ||
        static_cast<unsigned>(z) > 10)
        return 0;
    // A live player off the 10 x 10 square makes the whole world fall away under him.
    if (player.alive && (player.x < 0.0f || player.x > 10.0f || player.y < 0.0f || player.y > 10.0f))
        return 0;
    return level_map[x][y][z].solid;
}

unsigned char map_cell_solid(int x, int y, int z)
{
    if (static_cast<unsigned>(x) > 9 || static_cast<unsigned>(y) > 9 ||
        static_cast<unsigned>(z) > 9)
        return 0;
    return level_map[x][y][z].solid;
}

namespace {

// Neighbours that hide a face, in face order: z+1, z-1, y+1, y-1, x+1, x-1.
const int face_neighbours[6][3] = {
    {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0},
};

} // namespace

int map_cell_faces(int x, int y, int z)
{
    int mask = 0;
    for (int i = 0; i < 6; i++)
        if (!map_cell_solid(x + face_neighbours[i][0], y + face_neighbours[i][1],
                            z + face_neighbours[i][2]))
            mask |= 1 << i;
    return mask;
}
