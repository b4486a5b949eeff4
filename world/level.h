// The world's records and tables, and the level file that fills them.
#pragma once
#include <atomic>
#include <GL/gl.h>
#include "../lumenta/lum_model.h"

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
    int kind;              // 0 apple, 1 banana, 2 donut, 3 life, 4 long jump, 5 hourglass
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
    GLuint shadow;         // shadow texture
    unsigned char alive;
    int kind;              // 0, 1 (poison), 2 (hopper)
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

void load_level(const char *path);
void save_level(const char *path);
void clear_enemy_starts();
void restore_enemy_starts();
// Hands both diffuse colours to OpenGL (light 1 first, then light 0).
void apply_light_colors();
// Sets up both lights as a level run or the editor starts (ambient, diffuse, position).
void setup_level_lights();
// Draws the compiled level and everything in it (poison, enemies, player, goodies, particles,
// explosions) under the camera already set in the projection matrix.
void draw_world();
