// Enemies: the table ring, patrolling along block tops, hopping and dropping poison.
#include "world/enemies.h"

#include <cstdlib>

#include "world/effects.h"
#include "world/player.h"
#include "world/tile_map.h"
#include "world/assets.h"
#include "world/kinds.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_math.h"
#include "world/game_random.h"

// Slot that add_enemy overwrites next, live or not. It runs from 0 to MAX_ENEMIES - 2, so the ring
// never fills the last slot.
static int next_enemy = 0;

int enemy_ring_next()
{
    return next_enemy;
}

void set_enemy_ring_next(int slot)
{
    next_enemy = slot >= 0 && slot <= MAX_ENEMIES - 2 ? slot : 0;
}

void clear_enemies()
{
    for (ENEMY &e : enemies)
        e = ENEMY{};
    next_enemy = 0;
}

void add_enemy(Model *model, int kind, float x, float y, float z, float heading, float max_speed,
               float friction)
{
    ENEMY &e = enemies[next_enemy];
    e.x = x;
    e.y = y;
    e.z = z;
    // The starting height stays as the hopper's landing floor and picks the block layer for wall
    // and ground tests.
    e.base_z = z;
    e.heading = heading;
    e.vz = 0.0f;
    e.speed = 0.0f;
    e.max_speed = max_speed;
    e.friction = friction;
    e.model = model;
    e.kind = kind;
    e.shadow = shadow_tex;
    e.alive = 1;
    next_enemy++;
    if (next_enemy > MAX_ENEMIES - 2)
        next_enemy = 0;
}

static float clamp_speed(float speed, float max_speed)
{
    if (speed > max_speed)
        return max_speed;
    if (speed < -max_speed)
        return -max_speed;
    return speed;
}

// Ignores hourglass_timer, unlike move_enemies, so speed can still build up to max_speed while
// enemies stand frozen.
void accelerate_enemies()
{
    for (ENEMY &e : enemies)
        if (e.alive)
            e.speed = clamp_speed(e.speed + 0.015f, e.max_speed);
}

static void turn_back(ENEMY &e)
{
    e.speed = 0.0f;
    e.heading = lum_angle_add(e.heading, 180.0f);
}

static void move_enemy(ENEMY &e)
{
    if (e.kind == ENEMY_HOPPER)
        e.vz -= 0.03f;

    // Friction pulls the speed towards zero from either side and stops there, so it can't reverse
    // the enemy.
    if (e.speed > 0.0f) {
        e.speed -= e.friction;
        if (e.speed < 0.0f)
            e.speed = 0.0f;
    } else {
        e.speed += e.friction;
        if (e.speed > 0.0f)
            e.speed = 0.0f;
    }

    float dx, dy;
    lum_move_along(e.speed, e.heading, &dx, &dy);
    float nx = e.x, ny = e.y, nz = e.z;

    if (e.kind == ENEMY_HOPPER) {
        nz = e.z + e.vz;
        if (map_solid(static_cast<int>(e.x), static_cast<int>(e.y), static_cast<int>(nz))) {
            nz = e.z;
            e.vz = 0.0f;
        }
        // Landing leaves vz negative; only a block or the next hop resets it. A hop of 0.3 loses
        // 0.03 before each move, so it rises 0.27, 0.24 and so on, about 1.35 in all if nothing
        // blocks it.
        if (nz < e.base_z)
            nz = e.base_z;
    }

    int layer = static_cast<int>(e.base_z);

    nx = e.x + dx;
    // The cast truncates towards zero, so -0.5 would still count as cell 0; the explicit bound
    // stops the enemy at the edge.
    if (map_solid_z(static_cast<int>(nx), static_cast<int>(e.y), layer) || nx <= 0.0f ||
        nx > 10.0f) {
        nx = e.x;
        turn_back(e);
    }
    ny = e.y + dy;
    if (map_solid_z(static_cast<int>(nx), static_cast<int>(ny), layer) || ny <= 0.0f ||
        ny > 10.0f) {
        ny = e.y;
        turn_back(e);
    }
    // With no block under the new spot, both axes are undone, which keeps patrols on their block
    // tops.
    if (!map_solid_z(static_cast<int>(nx), static_cast<int>(ny), layer - 1)) {
        nx = e.x;
        ny = e.y;
        turn_back(e);
    }
    e.x = nx;
    e.y = ny;
    e.z = nz;

    if (e.vz == 0.0f) {
        // Drawn before the kind is checked, so other kinds use up a number too; moving the draw
        // would shift every later game_random result.
        int r = game_random() % 151;
        if (r == 75 && e.kind == ENEMY_POISONER)
            add_poison(e.x, e.y, e.z);
    }

    if (e.kind == ENEMY_HOPPER) {
        e.jump_counter += 1;
        if (e.jump_counter >= LUM_LOGIC_RATE) { // once a second
            e.jump_counter = 0;
            e.vz = 0.3f;
            e.speed = clamp_speed(e.speed + 0.05f, e.max_speed);
        }
    }
}

void move_enemies()
{
    if (hourglass_timer != 0)
        return;
    for (ENEMY &e : enemies)
        if (e.alive)
            move_enemy(e);
}

// Returns the lowest slot within 0.6 of the player (0.36 is squared), or -1.
int enemy_touching_player()
{
    if (!player.alive)
        return -1;
    for (int i = 0; i < MAX_ENEMIES; i++) {
        const ENEMY &e = enemies[i];
        if (e.alive &&
            lum_distance_3d_sq(e.x, e.y, e.z, player.x, player.y, player.z) < 0.36f)
            return i;
    }
    return -1;
}
