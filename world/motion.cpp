// Smooth motion: the previous step's poses and the blended copies the drawing reads.
#include "world/motion.h"

#include <cmath>

#include "world/camera.h"

float step_blend = 1.0f;

namespace {

// Farther than this in one step is a jump (a respawn, a level's start, a camera preset), drawn
// at once: the fastest thing in play, a falling player, covers well under a unit a step.
const float JUMP = 2.0f;

struct STEP_POSES {
    bool kept;
    PLAYER player;
    ENEMY enemies[MAX_ENEMIES];
    float goodie_angle[MAX_GOODIES];
    unsigned char goodie_alive[MAX_GOODIES];
    PARTICLE particles[MAX_PARTICLES];
    EXPLOSION explosions[MAX_EXPLOSIONS];
    POISON poison[MAX_POISON];
    DRAWN_CAMERA camera;
};

STEP_POSES before{};

bool near(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(z1 - z0) < JUMP;
}

bool blending()
{
    return before.kept && step_blend < 1.0f;
}

} // namespace

float blend_value(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Where a thing with x, y and z stands a fraction t of the way from before to now.
template <class T> void blend_position(const T &before, float t, T *now)
{
    now->x = blend_value(before.x, now->x, t);
    now->y = blend_value(before.y, now->y, t);
    now->z = blend_value(before.z, now->z, t);
}

float blend_angle(float a, float b, float t)
{
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d < -180.0f)
        d += 360.0f;
    return b - d * (1.0f - t);
}

void keep_step_poses()
{
    before.kept = true;
    before.player = player;
    for (int i = 0; i < MAX_ENEMIES; i++)
        before.enemies[i] = enemies[i];
    for (int i = 0; i < MAX_GOODIES; i++) {
        before.goodie_angle[i] = goodies[i].angle;
        before.goodie_alive[i] = goodies[i].alive;
    }
    for (int i = 0; i < MAX_PARTICLES; i++)
        before.particles[i] = particles[i];
    for (int i = 0; i < MAX_EXPLOSIONS; i++)
        before.explosions[i] = explosions[i];
    for (int i = 0; i < MAX_POISON; i++)
        before.poison[i] = poison[i];
    before.camera = DRAWN_CAMERA{camera_offset.x, camera_offset.y, camera_offset.z, camera_pitch,
                                 camera_turn};
}

void forget_step_poses()
{
    before.kept = false;
}

PLAYER drawn_player()
{
    PLAYER p = player;
    const PLAYER &b = before.player;
    if (!blending() || !near(b.x, b.y, b.z, p.x, p.y, p.z))
        return p;
    const float t = step_blend;
    blend_position(b, t, &p);
    p.heading = blend_angle(b.heading, p.heading, t);
    p.glow_angle = blend_angle(b.glow_angle, p.glow_angle, t);
    p.longjump = blend_value(b.longjump, p.longjump, t);
    if (b.death_timer != 0 && p.death_timer != 0)
        p.scale = blend_value(b.scale, p.scale, t);
    return p;
}

ENEMY drawn_enemy(int i)
{
    ENEMY e = enemies[i];
    const ENEMY &b = before.enemies[i];
    if (!blending() || !b.alive || !e.alive || b.kind != e.kind ||
        !near(b.x, b.y, b.z, e.x, e.y, e.z))
        return e;
    const float t = step_blend;
    blend_position(b, t, &e);
    e.heading = blend_angle(b.heading, e.heading, t);
    return e;
}

GOODIE drawn_goodie(int i)
{
    GOODIE g = goodies[i];
    if (blending() && before.goodie_alive[i] && g.alive)
        g.angle = blend_angle(before.goodie_angle[i], g.angle, step_blend);
    return g;
}

PARTICLE drawn_particle(int i)
{
    PARTICLE p = particles[i];
    const PARTICLE &b = before.particles[i];
    // The same particle one step older; a new one in the slot starts where it was thrown.
    if (!blending() || !b.alive || !p.alive || p.age != b.age + 1 ||
        !near(b.x, b.y, b.z, p.x, p.y, p.z))
        return p;
    const float t = step_blend;
    blend_position(b, t, &p);
    p.angle = blend_angle(b.angle, p.angle, t);
    return p;
}

EXPLOSION drawn_explosion(int i)
{
    EXPLOSION e = explosions[i];
    const EXPLOSION &b = before.explosions[i];
    // An explosion stays where it went off and only grows and fades.
    if (!blending() || !b.alive || !e.alive || b.x != e.x || b.y != e.y || b.z != e.z ||
        e.life > b.life)
        return e;
    const float t = step_blend;
    e.size = blend_value(b.size, e.size, t);
    e.life = blend_value(b.life, e.life, t);
    e.angle = blend_angle(b.angle, e.angle, t);
    for (int k = 0; k < 3; k++)
        e.part_angle[k] = blend_angle(b.part_angle[k], e.part_angle[k], t);
    return e;
}

POISON drawn_poison(int i)
{
    POISON p = poison[i];
    const POISON &b = before.poison[i];
    if (!blending() || !b.alive || !p.alive || b.x != p.x || b.y != p.y || b.z != p.z ||
        p.strength > b.strength)
        return p;
    p.strength = blend_value(b.strength, p.strength, step_blend);
    p.size = blend_value(b.size, p.size, step_blend);
    return p;
}

DRAWN_CAMERA drawn_camera()
{
    DRAWN_CAMERA c{camera_offset.x, camera_offset.y, camera_offset.z, camera_pitch, camera_turn};
    const DRAWN_CAMERA &b = before.camera;
    if (!blending() || !near(b.x, b.y, b.z, c.x, c.y, c.z))
        return c;
    const float t = step_blend;
    blend_position(b, t, &c);
    c.pitch = blend_angle(b.pitch, c.pitch, t);
    c.turn = blend_angle(b.turn, c.turn, t);
    return c;
}
