// Contact sheet page of the nine models, drawn from their display lists as the game draws them.
#include <allegro.h>
#include <alleggl.h>
#include <GL/glu.h>
#include "tools/contact_sheet/sheet.h"
#include "world/assets.h"
#include "world/draw/assets_load.h"
#include "menus/menu_assets.h"

namespace {

struct MODEL_CELL {
    const char *name;
    const GLuint *list;
    float scale;      // the game's drawing scale for this model
    bool sphere_map;  // the hourglass is drawn with generated texture coordinates
    float lift;       // goodies float half a block above the floor
};

void draw_models()
{
    static bool loaded = false;
    if (!loaded) {
        load_models();
        loaded = true;
    }
    const MODEL_CELL cells[] = {
        {"player", &player_list, 0.5f, false, 0.0f},
        {"enemy (walker)", &enemy_lists[0], 0.4f, false, 0.0f},
        {"enemy2 (poison)", &enemy_lists[1], 0.4f, false, 0.0f},
        {"enemy3 (hopper)", &enemy_lists[2], 0.4f, false, 0.0f},
        {"apple", &apple_list, 0.1f, false, 0.5f},
        {"banana", &banana_list, 0.1f, false, 0.5f},
        {"donut", &donut_list, 0.1f, false, 0.5f},
        {"life", &life_list, 0.1f, false, 0.5f},
        {"hourglass", &hourglass_list, 0.1f, true, 0.5f},
    };
    const int cw = SHEET_W / 3, ch = SHEET_H / 3;
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1}, diffuse[] = {1, 1, 1, 1};
    const GLfloat position[] = {-3, -4, 6, 1};
    for (int i = 0; i < 9; i++) {
        const MODEL_CELL &c = cells[i];
        int col = i % 3, row = i / 3;
        glViewport(col * cw, SHEET_H - (row + 1) * ch, cw, ch);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, static_cast<double>(cw) / ch, 0.1, 100.0);
        // Looking at the model from the front (-y) and a little above, z up, as in a level.
        gluLookAt(0.9, -1.9, 1.3, 0, 0, 0.45, 0, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        // Heading 0 faces -y, towards the viewer.
        glTranslatef(0, 0, c.lift);
        glRotatef(90, 1, 0, 0);
        glScalef(c.scale, c.scale, c.scale);
        if (c.sphere_map) {
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        }
        glCallList(*c.list);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_LIGHTING);
    }
    glViewport(0, 0, SHEET_W, SHEET_H);
    for (int i = 0; i < 9; i++)
        sheet_label((i % 3) * cw + 10, (i / 3) * ch + 8, 1.0f, cells[i].name);
}

int registered = add_sheet_page({"5 models", draw_models});

} // namespace
