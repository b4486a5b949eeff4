// Drawing the enemies with their shadows.
#include "world/draw/enemies_draw.h"

#include <GL/gl.h>

#include "world/draw/level_draw.h"
#include "world/draw/player_draw.h"
#include "world/kinds.h"
#include "world/level.h"

void draw_enemies()
{
    for (const ENEMY &e : enemies) {
        if (!e.alive)
            continue;
        glColor4f(1, 1, 1, 1);
        glLoadIdentity();
        translate_world();
        glTranslatef(e.x, e.y, e.z);
        glRotatef(e.heading, 0, 0, 1);
        glRotatef(90, 1, 0, 0);
        glPushMatrix();
        glScalef(0.4f, 0.4f, 0.4f);
        glCallList(*enemy_kinds[enemy_kind_of(e.kind)].list);
        glPopMatrix();
        draw_shadow_quad(e.x, e.y, e.z, e.shadow);
    }
}
