// The block grid: filling it, the three solid queries and which cube faces are drawn.
#include "world/tests/world_fixture.h"

namespace {

class TileMap : public WorldTest {};

enum { TOP = 1, BOTTOM = 2, PLUS_Y = 4, MINUS_Y = 8, PLUS_X = 16, MINUS_X = 32, ALL = 63 };

} // namespace

TEST_F(TileMap, SetMapCellClampsIntoTheGrid)
{
    set_map_cell(-3, 12, 5, 7, 0x101);
    EXPECT_EQ(7, level_map[0][9][5].texture);
    EXPECT_EQ(1, level_map[0][9][5].solid) << "only the low byte is stored";
    set_map_cell(40, -1, 99, 8, 1);
    EXPECT_EQ(8, level_map[9][0][9].texture);
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(0, level_map[10][i][i].solid);
}

TEST_F(TileMap, SolidQueries)
{
    for (int x : {0, 9})
        for (int z : {0, 9})
            set_map_cell(x, 0, z, 1, 1);
    level_map[0][0][10].solid = 1; // never written by the game; shows which query reads z = 10
    place_player(5, 5, 5);
    struct CASE {
        int x, y, z;
        int solid, solid_z, cell_solid;
    } cases[] = {
        {0, 0, 0, 1, 1, 1},   {9, 0, 9, 1, 1, 1},   {1, 0, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0, 0},  {0, -1, 0, 0, 0, 0},  {0, 0, -1, 0, 0, 0},
        {10, 0, 0, 0, 0, 0},  {0, 0, 10, 1, 1, 0},  {0, 0, 11, 0, 0, 0},
        {11, 0, 0, 0, 0, 0},  {-2147483647, 0, 0, 0, 0, 0}, {0, 100000, 0, 0, 0, 0},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        EXPECT_EQ(c.solid, map_solid(c.x, c.y, c.z));
        EXPECT_EQ(c.solid_z, map_solid_z(c.x, c.y, c.z));
        EXPECT_EQ(c.cell_solid, map_cell_solid(c.x, c.y, c.z));
    }

    // A live player off the square makes every block vanish for everybody; a dead one does not.
    for (float px : {10.5f, -0.1f}) {
        place_player(px, 5, 5);
        EXPECT_EQ(0, map_solid(0, 0, 0));
        player.alive = 0;
        EXPECT_EQ(1, map_solid(0, 0, 0));
        player.alive = 1;
    }
    place_player(10.0f, 0.0f, 5); // the border itself is still on the square
    EXPECT_EQ(1, map_solid(0, 0, 0));
    EXPECT_EQ(1, map_solid_z(0, 0, 0)) << "enemies' query ignores the player";
}

TEST_F(TileMap, HiddenFacesAreLeftOut)
{
    set_map_cell(0, 0, 0, 1, 1);
    EXPECT_EQ(ALL, map_cell_faces(0, 0, 0));
    set_map_cell(1, 0, 0, 1, 1);
    EXPECT_EQ(ALL & ~PLUS_X, map_cell_faces(0, 0, 0));
    EXPECT_EQ(ALL & ~MINUS_X, map_cell_faces(1, 0, 0));
    set_map_cell(9, 5, 5, 1, 1);
    set_map_cell(8, 5, 5, 1, 1);
    set_map_cell(9, 5, 6, 1, 1);
    set_map_cell(9, 6, 5, 1, 1);
    EXPECT_EQ(BOTTOM | MINUS_Y | PLUS_X, map_cell_faces(9, 5, 5)) << "the border face stays";
    set_map_cell(9, 5, 4, 5, 0); // a texture without a block hides nothing
    EXPECT_EQ(BOTTOM | MINUS_Y | PLUS_X, map_cell_faces(9, 5, 5));
}

TEST_F(TileMap, FortyNinthTileIsFatal)
{
    for (int i = 0; i < MAX_TILES; i++)
        EXPECT_EQ(i + 1, add_tile(i + 1));
    EXPECT_EQ(MAX_TILES, tile_count);
    EXPECT_EQ(48, tiles[47]);
    try {
        add_tile(49);
        ADD_FAILURE() << "a 49th tile was accepted";
    } catch (const FATAL &e) {
        EXPECT_STREQ("add_tile():\nUnable to add more tiles!", e.what());
    }
    tile_count = 0;
}
