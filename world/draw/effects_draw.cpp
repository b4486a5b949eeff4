// Drawing the effect pools: explosions, particles and poison puddles.
#include "world/draw/effects_draw.h"

#include <GL/gl.h>

#include "world/draw/camera_draw.h"
#include "world/draw/level_draw.h"
#include "world/draw/player_draw.h"
#include "world/assets.h"
#include "world/effects.h"

void draw_explosions()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (const EXPLOSION &e : explosions) {
        if (!e.alive)
            continue;
        glColor4f(e.r, e.g, e.b, e.life);
        float h = e.size / 2.0f;

        place_billboard(e.x, e.y, e.z);
        glRotatef(e.angle, 0, 0, 1);
        glBindTexture(GL_TEXTURE_2D, explosion_tex);
        draw_quad(h);

        place_billboard(e.x, e.y, e.z);
        glRotatef(e.ring_x, 1, 0, 0);
        glRotatef(e.ring_y, 0, 1, 0);
        glRotatef(e.ring_z, 0, 0, 1);
        glBindTexture(GL_TEXTURE_2D, shockwave_tex);
        draw_quad(h);

        glBindTexture(GL_TEXTURE_2D, explosion_parts_tex);
        for (int i = 0; i < 3; i++) {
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

void draw_particles()
{
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // In pool order as always; the blending and the texture are only handed over when they
    // change from one particle to the next (a full pool is nearly all one kind).
    int blend = -1;
    int texture = -1;
    for (const PARTICLE &p : particles) {
        if (!p.alive)
            continue;
        place_billboard(p.x, p.y, p.z);
        glRotatef(p.angle, 0, 0, 1);
        glColor4ub(p.r, p.g, p.b, particle_alpha(&p));
        if (p.alpha_blend != blend) {
            blend = p.alpha_blend;
            if (blend == 0)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (p.texture != texture || texture == -1) {
            texture = p.texture;
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(p.texture));
        }
        draw_quad(p.size / 2.0f);
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

void draw_poison()
{
    for (const POISON &p : poison) {
        if (!p.alive)
            continue;
        glLoadIdentity();
        translate_world();
        glTranslatef(p.x, p.y, p.z);
        glColor4f(1, 1, 1, p.strength);
        glBindTexture(GL_TEXTURE_2D, poison_tex);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_LIGHTING);
        glDepthMask(GL_FALSE);
        float s = p.size < 0.5f ? p.size : 0.5f;
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(1, 1); glVertex3f(s, s, 0.001f);
        glTexCoord2f(0, 1); glVertex3f(-s, s, 0.001f);
        glTexCoord2f(1, 0); glVertex3f(s, -s, 0.001f);
        glTexCoord2f(0, 0); glVertex3f(-s, -s, 0.001f);
        glEnd();
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
    }
}
