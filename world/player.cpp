// The player: driving, jumping, gravity and block collisions, dying and respawning.
#include "world/player.h"

#include <cstdlib>

#include "world/effects.h"
#include "world/sound.h"
#include "world/tile_map.h"
#include "world/assets.h"
#include "lumenta/lum_math.h"
#include "world/game_random.h"

// Assigning a blank record also clears the model, speed bound and friction, and with max_speed at
// 0 accelerate_player clamps every push to 0. The global hourglass is stopped too, although it is
// not part of the player.
void reset_player(PLAYER *p)
{
    *p = PLAYER{};
    p->alive = 1;
    p->death_timer = 0;
    p->scale = 1.0f;
    p->lives = 2;
    hourglass_timer = 0;
}

void reset_player_for_play(PLAYER *p)
{
    // Has to come first, since it blanks the fields set below.
    reset_player(p);
    p->model = player_model;
    p->max_speed = PLAYER_MAX_SPEED;
    p->friction = PLAYER_FRICTION;
}

void accelerate_player(PLAYER *p, float delta)
{
    if (!p->alive)
        return;
    p->speed += delta;
    if (p->speed > p->max_speed)
        p->speed = p->max_speed;
    if (p->speed < -p->max_speed)
        p->speed = -p->max_speed;
}

void jump_player(PLAYER *p, float power, bool with_sound)
{
    // Only a collision sets vz to exactly 0, so this is "standing, or just bumped the head".
    if (!p->alive || p->vz != 0.0f)
        return;
    // While long-jump power is left, the play key's 0.4 becomes 0.6.
    p->vz = p->longjump > 0.0f ? power * 1.5f : power;
    if (with_sound) {
        play_sound_at(p->x, p->y, p->z, SAMPLE_JUMP);
        if (p->longjump > 0.0f)
            play_sound_at(p->x, p->y, p->z, SAMPLE_LONGJUMP);
    }
}

void kill_player(PLAYER *p)
{
    if (!p->alive)
        return;
    add_explosion(p->x, p->y, p->z + 0.3f, 0.4f, 5.0f, 1.0f, 1.0f, 1.0f);
    if (!free_play) {
        // Lives are counted beside the current one: from 2, two deaths leave 0 and the third gives
        // -1, which ends the game.
        p->lives -= 1;
        if (p->lives < 0)
            game_over = true;
    }
    p->alive = 0;
    p->death_timer = 60;
}

static void update_dead_player(PLAYER *p)
{
    p->death_timer -= 1;
    if (p->death_timer == 40)
        add_explosion(p->x, p->y, p->z + 0.3f, 0.4f, 4.0f, 1.0f, 1.0f, 1.0f);
    // Twenty steps of 0.05 bring the scale from 1 to about 0, around the tick of the second
    // explosion.
    p->scale -= 0.05f;
    if (p->scale < 0.0f)
        p->scale = 0.0f;
    if (p->death_timer <= 0) {
        p->death_timer = 0;
        // After the last life the player stays dead, with the timer held at 0.
        if (!game_over) {
            p->scale = 1.0f;
            p->x = player_start[0];
            p->y = player_start[1];
            p->z = player_start[2];
            p->heading = player_start[3];
            p->speed = 0.0f;
            p->vz = 0.0f;
            p->alive = 1;
            restore_enemy_starts();
            clear_poison();
        }
    }
}

void update_player(PLAYER *p)
{
    if (!p->alive) {
        update_dead_player(p);
        if (!p->alive)
            return;
    }

    if (hourglass_timer > 0)
        hourglass_timer -= 1;
    if (p->longjump > 0.0f) {
        p->longjump -= 0.005f;
        if (p->vz > 0.0f)
            add_particle_heading(static_cast<int>(longjump_particle_tex), 1.0f, 50, 128, 255, p->x,
                                 p->y, p->z + 0.3f, static_cast<float>(game_random() % 360),
                                 (game_random() % 51 - 25) / 1000.0f, -0.01f, 35, false);
    }
    p->glow_angle = lum_angle_add(p->glow_angle, 1.0f);

    // Kept from before gravity for the landing test at the end. A standing player has 0 here,
    // drops to -0.03 and is stopped again by the block, so no landing sound repeats.
    p->prev_vz = p->vz;
    p->vz -= 0.03f;

    if (p->speed > 0.0f) {
        p->speed -= p->friction;
        // Friction may not reverse the motion: 0.01 less 0.02 would give -0.01, so it stops at 0.
        if (p->speed < 0.0f)
            p->speed = 0.0f;
    } else {
        p->speed += p->friction;
        if (p->speed > 0.0f)
            p->speed = 0.0f;
    }

    float dx, dy;
    lum_move_along(p->speed, p->heading, &dx, &dy);

    float nz = p->z + p->vz;
    if (map_solid(static_cast<int>(p->x), static_cast<int>(p->y), static_cast<int>(nz))) {
        // Falling from 3.0 to 2.97 into solid cell 2 gives int(3.97), so the feet rest at 3.0.
        if (p->vz >= 0.0f)
            nz = p->z;                                  // head bumped
        else
            nz = static_cast<float>(static_cast<int>(nz + 1.0f)); // landed on the block top
        p->vz = 0.0f;
    }
    float nx = p->x + dx;
    // Height, x and y are settled one after another, each using the results before it, so a player
    // pushing diagonally into a wall slides along it.
    if (map_solid(static_cast<int>(nx), static_cast<int>(p->y), static_cast<int>(nz)))
        nx = p->x;
    float ny = p->y + dy;
    if (map_solid(static_cast<int>(nx), static_cast<int>(ny), static_cast<int>(nz)))
        ny = p->y;
    p->x = nx;
    p->y = ny;
    p->z = nz;
    // The cast truncates toward zero, so this holds only for negative heights: -0.4 becomes 0.
    if (static_cast<float>(static_cast<int>(nz)) > nz)
        p->z = static_cast<float>(static_cast<int>(nz));

    // Standing on a block of layer 0 puts the feet at exactly 1.0, which survives; anything lower
    // is a fall out of the level.
    if (p->z < 1.0f && p->alive)
        kill_player(p);

    if (p->vz == 0.0f && p->prev_vz < 0.0f)
        play_sound_at(p->x, p->y, p->z, SAMPLE_LAND);
}

float shadow_height(float x, float y, float z)
{
    int top = static_cast<int>(z);
    int k = 0;
    // Searches downward for the highest solid cell under the feet. Feet at 4.0 over a block in
    // cell 2 give 3.01, just above its top; with no block k stays 0.
    for (int i = 9; i >= 0; i--)
        if (i < top && map_solid(static_cast<int>(x), static_cast<int>(y), i)) {
            k = i;
            break;
        }
    float h = k + 1.01f;
    if (z + 0.01f < h)
        h = z + 0.01f;
    return h;
}
