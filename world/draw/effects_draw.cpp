// Drawing the effect pools: explosions, particles and poison puddles.
#include "world/draw/effects_draw.h"

#include <cmath>
#include <GL/gl.h>

#include "world/draw/camera_draw.h"
#include "world/draw/level_draw.h"
#include "world/draw/player_draw.h"
#include "world/assets.h"
#include "world/effects.h"
#include "world/motion.h"

// Draws the three effect pools as textured quads that test depth but do not write it, so they
// never hide one another. Each function skips dead entries and takes positions from the drawn_
// copies rather than the pool itself. draw_explosions and draw_poison place each quad with its own
// matrix, while draw_particles works out the corners itself and sends them in batches. GL state
// passes between them: draw_explosions sets a blend function but does not enable blending,
// draw_particles leaves blending on, and draw_poison turns it off once it has drawn a puddle.
void draw_explosions()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (int i = 0; i < MAX_EXPLOSIONS; i++) {
        if (!explosions[i].alive)
            continue;
        const EXPLOSION e = drawn_explosion(i);
        // Life serves as alpha, so under the additive blending the explosion fades to nothing as
        // life nears 0.
        glColor4f(e.r, e.g, e.b, e.life);
        float h = e.size / 2.0f;

        place_billboard(e.x, e.y, e.z);
        glRotatef(e.angle, 0, 0, 1);
        glBindTexture(GL_TEXTURE_2D, explosion_tex);
        draw_quad(h);

        // place_billboard starts from a fresh matrix, so the flash's rotation does not carry over
        // to the ring. The ring is then tilted about three axes and may show its back, which is
        // why culling is off.
        place_billboard(e.x, e.y, e.z);
        glRotatef(e.ring_x, 1, 0, 0);
        glRotatef(e.ring_y, 0, 1, 0);
        glRotatef(e.ring_z, 0, 0, 1);
        glBindTexture(GL_TEXTURE_2D, shockwave_tex);
        draw_quad(h);

        glBindTexture(GL_TEXTURE_2D, explosion_parts_tex);
        for (int i = 0; i < 3; i++) {
            // The parts fly out as the explosion grows: with size 0.4 and a direction of (1, 0,
            // 0), a part sits 0.4 from the centre and is drawn with h / 2 = 0.1.
            place_billboard(e.x + e.size * e.dir_x[i], e.y + e.size * e.dir_y[i],
                            e.z + e.size * e.dir_z[i]);
            glRotatef(e.part_angle[i], 0, 0, 1);
            draw_quad(h / 2.0f);
        }
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

namespace {

// One corner as GL reads it from the array; sizeof this struct is the stride, so the three pointer
// calls must follow any change of its fields.
struct PARTICLE_VERTEX {
    float x, y, z;
    float s, t;
    unsigned char rgba[4];
};

} // namespace

void draw_particles()
{
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // All particles as quads from one array in level coordinates, in pool order as always:
    // a run of them is handed over whenever the blending or the texture changes from one
    // particle to the next (a full pool is nearly all one kind). Each quad is the billboard
    // place_billboard and draw_quad would give it, turned by the particle's spin.
    static PARTICLE_VERTEX vertices[MAX_PARTICLES * 4];
    // The two tables go together: corner k takes texture coordinate 1 where its offset is 1, and 0
    // where it is -1.
    static const float corner[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    static const float corner_tex[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    float right[3], up[3];
    billboard_axes(right, up);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The matrix carries only the world's shift, because the turn towards the viewer is already in
    // right and up.
    translate_world();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(PARTICLE_VERTEX), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(PARTICLE_VERTEX), &vertices[0].s);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(PARTICLE_VERTEX), vertices[0].rgba);
    int count = 0;
    // glDrawArrays has read the vertices by the time it returns, so the next run can overwrite the
    // array from the start. An empty run, as before the first particle, draws nothing.
    auto hand_over = [&count] {
        if (count > 0)
            glDrawArrays(GL_QUADS, 0, count);
        count = 0;
    };
    // -1 is neither blending, so the first particle drawn sets the blend function. The texture
    // needs the separate bound flag, since 0 could be a particle's texture.
    int blend = -1;
    int texture = 0;
    bool bound = false;
    for (int i = 0; i < MAX_PARTICLES; i++) {
        // One faded out (alpha 0, at the end of its life) adds nothing to the picture.
        if (!particles[i].alive || particle_alpha(&particles[i]) == 0)
            continue;
        const PARTICLE p = drawn_particle(i);
        // The waiting run is drawn before the state changes, or it would get the new particle's
        // blending. With textures A, A, B, the third particle first sends 8 vertices and then
        // starts again at 0.
        if (p.alpha_blend != blend) {
            hand_over();
            blend = p.alpha_blend;
            if (blend == 0)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (!bound || p.texture != texture) {
            hand_over();
            bound = true;
            texture = p.texture;
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        }
        float a = p.angle * 3.14159265358979f / 180.0f;
        float c = std::cos(a), s = std::sin(a), h = p.size / 2.0f;
        const unsigned char alpha = particle_alpha(&p);
        for (int k = 0; k < 4; k++) {
            float u = corner[k][0] * h, v = corner[k][1] * h;
            // Spins the corner in the quad's own plane before right and up carry it into the
            // level: at 90 degrees, corner (h, h) becomes (-h, h).
            float lx = c * u - s * v, ly = s * u + c * v;
            PARTICLE_VERTEX &q = vertices[count++];
            q.x = p.x + lx * right[0] + ly * up[0];
            q.y = p.y + lx * right[1] + ly * up[1];
            q.z = p.z + lx * right[2] + ly * up[2];
            q.s = corner_tex[k][0];
            q.t = corner_tex[k][1];
            q.rgba[0] = p.r;
            q.rgba[1] = p.g;
            q.rgba[2] = p.b;
            q.rgba[3] = alpha;
        }
    }
    // The last run has no later change to send it.
    hand_over();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f); // the colour array leaves the current colour undefined
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

// Expects the model-view matrix to be current, as it resets the matrix without choosing a mode.
// With no live puddle it touches no GL state.
void draw_poison()
{
    // Every puddle under the same blending, set once for all of them.
    bool started = false;
    for (int i = 0; i < MAX_POISON; i++) {
        if (!poison[i].alive)
            continue;
        const POISON p = drawn_poison(i);
        if (!started) {
            glBindTexture(GL_TEXTURE_2D, poison_tex);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_LIGHTING);
            glDepthMask(GL_FALSE);
            started = true;
        }
        glLoadIdentity();
        translate_world();
        glTranslatef(p.x, p.y, p.z);
        glColor4f(1, 1, 1, p.strength);
        // Half the side, capped so that a puddle covers at most one unit: size 0.3 gives a quad
        // 0.6 wide, size 2 one of 1.0.
        float s = p.size < 0.5f ? p.size : 0.5f;
        glBegin(GL_TRIANGLE_STRIP);
        // The small height keeps the puddle from fighting for depth with a surface at p.z. Culling
        // is not switched off here, so the corner order matters: it runs counterclockwise seen
        // from above.
        glTexCoord2f(1, 1); glVertex3f(s, s, 0.001f);
        glTexCoord2f(0, 1); glVertex3f(-s, s, 0.001f);
        glTexCoord2f(1, 0); glVertex3f(s, -s, 0.001f);
        glTexCoord2f(0, 0); glVertex3f(-s, -s, 0.001f);
        glEnd();
    }
    if (started) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
    }
}
