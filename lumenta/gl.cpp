// Renderer start state and the listing of the OpenGL extensions.
#include "lumenta/lum_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstring>
#include <new>

#include "lumenta/lum_console.h"

// Sets the fixed-function OpenGL state for depth-tested, textured drawing and prints the driver's
// extension names to the console. Both jobs need a current context. The stored screen size is
// shared with the font projection, and the listing hands the driver's string to a splitter that
// prints one numbered line per name.
int lum_gl_screen_w = 640;
int lum_gl_screen_h = 480;

void lum_init_gl(int width, int height)
{
    lum_gl_screen_w = width;
    lum_gl_screen_h = height;

    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glViewport(0, 0, width, height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height would divide by zero, so it falls back to a square view; 640 x 480 gives about
    // 1.33.
    double aspect = height != 0 ? static_cast<double>(width) / static_cast<double>(height) : 1.0;
    gluPerspective(60.0, aspect, 0.1, 250.0);

    glPolygonMode(GL_FRONT, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void lum_print_extension_list(const char *extensions)
{
    if (!extensions)
        return;
    int number = 0;
    const char *p = extensions;
    char name[LUM_LINE_SIZE];
    while (*p) {
        while (*p == ' ')
            p++;
        // Trailing spaces end here, so no empty name is numbered.
        if (!*p)
            break;
        std::size_t n = 0;
        while (p[n] && p[n] != ' ')
            n++;
        // A name over 1023 characters is cut to leave room for the terminator; p still moves by
        // the full n, so its tail is not listed as another name.
        std::size_t kept = n < sizeof name - 1 ? n : sizeof name - 1;
        std::memcpy(name, p, kept);
        name[kept] = '\0';
        lum_print("%02d: %s", ++number, name);
        p += n;
    }
}

void lum_list_extensions()
{
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    lum_print("%s", "");
    lum_print("%s OpenGL extensions:", renderer ? renderer : "");
    lum_print("%s", "");
    lum_print_extension_list(extensions ? extensions : "");
    lum_print("%s", "");
}
