// Drawing the enemies with their shadows.
#include "world/draw/enemies_draw.h"

#include <GL/gl.h>

#include "world/draw/level_draw.h"
#include "world/draw/model_detail.h"
#include "world/draw/player_draw.h"
#include "world/draw/view_cull.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/motion.h"

void draw_enemies()
{
    for (int i = 0; i < MAX_ENEMIES; i++) {
        if (!enemies[i].alive)
            continue;
        const ENEMY e = drawn_enemy(i);
        const ENEMY_KIND_INFO &kind = enemy_kinds[enemy_kind_of(e.kind)];
        // The shadow lies on the floor below and is drawn even when the enemy is out of view.
        if (!sphere_in_view(e.x, e.y, e.z, model_reach(*kind.model, 0.4f))) {
            draw_shadow_quad(e.x, e.y, e.z, e.shadow);
            continue;
        }
        glColor4f(1, 1, 1, 1);
        glLoadIdentity();
        translate_world();
        glTranslatef(e.x, e.y, e.z);
        glRotatef(e.heading, 0, 0, 1);
        glRotatef(90, 1, 0, 0);
        glPushMatrix();
        glScalef(0.4f, 0.4f, 0.4f);
        glCallList(list_for_distance(*kind.list, e.x, e.y, e.z, model_reach(*kind.model, 0.4f)));
        glPopMatrix();
        draw_shadow_quad(e.x, e.y, e.z, e.shadow);
    }
}
