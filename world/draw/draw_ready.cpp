// Readying a level's drawing: one of everything drawn once at the load, then cleared away.
#include "world/draw/draw_ready.h"

#include <GL/gl.h>
#include <cstring>

#include "world/draw/camera_draw.h"
#include "world/draw/level_draw.h"
#include "world/draw/player_draw.h"
#include "world/assets.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/motion.h"

namespace {

// Draws a made-up scene once and then puts the real world back. ready_level_drawing copies the
// pools, goodies, player and step_blend into a KEPT_WORLD, plants samples beside the player, draws
// them through the normal camera and world drawing, clears the picture and copies everything back.
// Anything else the samples come to change must be added to this struct and to both halves of the
// copying.
struct KEPT_WORLD {
    EXPLOSION explosions[MAX_EXPLOSIONS];
    PARTICLE particles[MAX_PARTICLES];
    POISON poison[MAX_POISON];
    GOODIE goodies[MAX_GOODIES];
    PLAYER player;
    float step_blend;
};

// There is a single copy, so ready_level_drawing must not be entered again before it has finished.
KEPT_WORLD kept;

// Fields not set here are zero from the initialiser, so the sample has no spin.
PARTICLE sample_particle(unsigned int texture, bool alpha_blend, float x, float y, float z)
{
    PARTICLE p{};
    p.x = x;
    p.y = y;
    p.z = z;
    p.size = 0.5f;
    p.texture = static_cast<int>(texture);
    p.r = p.g = p.b = 255;
    p.alive = 1;
    p.alpha_blend = alpha_blend ? 1 : 0;
    p.lifetime = 40;
    return p;
}

} // namespace

void ready_level_drawing()
{
    std::memcpy(kept.explosions, explosions, sizeof explosions);
    std::memcpy(kept.particles, particles, sizeof particles);
    std::memcpy(kept.poison, poison, sizeof poison);
    std::memcpy(kept.goodies, goodies, sizeof goodies);
    kept.player = player;
    kept.step_blend = step_blend;
    step_blend = 1.0f;

    // Everything a little ahead of the player, where the camera the run starts with sees it.
    const float x = player.x + 0.5f, y = player.y, z = player.z;
    // Zeroing leaves every entry with alive 0, so only the samples planted below are drawn.
    std::memset(explosions, 0, sizeof explosions);
    std::memset(particles, 0, sizeof particles);
    std::memset(poison, 0, sizeof poison);
    EXPLOSION &e = explosions[0];
    e.x = x;
    e.y = y;
    e.z = z + 0.3f;
    e.size = 0.4f;
    e.life = 1.0f;
    e.r = e.g = e.b = 1.0f;
    e.alive = 1;
    // Two additive particles with different textures, then an alpha-blended one, take
    // draw_particles through both blend functions and a change of texture.
    particles[0] = sample_particle(particle_tex, false, x, y, z + 0.7f);
    particles[1] = sample_particle(longjump_particle_tex, false, x, y + 0.2f, z + 0.5f);
    particles[2] = sample_particle(poison_gas_tex, true, x, y - 0.2f, z + 0.5f);
    poison[0] = POISON{x, y, z, 1.0f, 0.3f, 1};
    // A fruit's flare and a pad's three flares (the models are drawn by any level from its
    // first frame).
    for (GOODIE &g : goodies)
        g.alive = 0;
    // x is already 0.5 ahead of the player, so x - 0.5 puts both goodies level with the player,
    // half a unit to either side.
    goodies[0] = GOODIE{x - 0.5f, y + 0.5f, z + 0.5f, 0.0f, GOODIE_APPLE, 1, nullptr};
    goodies[1] = GOODIE{x - 0.5f, y - 0.5f, z + 0.5f, 0.0f, GOODIE_LONGJUMP, 1, nullptr};
    player.alive = 1;
    player.longjump = 1.0f;

    glClear(GL_DEPTH_BUFFER_BIT);
    set_camera_projection(player.x, player.y, player.z, camera_follow, true);
    draw_world();
    draw_ghost(player.x, player.y, player.z, player.heading);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Must come after all the drawing, which reads these globals directly.
    std::memcpy(explosions, kept.explosions, sizeof explosions);
    std::memcpy(particles, kept.particles, sizeof particles);
    std::memcpy(poison, kept.poison, sizeof poison);
    std::memcpy(goodies, kept.goodies, sizeof goodies);
    player = kept.player;
    step_blend = kept.step_blend;
}
