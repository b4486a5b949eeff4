// Drawing the goodies: spinning models with their flare, and the long-jump pad's flares.
#include "world/draw/goodies_draw.h"

#include <GL/gl.h>

#include "world/draw/camera_draw.h"
#include "world/draw/level_draw.h"
#include "world/draw/model_detail.h"
#include "world/draw/player_draw.h"
#include "world/draw/view_cull.h"
#include "world/assets.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/motion.h"

// Expects lighting, face culling and depth writes on, and leaves them on with blending off, so
// goodies can be drawn one after another.
static void draw_goodie(const GOODIE &g)
{
    if (g.kind != GOODIE_LONGJUMP) {
        glLoadIdentity();
        translate_world();
        glTranslatef(g.x, g.y, g.z);
        glRotatef(g.angle, 0, 0, 1);
        glRotatef(90, 1, 0, 0);
        glPushMatrix();
        glScalef(0.1f, 0.1f, 0.1f);
        // Generated texture coordinates override those sent per vertex, so they are on for this
        // kind's model alone; left on, they would replace the flare quad's own corners.
        if (g.kind == GOODIE_HOURGLASS) {
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        }
        const GOODIE_KIND_INFO *info = goodie_kind_info(g.kind);
        // A kind without a model gets a reach of 1.0e30, which counts as huge on screen, so its
        // full list is drawn.
        if (info && info->list)
            glCallList(list_for_distance(*info->list, g.x, g.y, g.z,
                                         model_reach(info->model ? *info->model : nullptr, 0.1f)));
        if (g.kind == GOODIE_HOURGLASS) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
        glPopMatrix();

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, goodies_flare_tex);
        glColor4f(0, 1, 0, 1);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        // The flare is still depth-tested but writes no depth, so it cannot hide what is drawn
        // after it.
        glDepthMask(GL_FALSE);
        place_billboard(g.x, g.y, g.z);
        glRotatef(2 * g.angle, 0, 0, 1);
        draw_quad(0.5f);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, longjump_flare_tex);
        glColor4f(0.2f, 0.5f, 1.0f, 1.0f);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        place_billboard(g.x, g.y, g.z);
        glRotatef(-g.angle, 0, 0, 1);
        draw_quad(0.6f);
        place_billboard(g.x, g.y, g.z);
        // This axis lies in the quad's own plane, so the quad tumbles, while the other two spin
        // flat in opposite directions.
        glRotatef(g.angle, 1, 0.5f, 0);
        draw_quad(0.6f);
        place_billboard(g.x, g.y, g.z);
        glRotatef(g.angle, 0, 0, 1);
        draw_quad(0.6f);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Reach of a goodie's drawing from its centre: the model, or its flare (a spinning quad of
// half-width 0.5), or the pad's three flares (half-width 0.6), whichever is larger.
static float goodie_reach(const GOODIE &g)
{
    // A square's corner lies half-width times the root of two from its centre, rounded up here:
    // about 0.85.
    if (g.kind == GOODIE_LONGJUMP)
        return 0.6f * 1.4143f;
    const GOODIE_KIND_INFO *info = goodie_kind_info(g.kind);
    float model = model_reach(info && info->model ? *info->model : nullptr, 0.1f);
    // A model of radius 5 reaches 0.5, so the flare's 0.71 wins; one of radius 8 reaches 0.8 and
    // wins itself.
    return model > 0.5f * 1.4143f ? model : 0.5f * 1.4143f;
}

void draw_goodies()
{
    for (int i = 0; i < MAX_GOODIES; i++) {
        if (!goodies[i].alive)
            continue;
        // The same copy is tested and drawn, so both use one position.
        const GOODIE g = drawn_goodie(i);
        if (sphere_in_view(g.x, g.y, g.z, goodie_reach(g)))
            draw_goodie(g);
    }
}
