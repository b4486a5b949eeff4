// Effect pools: explosions, bouncing particles and poison puddles, and their updates.
#include "world/effects.h"

#include <cstddef>
#include <cstdlib>
// The particle step in SSE2 where the compiler offers it; VORLAN_PLAIN_PARTICLES builds the
// plain step on any machine, so that the tests also step the form other processors run.
#if defined(__SSE2__) && !defined(VORLAN_PLAIN_PARTICLES)
#define PARTICLES_SSE2 1
#include <emmintrin.h>
#endif

#include "world/level.h"
#include "world/player.h"
#include "world/sound.h"
#include "world/tile_map.h"
#include "world/assets.h"
#include "lumenta/lum_math.h"
#include "world/game_random.h"

EXPLOSION explosions[MAX_EXPLOSIONS];
PARTICLE particles[MAX_PARTICLES];
POISON poison[MAX_POISON];

// Lives and strengths count down in steps of 0.1 and 0.01, which floats cannot hold exactly: the
// crumbs left after the last whole step must not buy an extra tick (a life of 5.0 lasts 50
// ticks, a puddle is strong for 200 and gone after 300).
static const float STEP_CRUMB = 1.0e-4f;

static int next_explosion = 0;
static int next_particle = 0;
static int next_poison = 0;

static float fragment_component()
{
    return (game_random() % 101 - 50) / 200.0f;
}

void add_explosion(float x, float y, float z, float size, float life, float r, float g, float b)
{
    EXPLOSION &e = explosions[next_explosion];
    e.x = x;
    e.y = y;
    e.z = z;
    e.size = size;
    e.life = life;
    e.r = r;
    e.g = g;
    e.b = b;
    e.alive = 1;
    e.ring_x = static_cast<float>(game_random() % 360);
    e.ring_y = static_cast<float>(game_random() % 360);
    e.ring_z = static_cast<float>(game_random() % 360);
    e.angle = static_cast<float>(game_random() % 360);
    for (int i = 0; i < 3; i++) {
        e.dir_x[i] = fragment_component();
        e.dir_y[i] = fragment_component();
        e.dir_z[i] = fragment_component();
        e.part_angle[i] = static_cast<float>(game_random() % 360);
    }
    next_explosion++;
    if (next_explosion > MAX_EXPLOSIONS - 2)
        next_explosion = 0;

    // The green goodie puff has its own sound; everything else picks one of five blasts. The
    // pick is sound, not world, so it comes from the runtime's generator, not the game's.
    int sample = (r == 0.0f && g == 1.0f && b == 0.0f) ? SAMPLE_GOODIE
                                                       : SAMPLE_BLAST + std::rand() % SAMPLE_BLAST_COUNT;
    play_sound_at(x, y, z, sample);
}

void clear_explosions()
{
    for (EXPLOSION &e : explosions) {
        e = EXPLOSION{};
        e.r = e.g = e.b = 1.0f;
    }
    next_explosion = 0;
}

void update_explosions()
{
    for (EXPLOSION &e : explosions) {
        if (!e.alive)
            continue;
        e.size += 0.1f;
        e.life -= 0.1f;
        e.angle = lum_angle_add(e.angle, 0.5f);
        e.part_angle[0] = lum_angle_add(e.part_angle[0], 2.0f);
        e.part_angle[1] = lum_angle_add(e.part_angle[1], -2.0f);
        e.part_angle[2] = lum_angle_add(e.part_angle[2], 2.0f);
        if (e.life <= STEP_CRUMB)
            e.alive = 0;
    }
}

