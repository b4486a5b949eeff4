// Drawing the player, his blob shadow and the long-jump glow; textured quads for the effects.
#include "world/draw/player_draw.h"

#include <GL/gl.h>

#include "world/draw/camera_draw.h"
#include "world/draw/level_draw.h"
#include "world/draw/model_detail.h"
#include "world/draw/view_cull.h"
#include "world/assets.h"
#include "world/player.h"

void draw_shadow_quad(float x, float y, float z, GLuint texture)
{
    glLoadIdentity();
    translate_world();
    glTranslatef(x, y, shadow_height(x, y, z));
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The shadow is tested against depth but writes none, so it cannot hide things drawn later
    // near the floor.
    glDepthMask(GL_FALSE);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(1, 1); glVertex3f(0.4f, 0.4f, 0);
    glTexCoord2f(0, 1); glVertex3f(-0.4f, 0.4f, 0);
    glTexCoord2f(1, 0); glVertex3f(0.4f, -0.4f, 0);
    glTexCoord2f(0, 0); glVertex3f(-0.4f, -0.4f, 0);
    glEnd();
    glDepthMask(GL_TRUE);
}

// Sets no state: the caller's matrix, texture, colour and blending apply. The corners run
// counter-clockwise seen from +z, so with culling on only that side shows.
void draw_quad(float h)
{
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(1, 1); glVertex3f(h, h, 0);
    glTexCoord2f(0, 1); glVertex3f(-h, h, 0);
    glTexCoord2f(1, 0); glVertex3f(h, -h, 0);
    glTexCoord2f(0, 0); glVertex3f(-h, -h, 0);
    glEnd();
}

void draw_player(const PLAYER *p)
{
    float scale = 0.5f * (p->death_timer != 0 || game_over ? p->scale : 1.0f);
    if (!sphere_in_view(p->x, p->y, p->z, model_reach(player_model, scale > 0 ? scale : -scale))) {
        if (p->alive) {
            draw_shadow_quad(p->x, p->y, p->z, shadow_tex);
            draw_longjump_glow(p);
        }
        return;
    }
    // Opaque (his materials' alpha is one): the enemies' shadows before him leave blending
    // on, which would only read back every pixel he covers, the largest model on screen.
    glDisable(GL_BLEND);
    glLoadIdentity();
    translate_world();
    glTranslatef(p->x, p->y, p->z);
    glRotatef(p->heading, 0, 0, 1);
    glRotatef(90, 1, 0, 0);
    glPushMatrix();
    glScalef(0.5f, 0.5f, 0.5f);
    if (p->death_timer != 0 || game_over)
        glScalef(p->scale, p->scale, p->scale);
    glCallList(list_for_distance(player_list, p->x, p->y, p->z,
                                 model_reach(player_model, scale > 0 ? scale : -scale)));
    glPopMatrix();

    if (!p->alive)
        return;
    draw_shadow_quad(p->x, p->y, p->z, shadow_tex);
    draw_longjump_glow(p);
}

void draw_ghost(float x, float y, float z, float heading)
{
    glLoadIdentity();
    translate_world();
    glTranslatef(x, y, z);
    glRotatef(heading, 0, 0, 1);
    glRotatef(90, 1, 0, 0);
    glScalef(0.5f, 0.5f, 0.5f);
    // Unlit and added to what is behind it, so it reads as a glow and never hides the player.
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    // With lighting off this colour tints the model; alpha 0.6 scales what is added to at most
    // 0.27, 0.45 and 0.6.
    glColor4f(0.45f, 0.75f, 1.0f, 0.6f);
    glCallList(player_list);
    // Back to white, so that the tint does not carry over into later unlit drawing.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void draw_longjump_glow(const PLAYER *p)
{
    // Without long-jump power the glow is drawn at alpha 0: nothing to see, and its three
    // additive quads cost as much as visible ones. The blending is left as the glow leaves it.
    const float alpha = p->longjump;
    if (alpha <= 0.0f) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, longjump_flare_tex);
    glColor4f(0.2f, 0.5f, 1.0f, alpha);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    float z = p->z + 0.3f;
    place_billboard(p->x, p->y, z);
    glRotatef(p->glow_angle, 0, 0, 1);
    draw_quad(1.0f);
    place_billboard(p->x, p->y, z);
    glRotatef(p->glow_angle, 1, 0.5f, 0);
    draw_quad(1.0f);
    place_billboard(p->x, p->y, z);
    glRotatef(-p->glow_angle, 0, 0, 1);
    draw_quad(1.0f);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
}
