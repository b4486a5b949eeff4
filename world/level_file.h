// The level file's byte stream: a checked parse into a local record, and its building.
#pragma once
#include "world/level.h"

#define LEVEL_MAX_GOODIES 29   // usable goodie slots; a file may not list more
#define LEVEL_MAX_ENEMIES 15   // usable enemy slots
#define LEVEL_BASE_STREAM 5052 // stream of a level with no goodies and no enemies
#define LEVEL_MAX_STREAM (LEVEL_BASE_STREAM + 20 * (MAX_GOODIES + MAX_ENEMIES))
#define LEVEL_MAX_COORD 1.0e6f // bound of every stored float

struct LEVEL_ITEM {
    int kind;
    float angle;           // goodie spin (dropped on load) or enemy heading
    float x, y, z;
};

// Everything one level file holds, as read, before it is put into the world tables.
struct LEVEL_DATA {
    float light0[3], light1[3];
    int skybox;
    float start[4];        // player x, y, z, heading
    int goodie_count;
    LEVEL_ITEM goodies[LEVEL_MAX_GOODIES];
    int enemy_count;
    LEVEL_ITEM enemies[LEVEL_MAX_ENEMIES];
    MAP_CELL cells[10][10][10];
};

// Checks and decodes a whole unpacked stream; returns nullptr when it is a level, otherwise
// the reason it is not ("is cut short", ...). Enemy kinds other than 0 and 1 become 2.
const char *parse_level_stream(const unsigned char *data, long size, LEVEL_DATA *out);
// Reads and checks a whole level file; nullptr when it is a level, otherwise the reason it is
// not: LEVEL_UNOPENED when it cannot be opened at all, or what parse_level_stream says.
const char *read_level_file(const char *path, LEVEL_DATA *out);
extern const char LEVEL_UNOPENED[];
// Empties the world tables and fills them from a checked level (lights go to OpenGL).
void apply_level_data(const LEVEL_DATA *level);
// Encodes the world into data (size bytes); returns the stream's length. Without spins every
// goodie's spin is written as 0 (loading ignores it): the same level always gives the same bytes.
long build_level_stream(unsigned char *data, long size, bool spins = true);

// Level files hold tile numbers 1..48 (tile1.bmp .. tile48.bmp), which are also the texture
// names a fresh renderer hands out for the tiles. When the tile table holds other names the
// stored numbers are mapped through it, both ways.
int tile_name_to_stored(int texture);
int stored_to_tile_name(int stored);
