// The editor's frame: camera, the level as it stands, the block cursor with its guides, tile preview.
#include <allegro.h>
#include <alleggl.h>
#include <initializer_list>

#include "editor/editor.h"
#include "editor/panels.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_notice_draw.h"
#include "play/screenshot.h"
#include "world/assets.h"
#include "world/draw/camera_draw.h"
#include "world/draw/enemies_draw.h"
#include "world/draw/goodies_draw.h"
#include "world/draw/level_draw.h"
#include "world/draw/skybox_draw.h"
#include "world/draw/player_draw.h"
#include "world/level.h"
#include "world/tile_map.h"

// One cube face: outward normal and its four strip vertices.
struct CURSOR_FACE {
    float normal[3];
    float v[4][3];
};

// The cube spans 0 to 1 on each axis, so moving it to the cursor's coordinates fills exactly one
// map cell. Each face lists its corners in strip order, counter-clockwise seen from outside: on
// top, (1,1,1), (0,1,1), (1,0,1) turn about +z, which agrees with the normal. Swapping two corners
// would turn a face inside out or twist its strip.
static const CURSOR_FACE cursor_faces[6] = {
    {{0, 0, 1}, {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1}}},     // top
    {{0, 0, -1}, {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}}},    // bottom
    {{0, 1, 0}, {{1, 1, 0}, {0, 1, 0}, {1, 1, 1}, {0, 1, 1}}},     // y = 1
    {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}},    // y = 0
    {{1, 0, 0}, {{1, 1, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 1}}},     // x = 1
    {{-1, 0, 0}, {{0, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},    // x = 0
};
// Paired by index with the four corners of each face, so a face with its corners reordered also
// gets its picture turned.
static const float strip_tex[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};

// The twelve edges of the map's bounding box, 10 units a side.
static const float bound_edges[12][2][3] = {
    {{0, 0, 0}, {10, 0, 0}},   {{0, 10, 0}, {10, 10, 0}},
    {{0, 0, 10}, {10, 0, 10}}, {{0, 10, 10}, {10, 10, 10}},
    {{0, 0, 0}, {0, 10, 0}},   {{10, 0, 0}, {10, 10, 0}},
    {{0, 0, 10}, {0, 10, 10}}, {{10, 0, 10}, {10, 10, 10}},
    {{0, 0, 0}, {0, 0, 10}},   {{10, 0, 0}, {10, 0, 10}},
    {{0, 10, 0}, {0, 10, 10}}, {{10, 10, 0}, {10, 10, 10}},
};

// Draws over what is already in the frame, so it has to come after the level. It sets the states
// it needs by hand and ends with depth writes and lighting on, blending off and no texture bound,
// whatever they were before; the modelview is left at the map's origin.
void draw_editor_cursor(const EDITOR_CURSOR *cursor)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    translate_world();
    glTranslatef(cursor->x, cursor->y, cursor->z);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    // Without depth writes the see-through faces cannot hide each other or the lines drawn after
    // them.
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, cursor_tex);
    for (const CURSOR_FACE &f : cursor_faces) {
        glBegin(GL_TRIANGLE_STRIP);
        glNormal3fv(f.normal);
        for (int i = 0; i < 4; i++) {
            glTexCoord2fv(strip_tex[i]);
            glVertex3fv(f.v[i]);
        }
        glEnd();
    }

    // Drops the move to the cursor: the box and the guides below are given in map coordinates.
    glLoadIdentity();
    translate_world();
    // The lines carry no texture coordinates, so with the cursor's picture still bound they would
    // be tinted by a single texel of it.
    glBindTexture(GL_TEXTURE_2D, 0);
    // Covers line width and smoothing only; blending, lighting and the depth mask are outside this
    // group and are set back by hand at the end.
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(5.0f);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_LINES);
    for (const auto &edge : bound_edges) {
        glVertex3fv(edge[0]);
        glVertex3fv(edge[1]);
    }
    glEnd();

    glLoadIdentity();
    translate_world();
    // The guides cross in the middle of the cell, one along each axis. With the cursor at (2, 3,
    // 4) the red one runs from (0, 3.5, 4.5) to (10, 3.5, 4.5).
    const float x = cursor->x + 0.5f, y = cursor->y + 0.5f, z = cursor->z + 0.5f;
    glBegin(GL_LINES);
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    glVertex3f(0.0f, y, z);
    glVertex3f(10.0f, y, z);
    glColor4f(0.0f, 1.0f, 0.0f, 0.5f);
    glVertex3f(x, 0.0f, z);
    glVertex3f(x, 10.0f, z);
    glColor4f(0.0f, 0.0f, 1.0f, 0.5f);
    glVertex3f(x, y, 0.0f);
    glVertex3f(x, y, 10.0f);
    glEnd();

    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glPopAttrib();
}

