// The block grid: the tile texture table, filling the grid, solid queries and cube drawing.
#include "tile_map.h"

#include "../lumenta/lum_console.h"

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

unsigned char map_solid_z(int x, int y, int z)
{
    if (static_cast<unsigned>(z) > 10)
        return 0;
    // Enemies test one step ahead of a position within 0..10; anything further answers empty
    // rather than reading outside the grid.
    if (static_cast<unsigned>(x) > 10 || static_cast<unsigned>(y) > 10)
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

void draw_map()
{
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++) {
                glPushMatrix();
                if (level_map[x][y][z].solid) {
                    glTranslatef(static_cast<float>(x), static_cast<float>(y),
                                 static_cast<float>(z));
                    draw_map_cell(&level_map[x][y][z], x, y, z);
                }
                glPopMatrix();
            }
}

namespace {

struct FACE {
    int dx, dy, dz;        // neighbour that hides the face
    float normal[3];
    float v[4][3];
};

// In the order the neighbours are tested: z+1, z-1, y+1, y-1, x+1, x-1.
const FACE faces[6] = {
    {0, 0, 1, {0, 0, 1}, {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1}}},
    {0, 0, -1, {0, 0, -1}, {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}}},
    {0, 1, 0, {0, 1, 0}, {{1, 1, 0}, {0, 1, 0}, {1, 1, 1}, {0, 1, 1}}},
    {0, -1, 0, {0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}},
    {1, 0, 0, {1, 0, 0}, {{1, 1, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 1}}},
    {-1, 0, 0, {-1, 0, 0}, {{0, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
};

const float face_tex[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};

} // namespace

int map_cell_faces(int x, int y, int z)
{
    int mask = 0;
    for (int i = 0; i < 6; i++)
        if (!map_cell_solid(x + faces[i].dx, y + faces[i].dy, z + faces[i].dz))
            mask |= 1 << i;
    return mask;
}

void draw_map_cell(const MAP_CELL *cell, int x, int y, int z)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(cell->texture));
    int mask = map_cell_faces(x, y, z);
    for (int i = 0; i < 6; i++) {
        const FACE &f = faces[i];
        if (!(mask & (1 << i)))
            continue;
        glBegin(GL_TRIANGLE_STRIP);
        glNormal3fv(f.normal);
        for (int i = 0; i < 4; i++) {
            glTexCoord2fv(face_tex[i]);
            glVertex3fv(f.v[i]);
        }
        glEnd();
    }
}

void translate_world()
{
    glTranslatef(WORLD_OFFSET, WORLD_OFFSET, WORLD_OFFSET);
}

void untranslate_world()
{
    glTranslatef(-WORLD_OFFSET, -WORLD_OFFSET, -WORLD_OFFSET);
}
