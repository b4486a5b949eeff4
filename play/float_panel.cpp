// The four floating panels and their corner motion and drawing.
#include <allegro.h>
#include <alleggl.h>
#include "play/float_panel.h"
#include "lumenta/lum_math.h"

// Keeps four angles and four corner offsets per panel between calls: the update advances them, and
// drawing only reads them, adding the offsets to whatever rectangle the caller passes. Colour and
// blending are the caller's to set before drawing.
FLOAT_PANEL float_panels[FLOAT_PANEL_COUNT];

void update_float_panel(FLOAT_PANEL *panel, float s0, float s1, float s2, float s3, float radius)
{
    const float speeds[4] = {s0, s1, s2, s3};
    for (int k = 0; k < 4; k++) {
        // The angle advances first, so the offset below uses this step's angle.
        panel->angles[k] = lum_angle_add(panel->angles[k], speeds[k]);
        lum_move_along(radius, panel->angles[k], &panel->corners[k][0], &panel->corners[k][1]);
        panel->corners[k][2] = 0.0f;
    }
}

void draw_float_panel(const FLOAT_PANEL *panel, unsigned int texture, int x1, int y1, int x2, int y2)
{
    draw_float_backdrop(panel, texture, x1, y1, x2, y2, 0);
}

void draw_float_backdrop(const FLOAT_PANEL *panel, unsigned int texture, int x1, int y1, int x2,
                         int y2, int margin)
{
    // The picture keeps its place; the quad and its texture reach `margin` further out, where
    // the clamped edge texels fill in.
    const float (*c)[3] = panel->corners;
    // Taken from the rectangle before it grows: margin 16 on a width of 640 gives 0.025, so u runs
    // from -0.025 at x -16 to 1.025 at 656 and still meets 0 and 1 at the old edges. An empty
    // width gives 0 instead of dividing by zero.
    const float mu = x2 > x1 ? static_cast<float>(margin) / (x2 - x1) : 0.0f;
    const float mv = y2 > y1 ? static_cast<float>(margin) / (y2 - y1) : 0.0f;
    x1 -= margin;
    y1 -= margin;
    x2 += margin;
    y2 += margin;
    allegro_gl_set_projection();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);

    // The strip zigzags right, left, right, left, while corners run round the rectangle, hence the
    // index order 1, 0, 2, 3.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(1.0f + mu, 1.0f + mv);
    glVertex2f(x2 + c[1][0], y1 + c[1][1]);
    glTexCoord2f(-mu, 1.0f + mv);
    glVertex2f(x1 + c[0][0], y1 + c[0][1]);
    glTexCoord2f(1.0f + mu, -mv);
    glVertex2f(x2 + c[2][0], y2 + c[2][1]);
    glTexCoord2f(-mu, -mv);
    glVertex2f(x1 + c[3][0], y2 + c[3][1]);
    glEnd();

    allegro_gl_unset_projection();
    // Switched on whatever their state before the call; texturing stays on with this texture
    // bound.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}
