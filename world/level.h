// The world's records and tables, and the level file that fills them.
#pragma once
#include <atomic>
#include <cstddef>

class Model;

#define WORLD_OFFSET -5.0f
#define MAX_GOODIES 30     // ring of 29 usable slots
#define MAX_ENEMIES 16     // ring of 15 usable slots
#define MAX_TILES 48

struct MAP_CELL {
    int texture;           // renderer texture name of the tile, 0 = none
    unsigned char solid;   // non-zero: a block
};

struct GOODIE {
    float x, y, z;         // centre
    float angle;           // spin, degrees
    int kind;              // a GOODIE_KIND
    unsigned char alive;
    Model *model;          // none for kind 4
};

struct ENEMY {
    float x, y, z;         // feet
    float heading;         // degrees
    float vz;              // vertical speed (kind 2)
    float speed;           // units per tick, may be negative
    float max_speed;
    float friction;        // per-tick decay toward 0
    Model *model;
    unsigned int shadow;   // shadow texture name
    unsigned char alive;
    int kind;              // an ENEMY_KIND
    int jump_counter;      // ticks since the last hop
    float base_z;          // height when added
};

struct ENEMY_START {
    float x, y, z, heading;
};

struct PLAYER {
    float x, y, z;         // feet
    float heading;         // degrees
    float longjump;        // remaining long-jump power
    float glow_angle;      // degrees
    float vz;              // vertical speed per tick
    float prev_vz;
    float speed;           // forward speed per tick
    float max_speed;       // 0.2 in play
    float friction;        // 0.02 in play
    Model *model;
    int lives;             // beside the current one
    unsigned char alive;
    int death_timer;       // ticks of the death sequence left
    float scale;           // drawing scale
};

struct SKYBOX;

extern MAP_CELL level_map[11][11][11];
extern int tiles[MAX_TILES];
extern int tile_count;
extern float light0_diffuse[4];
extern float light1_diffuse[4];
extern const float light_ambient[4];
extern const float light0_position[4];
extern const float light1_position[4];
extern int skybox_index;
extern SKYBOX *current_skybox;
extern PLAYER player;
extern float player_start[4];      // x, y, z, heading
extern GOODIE goodies[MAX_GOODIES];
extern int fruit_left;
extern ENEMY enemies[MAX_ENEMIES];
extern ENEMY_START enemy_starts[MAX_ENEMIES];
extern int hourglass_timer;        // ticks the enemies stand still
extern char current_level_path[256];
extern bool free_play;
extern bool game_over;
extern std::atomic<bool> level_finished;
extern bool editor_mode;

// Empties every world table: the grid, goodies, enemies and their starts, particles, explosions,
// poison and the hourglass. Tiles, lights, the skybox, the player and the flags stay.
void reset_world();
// Loads the level at path into the world; a file that cannot be loaded is fatal.
void load_level(const char *path);
// The same, but a file that cannot be loaded is refused: the world stays as it was, false is
// returned, and message (size bytes) gets the loader's words, such as
// "Level file "NAME" is cut short!".
bool load_level_checked(const char *path, char *message, std::size_t size);
// Why the level file at path cannot be loaded ("is cut short", "cannot be opened", ...), or
// null when it can: the check a list makes of its entries.
const char *level_file_problem(const char *path);
// The same check without loading: false when the level can be loaded, else true with the
// loader's words in message (size bytes), as load_level_checked gives them.
bool level_file_refused(const char *path, char *message, std::size_t size);
// Writes the world to path through the safe write; a failure is fatal.
void save_level(const char *path);
// The same, but a failure is logged and returned: message (size bytes) gets
// "Unable to save level to file "NAME": REASON" and the old file stays as it was.
bool save_level_checked(const char *path, char *message, std::size_t size);
// The same for a level already encoded (build_level_stream): its length bytes of stream.
bool save_level_stream(const char *path, const unsigned char *stream, long length, char *message,
                       std::size_t size);
void clear_enemy_starts();
void restore_enemy_starts();