// A red frame around each fruit the player cannot reach, seen through the blocks in front.
static void draw_unreachable_marks()
{
    if (unreachable_count == 0)
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    translate_world();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(3.0f);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    // Half the side of the frame. An edge coordinate is 0 or 10, so v / 5 - 1 gives -1 or +1: a
    // fruit at x 7.5 is framed from 7.1 to 7.9.
    const float r = 0.4f;
    for (int i = 0; i < unreachable_count; i++) {
        const float *at = unreachable_at[i];
        glBegin(GL_LINES);
        for (const auto &edge : bound_edges) {
            // The map's box, 10 a side, scaled down to one around the fruit.
            for (const float *v : {edge[0], edge[1]})
                glVertex3f(at[0] + (v[0] / 5.0f - 1.0f) * r, at[1] + (v[1] / 5.0f - 1.0f) * r,
                           at[2] + (v[2] / 5.0f - 1.0f) * r);
        }
        glEnd();
    }
    glPopAttrib();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

// The bottom line: the level check's answer and the last note.
static void draw_status()
{
    const int h = SCREEN_H;
    // On a dark band, so the colours read over any sky or block.
    const bool noted = editor_note_steps > 0 && editor_note[0];
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
    // The band grows upwards for a note: 46 pixels high with one, 24 without, while the answer's
    // line keeps its place.
    lum_draw_rect(115, h - (noted ? 56 : 34), 480, h - 10);
    lum_font_blend();
    if (noted) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        lum_font_print(normal_font, 120, h - 52, 0, "%s", editor_note);
    }
    // Has to be asked first: a level without fruit has nothing unreachable either and would read
    // as all reachable.
    if (fruit_total == 0) {
        glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
        lum_font_print(normal_font, 120, h - 30, 0, "%s", "NO FRUIT YET");
    } else if (unreachable_count == 0) {
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        lum_font_print(normal_font, 120, h - 30, 0, "%s", "ALL FRUIT REACHABLE");
    } else {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        lum_font_print(normal_font, 120, h - 30, 0, "%d FRUIT UNREACHABLE", unreachable_count);
    }
    // The FPS line after this sets no colour of its own and is printed in this white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// The question the editor waits on, over the level.
static void draw_prompt()
{
    // Any value other than PROMPT_SAVE_CHANGES gets the restore wording, so a new kind of prompt
    // needs its own case here, and the caller must not come with PROMPT_NONE.
    const int w2 = SCREEN_W / 2, h2 = SCREEN_H / 2;
    const char *question = editor_prompt == PROMPT_SAVE_CHANGES ? "SAVE CHANGES?"
                                                                : "RESTORE UNSAVED LEVEL?";
    const char *answers = editor_prompt == PROMPT_SAVE_CHANGES ? "Y YES  N NO  ESC CANCEL"
                                                               : "Y YES  N NO";
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
    lum_draw_rect(w2 - 170, h2 - 50, w2 + 170, h2 + 50);
    lum_font_blend();
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    lum_font_print_scaled(normal_font, w2 - 150, h2 - 40, 0, 1.0f, 2.0f, "%s", question);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lum_font_print(normal_font, w2 - 150, h2 + 15, 0, "%s", answers);
}

void start_editor_lights()
{
    setup_level_lights();
    // Has OpenGL bring normals back to unit length after the modelview, so that a scaled model is
    // not lit too bright or too dark.
    glEnable(GL_NORMALIZE);
}

void draw_editor_frame()
{
    const int h = SCREEN_H;

    glClear(GL_DEPTH_BUFFER_BIT);
    ready_skybox(current_skybox); // the first time the editor shows it

    // The view lives in the projection; the free view travels with the cursor and never turns
    // with the player.
    set_camera_projection(editor_cursor.x, editor_cursor.y, editor_cursor.z, false);
    apply_light_colors();

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    translate_world();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    draw_map();
    draw_enemies();
    draw_player(&player);
    draw_goodies();
    // The cursor is blended over the finished level. The marks follow it with the depth test off,
    // so nothing of the level can cover them.
    draw_editor_cursor(&editor_cursor);
    draw_unreachable_marks();

    // With no tiles loaded there is no entry for selected_tile to pick.
    if (tile_count > 0) {
        glBindTexture(GL_TEXTURE_2D, tiles[selected_tile]);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
        lum_draw_textured_rect(5, h - 110, 105, h - 5);
    }

    glLoadIdentity();
    lum_font_blend();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The selection counts from 0 and the display from 1: the first of three tiles reads 1/3.
    lum_font_print(normal_font, 10, h - 32, 0, "%d/%d", selected_tile + 1, tile_count);

    draw_status();
    if (show_fps)
        lum_font_print(console_font, 2, 2, 0, "FPS: %03d", fps_value.load());

    // From here the order of drawing is the order of stacking: an open question lies over the help
    // text, and the console over everything.
    if (light_panel_open)
        draw_light_panel();
    if (help_visible)
        draw_help_overlay();
    if (editor_prompt != PROMPT_NONE)
        draw_prompt();
    glLoadIdentity();
    lum_draw_notice(normal_font, SCREEN_W, 0, false);

    if (console)
        console->draw();
    present_frame();
    count_frame();
}
