// Model viewer for the artist: loads the nine models through the game's reader, draws them
// with the game's lights and transforms, and saves two views as BMP pictures.
// Usage (in the game directory): view_models <front.bmp> <top.bmp>
#include <allegro.h>
#include <alleggl.h>
#include <GL/glu.h>
#include <cstdio>
#include <vector>

#include "lumenta/lum_model.h"
#include "lumenta/lum_texture.h"

namespace {

// Opens a 900 x 600 OpenGL window, draws nine models from a fixed table in a three by three grid,
// and saves one picture for each of two camera views. The table drives both loading and drawing,
// so the model at an index belongs to the table row at that index. The window has to exist before
// the GL state is set and the models are loaded. Each view clears the frame, places its camera,
// draws the grid and then has the pixels read back from GL into a bitmap.
struct ENTRY {
    const char *file;
    float scale;
    bool standing;   // feet on the floor; goodies float at half height
    bool sphere_map;
};

// The drawing loop in main counts to a literal 9 and places three models per row, so a row added
// here also needs that count and the grid changed.
const ENTRY entries[] = {
    {"models/player.mdl", 0.5f, true, false},   {"models/enemy.mdl", 0.4f, true, false},
    {"models/enemy2.mdl", 0.4f, true, false},   {"models/enemy3.mdl", 0.4f, true, false},
    {"models/apple.mdl", 0.1f, false, false},   {"models/banana.mdl", 0.1f, false, false},
    {"models/donut.mdl", 0.1f, false, false},   {"models/life.mdl", 0.1f, false, false},
    {"models/hourglass.mdl", 0.1f, false, true},
};

void save(const char *file, int w, int h)
{
    std::vector<unsigned char> px(std::size_t(w) * h * 3);
    // GL pads rows to four bytes by default; px has room for exactly w * 3 bytes per row, so a
    // width such as 901 would run past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    BITMAP *b = create_bitmap_ex(24, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // GL counts rows from the bottom and the bitmap from the top, so y = 0 takes GL row h
            // - 1.
            const unsigned char *p = &px[(std::size_t(h - 1 - y) * w + x) * 3];
            putpixel(b, x, y, makecol24(p[0], p[1], p[2]));
        }
    save_bitmap(file, b, nullptr);
    destroy_bitmap(b);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    allegro_init();
    install_allegro_gl();
    allegro_gl_clear_settings();
    allegro_gl_set(AGL_COLOR_DEPTH, 24);
    allegro_gl_set(AGL_Z_DEPTH, 24);
    allegro_gl_set(AGL_DOUBLEBUFFER, 1);
    allegro_gl_set(AGL_WINDOWED, TRUE);
    allegro_gl_set(AGL_REQUIRE, AGL_COLOR_DEPTH | AGL_DOUBLEBUFFER);
    const int W = 900, H = 600;
    if (set_gfx_mode(GFX_OPENGL_WINDOWED, W, H, 0, 0) != 0) {
        std::fprintf(stderr, "no GL window: %s\n", allegro_error);
        return 1;
    }
    allegro_gl_use_mipmapping(TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    std::vector<LUM_MODEL *> models;
    for (const ENTRY &e : entries) {
        LUM_MODEL *m = new LUM_MODEL;
        m->load_model(e.file);
        models.push_back(m);
    }
    const float ambient[4] = {0.5f, 0.5f, 0.5f, 1}, d0[4] = {1, 1, 1, 1}, d1[4] = {1, 1, 0.5f, 1};
    const float p0[4] = {0, 0, 0, 1}, p1[4] = {-10, 0, 10, 1};
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light position by the modelview matrix current at the call. With the
    // identity here, both lights stay fixed relative to the camera in either view.
    glLoadIdentity();
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, d1);
    glLightfv(GL_LIGHT1, GL_POSITION, p1);
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, d0);
    glLightfv(GL_LIGHT0, GL_POSITION, p0);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);

    for (int view = 0; view < 2; view++) {
        glClearColor(0.18f, 0.16f, 0.14f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40, double(W) / H, 0.1, 100);
        // view 0: in front of the models and a little above; view 1: from above like the chase camera
        if (view == 0)
            gluLookAt(1.6, -4.2, 3.4, 1.6, 1.4, 0.2, 0, 0, 1);
        else
            gluLookAt(1.6, 1.0, 7.0, 1.6, 1.4, 0, 0, 1, 0);
        glMatrixMode(GL_MODELVIEW);
        for (int i = 0; i < 9; i++) {
            const ENTRY &e = entries[i];
            // Entry 0 lands at (0, 3), entry 5 at (3.2, 1.5) and entry 8 at (3.2, 0).
            float x = (i % 3) * 1.6f, y = (2 - i / 3) * 1.5f;
            glLoadIdentity();
            glTranslatef(x, y, e.standing ? 0.0f : 0.5f);
            glRotatef(view == 0 ? 25.0f : 20.0f, 0, 0, 1); // heading: 0 faces -y, toward the camera
            // Vertices meet these calls in reverse order: scaled, tipped so the model's y axis
            // points up along z, turned to the heading, then moved.
            glRotatef(90, 1, 0, 0);
            glScalef(e.scale, e.scale, e.scale);
            if (e.sphere_map) {
                glEnable(GL_TEXTURE_GEN_S);
                glEnable(GL_TEXTURE_GEN_T);
            }
            models[i]->draw();
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
        glFinish();
        save(argv[1 + view], W, H);
    }
    for (LUM_MODEL *m : models)
        delete m;
    return 0;
}