// Cell lookups of a free-flying particle, the same answers as map_solid gives for the
// truncated coordinates; far-away particles simply find nothing. A full pool makes three
// lookups for each of 495 particles every step, so what does not change within a step (the
// player off the square makes the world fall away) is decided once, and each particle keeps
// the cell it is in: a step that ends in the same cell, the most common, asks that cell only.
namespace {

// A cell index along one axis of level_map, or a large negative number where map_solid would
// answer empty: it answers for truncated coordinates from 0 to 9 (10 upward), that is for
// -1 < v < 10 (11), and for nothing far away or not a number. A cell made of three indices is
// then a place in the table, or negative.
const int NO_CELL = -1000000;
const float X_TOP = 10.0f, Y_TOP = 10.0f, Z_TOP = 11.0f;
// The float next above -1, the lowest that truncates to 0.
const float ABOVE_MINUS_ONE = -1.0f + 1.0f / 16777216.0f;

// What the blocks are while the world has fallen away: nothing anywhere.
const MAP_CELL no_blocks[11][11][11] = {};

inline int axis_cell(float v, float top) { return v > -1.0f && v < top ? static_cast<int>(v) : NO_CELL; }

inline int cell_of(int x, int y, int z) { return x * 121 + y * 11 + z; }

inline unsigned char solid_at(const MAP_CELL *cells, int cell)
{
    return cell >= 0 ? cells[cell].solid : 0;
}

// The coordinates that truncate to cell index k: -1 < v < 1 for 0, k <= v < k + 1 above;
// none for no cell.
const float CELL_LO[11] = {ABOVE_MINUS_ONE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const float CELL_HI[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

inline void keep_axis(PARTICLE &p, int axis, int k)
{
    bool some = k != NO_CELL;
    p.cell_axis[axis] = k;
    p.cell_lo[axis] = some ? CELL_LO[k] : 0.0f;
    p.cell_hi[axis] = some ? CELL_HI[k] : 0.0f;
}

// The float next above 360: a turned angle below it needs no wrap.
const float ABOVE_360 = 360.0f + 1.0f / 32768.0f;

void keep_cell(PARTICLE &p, int x, int y, int z)
{
    keep_axis(p, 0, x);
    keep_axis(p, 1, y);
    keep_axis(p, 2, z);
    p.cell = cell_of(x, y, z);
    p.cell_lo[3] = 0.0f;
    p.cell_hi[3] = ABOVE_360;
}

// The cell index of the particle's own coordinate: the kept one, unless its range is empty.
inline int own_axis(const PARTICLE &p, int axis, float v, float top)
{
    return p.cell_lo[axis] < p.cell_hi[axis] ? p.cell_axis[axis] : axis_cell(v, top);
}

#if !defined(PARTICLES_SSE2)
// The step's next position and turn, x + vx, y + vy, z + vz and angle + spin, into next[], and
// which of them stay within the kept ranges: bit 0 x, 1 y, 2 z, 3 the angle.
inline int next_in_cell(const PARTICLE &p, float next[4])
{
    next[0] = p.x + p.vx;
    next[1] = p.y + p.vy;
    next[2] = p.z + p.vz;
    next[3] = p.angle + p.spin;
    int in = 0;
    for (int i = 0; i < 4; i++)
        if (next[i] >= p.cell_lo[i] && next[i] < p.cell_hi[i])
            in |= 1 << i;
    return in;
}
#endif

// The rest of lum_angle_add once the spin is added.
inline float wrap_spin(float s)
{
    if (s > 360.0f)
        s -= 360.0f;
    if (s < 0.0f)
        s += 360.0f;
    return s;
}

} // namespace

int add_particle(int texture, float size, unsigned char r, unsigned char g, unsigned char b,
                 float x, float y, float z, float vx, float vy, float vz, int lifetime,
                 bool gravity)
{
    int slot = next_particle;
    PARTICLE &p = particles[slot];
    p.texture = texture;
    p.size = size;
    p.r = r;
    p.g = g;
    p.b = b;
    p.x = x;
    p.y = y;
    p.z = z;
    p.vx = vx;
    p.vy = vy;
    p.vz = vz;
    p.lifetime = lifetime;
    p.gravity = gravity ? 1 : 0;
    p.alive = 1;
    p.age = 0;
    p.alpha_blend = 0;
    p.angle = static_cast<float>(game_random() % 360);
    p.spin = 3.0f;
    keep_cell(p, axis_cell(x, X_TOP), axis_cell(y, Y_TOP), axis_cell(z, Z_TOP));
    next_particle++;
    if (next_particle > MAX_PARTICLES - 2)
        next_particle = 0;
    return slot;
}

int add_particle_heading(int texture, float size, unsigned char r, unsigned char g,
                         unsigned char b, float x, float y, float z, float heading, float speed,
                         float vz, int lifetime, bool gravity)
{
    float vx, vy;
    lum_move_along(speed, heading, &vx, &vy);
    return add_particle(texture, size, r, g, b, x, y, z, vx, vy, vz, lifetime, gravity);
}

void clear_particles()
{
    for (PARTICLE &p : particles) {
        p = PARTICLE{};
        p.gravity = 1;
    }
    next_particle = 0;
}

void update_particles()
{
    static_assert(sizeof level_map == 11 * 11 * 11 * sizeof(MAP_CELL), "cells count the table");
    static_assert(offsetof(PARTICLE, angle) == offsetof(PARTICLE, x) + 3 * sizeof(float) &&
                      offsetof(PARTICLE, spin) == offsetof(PARTICLE, vx) + 3 * sizeof(float),
                  "the four lanes of a step are x, y, z, angle and vx, vy, vz, spin");
    bool world_gone = player.alive && (player.x < 0.0f || player.x > 10.0f || player.y < 0.0f ||
                                       player.y > 10.0f);
    const MAP_CELL *cells = world_gone ? &no_blocks[0][0][0] : &level_map[0][0][0];
    for (PARTICLE &p : particles) {
        if (!p.alive)
            continue;
        p.age += 1;
        if (p.age >= p.lifetime)
            p.alive = 0;
        // The step's next position and turn, x + vx, y + vy, z + vz and angle + spin, and which
        // of them stay within the kept ranges: bit 0 x, 1 y, 2 z, 3 the angle.
        float next[4];
        int inside;
#if defined(PARTICLES_SSE2)
        __m128 speeds = _mm_loadu_ps(&p.vx);
        if (p.gravity) {
            // Less +0, vx, vy and the spin keep their bits.
            speeds = _mm_sub_ps(speeds, _mm_setr_ps(0.0f, 0.0f, 0.03f, 0.0f));
            _mm_storeu_ps(&p.vx, speeds);
        }
        __m128 n = _mm_add_ps(_mm_loadu_ps(&p.x), speeds);
        inside = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(n, _mm_loadu_ps(p.cell_lo)),
                                            _mm_cmplt_ps(n, _mm_loadu_ps(p.cell_hi))));
        // The common steps in one go: within the own cell, the angle needing no wrap. An open
        // cell takes the whole sum; a block keeps the position and turns the speeds back,
        // -0.75 times each (the spin times 1, as it was).
        if (inside == 15) {
            if (!cells[p.cell].solid) {
                _mm_storeu_ps(&p.x, n);
            } else {
                _mm_store_ss(&p.angle, _mm_shuffle_ps(n, n, 3));
                _mm_storeu_ps(&p.vx, _mm_mul_ps(speeds, _mm_setr_ps(-0.75f, -0.75f, -0.75f, 1.0f)));
            }
            continue;
        }
        _mm_storeu_ps(next, n);
#else
        if (p.gravity)
            p.vz -= 0.03f;
        inside = next_in_cell(p, next);
#endif
        inside &= 7;
        p.angle = wrap_spin(next[3]);
        if (inside == 7) {
            // Within its own cell all three tests ask that cell: an open one lets the particle
            // through, a block (one it was thrown into) turns it back on every axis.
            if (!cells[p.cell].solid) {
                p.x = next[0];
                p.y = next[1];
                p.z = next[2];
            } else {
                p.vx = -0.75f * p.vx;
                p.vy = -0.75f * p.vy;
                p.vz = -0.75f * p.vz;
            }
            continue;
        }
        if (inside == 3 && p.cell_lo[2] < p.cell_hi[2]) {
            // Only the height leaves the cell, as for everything lying on a floor: the first
            // two tests ask the own cell, the third the cell above or below it.
            unsigned char solid = cells[p.cell].solid;
            if (solid) {
                p.vx = -0.75f * p.vx;
                p.vy = -0.75f * p.vy;
            } else {
                p.x = next[0];
                p.y = next[1];
            }
            int cz = p.cell_axis[2], kz = axis_cell(next[2], Z_TOP);
            if (solid_at(cells, p.cell - cz + kz)) {
                p.vz = -0.75f * p.vz;
            } else {
                p.z = next[2];
                keep_axis(p, 2, kz);
                p.cell += kz - cz;
            }
            continue;
        }
        float nx = next[0], ny = next[1], nz = next[2];
        int cx = own_axis(p, 0, p.x, X_TOP), cy = own_axis(p, 1, p.y, Y_TOP);
        int cz = own_axis(p, 2, p.z, Z_TOP);
        int kx = inside & 1 ? cx : axis_cell(nx, X_TOP);
        if (solid_at(cells, cell_of(kx, cy, cz))) {
            nx = p.x;
            kx = cx;
            p.vx = -0.75f * p.vx;
        }
        int ky = inside & 2 ? cy : axis_cell(ny, Y_TOP);
        if (solid_at(cells, cell_of(kx, ky, cz))) {
            ny = p.y;
            ky = cy;
            p.vy = -0.75f * p.vy;
        }
        int kz = inside & 4 ? cz : axis_cell(nz, Z_TOP);
        if (solid_at(cells, cell_of(kx, ky, kz))) {
            nz = p.z;
            kz = cz;
            p.vz = -0.75f * p.vz;
        }
        p.x = nx;
        p.y = ny;
        p.z = nz;
        if (kx != p.cell_axis[0])
            keep_axis(p, 0, kx);
        if (ky != p.cell_axis[1])
            keep_axis(p, 1, ky);
        if (kz != p.cell_axis[2])
            keep_axis(p, 2, kz);
        p.cell = cell_of(kx, ky, kz);
    }
}

