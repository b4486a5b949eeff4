// The camera projection of the level run, the editor and the drawing tests, and billboards.
#include "world/draw/camera_draw.h"

#include <cmath>
#include <GL/gl.h>
#include <GL/glu.h>

#include "world/draw/level_draw.h"
#include "world/draw/skybox_draw.h"
#include "world/draw/view_cull.h"
#include "lumenta/game_state.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/motion.h"

namespace {

// The chase view's skybox as set_camera_projection left it for later: both matrices as they
// were where it would have been drawn. Only the chase view waits: its camera stays within a few
// units of the player, so every block is far nearer than the skybox's walls and none of them is
// hidden by the sky (a free camera may travel far enough out for that).
struct WAITING_SKY {
    const SKYBOX *skybox;
    GLfloat projection[16];
    GLfloat modelview[16];
};

WAITING_SKY waiting_sky{nullptr, {}, {}};

} // namespace

void draw_waiting_sky()
{
    if (!waiting_sky.skybox)
        return;
    const SKYBOX *skybox = waiting_sky.skybox;
    waiting_sky.skybox = nullptr;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(waiting_sky.modelview);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(waiting_sky.projection);
    draw_skybox(skybox); // on the projection matrix, as set_camera_projection draws it
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void set_camera_projection(float x, float y, float z, bool follow, bool sky_later)
{
    const DRAWN_CAMERA camera = drawn_camera();
    waiting_sky.skybox = nullptr;
    if (camera_mode != CAMERA_CHASE && camera_mode != CAMERA_FREE)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(camera_fov, view_aspect, 0.1, 350.0);
    if (camera_mode == CAMERA_CHASE) {
        if (sky_later && current_skybox) {
            waiting_sky.skybox = current_skybox;
            glGetFloatv(GL_PROJECTION_MATRIX, waiting_sky.projection);
            glGetFloatv(GL_MODELVIEW_MATRIX, waiting_sky.modelview);
        } else {
            draw_skybox(current_skybox);
        }
        untranslate_world();
        glTranslatef(camera.x, camera.y, camera.z);
    } else {
        glRotatef(camera.pitch, 1.0f, 0.0f, 0.0f);
        glRotatef(camera.turn, 0.0f, 0.0f, 1.0f);
        draw_skybox(current_skybox);
        glTranslatef(camera.x, camera.y, camera.z);
        if (follow)
            glRotatef(-drawn_player().heading, 0.0f, 0.0f, 1.0f);
        untranslate_world();
        glTranslatef(-x, -y, -z);
    }
    take_view_frustum();
    glMatrixMode(GL_MODELVIEW);
}

void place_billboard(float x, float y, float z)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    translate_world();
    glTranslatef(x, y, z);
    if (camera_mode != CAMERA_CHASE) {
        // Undo the view rotations the frame put into the projection, so quads face the viewer.
        const DRAWN_CAMERA camera = drawn_camera();
        if (camera_follow && !editor_mode)
            glRotatef(drawn_player().heading, 0.0f, 0.0f, 1.0f);
        glRotatef(-camera.turn, 0.0f, 0.0f, 1.0f);
        glRotatef(-camera.pitch, 1.0f, 0.0f, 0.0f);
    }
}

namespace {

// Turns v about an axis (z or x) by degrees, as glRotatef does.
void turn(float v[3], float degrees, bool about_z)
{
    float a = degrees * 3.14159265358979f / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    int i = about_z ? 0 : 1, j = about_z ? 1 : 2;
    float p = v[i], q = v[j];
    v[i] = c * p - s * q;
    v[j] = s * p + c * q;
}

} // namespace

void billboard_axes(float right[3], float up[3])
{
    float *axes[2] = {right, up};
    const DRAWN_CAMERA camera = drawn_camera();
    for (int k = 0; k < 2; k++) {
        float *v = axes[k];
        v[0] = k == 0 ? 1.0f : 0.0f;
        v[1] = k == 1 ? 1.0f : 0.0f;
        v[2] = 0.0f;
        if (camera_mode == CAMERA_CHASE)
            continue;
        // place_billboard's rotations, the last one applied to the quad first.
        turn(v, -camera.pitch, false);
        turn(v, -camera.turn, true);
        if (camera_follow && !editor_mode)
            turn(v, drawn_player().heading, true);
    }
}
