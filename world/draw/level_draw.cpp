// Drawing the level: lights, the block grid's cube faces and the world in drawing order.
#include "world/draw/level_draw.h"

#include <GL/gl.h>

#include "world/draw/camera_draw.h"
#include "world/draw/effects_draw.h"
#include "world/draw/enemies_draw.h"
#include "world/draw/goodies_draw.h"
#include "world/draw/player_draw.h"
#include "world/draw/view_cull.h"
#include "world/assets.h"
#include "world/level.h"
#include "world/motion.h"
#include "world/tile_map.h"

namespace {

struct FACE {
    float normal[3];
    float v[4][3];
};

// In the order of map_cell_faces' bits: top, bottom, +y, -y, +x, -x.
const FACE faces[6] = {
    {{0, 0, 1}, {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1}}},
    {{0, 0, -1}, {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}}},
    {{0, 1, 0}, {{1, 1, 0}, {0, 1, 0}, {1, 1, 1}, {0, 1, 1}}},
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}},
    {{1, 0, 0}, {{1, 1, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 1}}},
    {{-1, 0, 0}, {{0, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
};

const float face_tex[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};

} // namespace

void apply_light_colors()
{
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light1_diffuse);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0_diffuse);
}

void setup_level_lights()
{
    glLightfv(GL_LIGHT1, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light1_diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, light1_position);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0_diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, light0_position);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

void draw_world()
{
    take_view_frustum(); // whoever set the camera, the models are tested against it
    apply_light_colors();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    translate_world();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glCallList(level_list);
    draw_waiting_sky();
    // The blocks and the sky are most of the frame's pixels. Handing them to the renderer now
    // lets a renderer that fills on threads of its own (as the software one does) fill them
    // while this thread is still sending the models and effects, instead of only once the
    // whole frame has been sent; the picture is the same.
    glFlush();
    draw_poison();
    draw_enemies();
    const PLAYER drawn = drawn_player();
    draw_player(&drawn);
    draw_goodies();
    draw_particles();
    draw_explosions();
}

void draw_map()
{
    // One batch per tile texture with the faces in level coordinates: a bind per texture
    // instead of per block, and no matrix work per cell. The chase camera looks straight down,
    // so the upper layers are the nearer: the batches come in the order of the highest layer
    // each texture shows in, and each batch from the top layer down, so that the depth test
    // mostly turns away what lies under them before it is textured. Each face is the quad of
    // its strip (corners 0, 1, 3, 2), cut along the same diagonal.
    int textures[10 * 10 * 10];
    int texture_count = 0;
    for (int z = 9; z >= 0; z--)
        for (int x = 0; x < 10; x++)
            for (int y = 0; y < 10; y++) {
                if (!level_map[x][y][z].solid || !map_cell_faces(x, y, z))
                    continue;
                int t = level_map[x][y][z].texture;
                int k = 0;
                while (k < texture_count && textures[k] != t)
                    k++;
                if (k == texture_count)
                    textures[texture_count++] = t;
            }
    static const int quad_order[4] = {0, 1, 3, 2};
    for (int k = 0; k < texture_count; k++) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textures[k]));
        glBegin(GL_QUADS);
        for (int z = 9; z >= 0; z--)
            for (int x = 0; x < 10; x++)
                for (int y = 0; y < 10; y++) {
                    const MAP_CELL &cell = level_map[x][y][z];
                    if (!cell.solid || cell.texture != textures[k])
                        continue;
                    int mask = map_cell_faces(x, y, z);
                    for (int i = 0; i < 6; i++) {
                        if (!(mask & (1 << i)))
                            continue;
                        const FACE &f = faces[i];
                        glNormal3fv(f.normal);
                        for (int c : quad_order) {
                            glTexCoord2fv(face_tex[c]);
                            glVertex3f(x + f.v[c][0], y + f.v[c][1], z + f.v[c][2]);
                        }
                    }
                }
        glEnd();
    }
}

void draw_map_cell(const MAP_CELL *cell, int x, int y, int z)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(cell->texture));
    int mask = map_cell_faces(x, y, z);
    for (int i = 0; i < 6; i++) {
        const FACE &f = faces[i];
        if (!(mask & (1 << i)))
            continue;
        glBegin(GL_TRIANGLE_STRIP);
        glNormal3fv(f.normal);
        for (int k = 0; k < 4; k++) {
            glTexCoord2fv(face_tex[k]);
            glVertex3fv(f.v[k]);
        }
        glEnd();
    }
}

void translate_world()
{
    glTranslatef(WORLD_OFFSET, WORLD_OFFSET, WORLD_OFFSET);
}

void untranslate_world()
{
    glTranslatef(-WORLD_OFFSET, -WORLD_OFFSET, -WORLD_OFFSET);
}