unsigned char particle_alpha(const PARTICLE *p)
{
    if (p->lifetime <= 0)
        return 0;
    int fade = static_cast<int>(255.0f * p->age / p->lifetime);
    int alpha = 255 - fade;
    return static_cast<unsigned char>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
}

void add_poison(float x, float y, float z)
{
    POISON &p = poison[next_poison];
    p.x = x;
    p.y = y;
    p.z = z;
    p.alive = 1;
    p.strength = 3.0f;
    p.size = 0.2f;
    next_poison++;
    if (next_poison > MAX_POISON - 2)
        next_poison = 0;
}

void clear_poison()
{
    for (POISON &p : poison)
        p = POISON{};
    next_poison = 0;
}

void update_poison()
{
    for (POISON &p : poison) {
        if (!p.alive)
            continue;
        int r = game_random() % 11;
        if (r == 5 && p.strength >= 1.0f - STEP_CRUMB) {
            int slot = add_particle_heading(static_cast<int>(poison_gas_tex), 0.8f, 255, 255, 255,
                                            p.x, p.y, p.z, static_cast<float>(game_random() % 360),
                                            (game_random() % 31 - 15) / 1000.0f, 0.05f, 35, false);
            particles[slot].alpha_blend = 1;
        }
        p.strength -= 0.01f;
        if (p.strength <= STEP_CRUMB)
            p.alive = 0;
        if (p.size < 0.5f)
            p.size += 0.01f;
    }
}

void poison_touching_player()
{
    if (!player.alive)
        return;
    for (const POISON &p : poison) {
        if (!p.alive)
            continue;
        float dz = p.z - player.z;
        if (lum_distance_2d_sq(p.x, p.y, player.x, player.y) < 0.16f && dz * dz < 0.0025f &&
            p.strength >= 1.0f - STEP_CRUMB)
            kill_player(&player);
    }
}

void effect_rings(int *explosion, int *particle, int *poison_slot)
{
    *explosion = next_explosion;
    *particle = next_particle;
    *poison_slot = next_poison;
}

void set_effect_rings(int explosion, int particle, int poison_slot)
{
    if (explosion >= 0 && explosion < MAX_EXPLOSIONS - 1)
        next_explosion = explosion;
    if (particle >= 0 && particle < MAX_PARTICLES - 1)
        next_particle = particle;
    if (poison_slot >= 0 && poison_slot < MAX_POISON - 1)
        next_poison = poison_slot;
}
