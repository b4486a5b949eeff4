// Skyboxes: loading their six faces from a description file and drawing the cube around the camera.
#include "world/draw/skybox_draw.h"

#include <cstdio>
#include <allegro.h>
#include <GL/gl.h>

#include "world/draw/level_draw.h"
#include "lumenta/game_state.h"
#include "lumenta/config_file.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_texture.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "world/camera.h"
#include "world/level.h"
#include "world/skybox.h"

void load_skybox(SKYBOX *skybox, const char *path)
{
    // A skybox may be read in the middle of a run (an episode reads its own file between
    // levels): the configuration in use is put back afterwards.
    push_config_state();
    char real[LUM_PATH_SIZE];
    char problem[64];
    if (!lum_set_config_file(lum_read_path(path, real, sizeof real), problem, sizeof problem))
        lum_critical("load_skybox:\nSkybox file \"%s\" refused: %s!", path, problem);
    int *faces[6] = {&skybox->front, &skybox->back, &skybox->top,
                     &skybox->bottom, &skybox->left, &skybox->right};
    const char *keys[6] = {"front", "back", "top", "bottom", "left", "right"};
    for (int i = 0; i < 6; i++) {
        const char *file = get_config_string("skybox", keys[i], "");
        GLuint name = smooth_skybox ? lum_load_sb_texture(file) : lum_load_picture(file);
        *faces[i] = static_cast<int>(name);
    }
    pop_config_state();
}

namespace {

char skybox_files[sizeof skyboxes / sizeof skyboxes[0]][256];

} // namespace

void check_skybox_file(const char *path)
{
    char real[LUM_PATH_SIZE];
    lum_read_path(path, real, sizeof real);
    if (!lum_file_exists(real))
        lum_critical("load_skybox:\nSkybox file \"%s\" not found!", path);
    push_config_state();
    char problem[64];
    if (!lum_set_config_file(real, problem, sizeof problem))
        lum_critical("load_skybox:\nSkybox file \"%s\" refused: %s!", path, problem);
    const char *keys[6] = {"front", "back", "top", "bottom", "left", "right"};
    char faces[6][LUM_PATH_SIZE];
    for (int i = 0; i < 6; i++)
        lum_copy(faces[i], get_config_string("skybox", keys[i], ""), sizeof faces[i]);
    pop_config_state();
    // Each face's file is there and whole: its loader's own message names it if not.
    for (int i = 0; i < 6; i++) {
        if (!faces[i][0])
            lum_critical("load_skybox:\nSkybox file \"%s\" names no %s face!", path, keys[i]);
        lum_check_picture_file(faces[i], false);
    }
}

void note_skybox_file(int index, const char *path)
{
    const int count = static_cast<int>(sizeof skyboxes / sizeof skyboxes[0]);
    if (index < 0 || index >= count || !path)
        return;
    if (path[0])
        check_skybox_file(path);
    std::snprintf(skybox_files[index], sizeof skybox_files[index], "%s", path);
}

void ready_skybox(SKYBOX *skybox)
{
    const int count = static_cast<int>(sizeof skyboxes / sizeof skyboxes[0]);
    if (!skybox || skybox < skyboxes || skybox >= skyboxes + count || skybox->front != 0)
        return;
    const char *path = skybox_files[skybox - skyboxes];
    if (!path[0])
        return;
    // The faces of the skyboxes shown before stay: once loaded, a texture is kept until the
    // game ends, so nothing that still names one can draw a deleted texture.
    load_skybox(skybox, path);
}

namespace {

struct SKY_FACE {
    int SKYBOX::*texture;
    float v[4][3];
};

// Drawing order front, back, top, bottom, right, left, in the frame rotated 90 degrees about x.
const SKY_FACE sky_faces[6] = {
    {&SKYBOX::front, {{100, 100, 100}, {-100, 100, 100}, {100, -100, 100}, {-100, -100, 100}}},
    {&SKYBOX::back, {{-100, 100, -100}, {100, 100, -100}, {-100, -100, -100}, {100, -100, -100}}},
    {&SKYBOX::top, {{-100, 100, -100}, {-100, 100, 100}, {100, 100, -100}, {100, 100, 100}}},
    {&SKYBOX::bottom, {{-100, -100, 100}, {-100, -100, -100}, {100, -100, 100}, {100, -100, -100}}},
    {&SKYBOX::right, {{100, 100, -100}, {100, 100, 100}, {100, -100, -100}, {100, -100, 100}}},
    {&SKYBOX::left, {{-100, 100, 100}, {-100, 100, -100}, {-100, -100, 100}, {-100, -100, -100}}},
};

const float sky_tex[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};

} // namespace

void draw_skybox(const SKYBOX *skybox)
{
    if (!skybox)
        return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    untranslate_world();
    if (camera_mode != CAMERA_CHASE && camera_follow && !editor_mode)
        glRotatef(-player.heading, 0, 0, 1);
    glRotatef(90, 1, 0, 0);
    for (const SKY_FACE &face : sky_faces) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(skybox->*face.texture));
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i < 4; i++) {
            glTexCoord2fv(sky_tex[i]);
            glVertex3fv(face.v[i]);
        }
        glEnd();
    }
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}
