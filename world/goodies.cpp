// Goodies: fruit and power-ups, their ring table, collecting, finishing a level and drawing.
#include "goodies.h"

#include <cstdio>
#include <cstdlib>
#include <allegro.h>
#include <GL/gl.h>

#include "effects.h"
#include "player.h"
#include "sound.h"
#include "tile_map.h"
#include "../lumenta/lum_math.h"
#include "../play/frame.h"
#include "../play/records.h"
#include "../shell/assets.h"

static int next_goodie = 0;

Model *goodie_model(int kind)
{
    switch (kind) {
    case 0: return apple_model;
    case 1: return banana_model;
    case 2: return donut_model;
    case 3: return life_model;
    case 5: return hourglass_model;
    default: return nullptr;
    }
}

static bool is_fruit(int kind)
{
    return kind >= 0 && kind <= 2;
}

void clear_goodies()
{
    next_goodie = 0;
    fruit_left = 0;
    for (GOODIE &g : goodies)
        g = GOODIE{};
}

void add_goodie(int kind, float x, float y, float z)
{
    GOODIE &g = goodies[next_goodie];
    g.x = x;
    g.y = y;
    g.z = z;
    g.kind = kind;
    g.angle = static_cast<float>(std::rand() % 360);
    g.alive = 1;
    g.model = goodie_model(kind);
    if (is_fruit(kind))
        fruit_left++;
    if (free_play && !editor_mode && kind == 3) {
        g.alive = 0; // extra lives are left out of free play
    } else {
        next_goodie++;
        if (next_goodie > MAX_GOODIES - 2)
            next_goodie = 0;
    }
    if (fruit_left > 30)
        fruit_left = 30;
}

void spin_goodies()
{
    for (GOODIE &g : goodies)
        if (g.alive)
            g.angle = lum_angle_add(g.angle, -1.0f);
}

// The last fruit is taken: the level is done, its skip marker written and the time offered.
static void finish_level()
{
    level_finished = true;
    play_sound(9, 1000);

    char marker[300];
    int n = std::snprintf(marker, sizeof marker, "skip_data/%s.skip",
                          get_filename(current_level_path));
    if (n > 0 && n < static_cast<int>(sizeof marker)) {
        // Only the marker's existence matters; a missing directory just means no marker.
        if (FILE *f = std::fopen(marker, "wt")) {
            std::fputc('!', f);
            std::fclose(f);
        }
    }
    offer_record();
}

void collect_goodies()
{
    if (!player.alive)
        return;
    for (GOODIE &g : goodies) {
        if (!g.alive)
            continue;
        if (!(lum_distance_3d_sq(g.x, g.y, g.z, player.x, player.y, player.z) < 0.36f))
            continue;
        g.alive = 0;
        switch (g.kind) {
        case 4:
            player.longjump = LONGJUMP_CHARGE;
            g.alive = 1; // a pad is never used up
            break;
        case 3:
            if (player.lives < 5)
                player.lives += 1;
            else
                g.alive = 1; // waits until a life is missing
            break;
        case 5:
            hourglass_timer = 350;
            break;
        default:
            if (is_fruit(g.kind)) {
                fruit_left -= 1;
                if (fruit_left == 0)
                    finish_level();
            }
            break;
        }
        if (!g.alive)
            add_explosion(g.x, g.y, g.z, 0.3f, 2.0f, 0.0f, 1.0f, 0.0f);
    }
}

static GLuint goodie_list(int kind)
{
    switch (kind) {
    case 0: return apple_list;
    case 1: return banana_list;
    case 2: return donut_list;
    case 3: return life_list;
    case 5: return hourglass_list;
    default: return 0;
    }
}

static void draw_goodie(const GOODIE &g)
{
    if (g.kind != 4) {
        glLoadIdentity();
        translate_world();
        glTranslatef(g.x, g.y, g.z);
        glRotatef(g.angle, 0, 0, 1);
        glRotatef(90, 1, 0, 0);
        glPushMatrix();
        glScalef(0.1f, 0.1f, 0.1f);
        if (g.kind == 5) {
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        }
        GLuint list = goodie_list(g.kind);
        if (list)
            glCallList(list);
        if (g.kind == 5) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
        glPopMatrix();

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, goodies_flare_tex);
        glColor4f(0, 1, 0, 1);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        place_billboard(g.x, g.y, g.z);
        glRotatef(2 * g.angle, 0, 0, 1);
        draw_quad(0.5f);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, longjump_flare_tex);
        glColor4f(0.2f, 0.5f, 1.0f, 1.0f);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        place_billboard(g.x, g.y, g.z);
        glRotatef(-g.angle, 0, 0, 1);
        draw_quad(0.6f);
        place_billboard(g.x, g.y, g.z);
        glRotatef(g.angle, 1, 0.5f, 0);
        draw_quad(0.6f);
        place_billboard(g.x, g.y, g.z);
        glRotatef(g.angle, 0, 0, 1);
        draw_quad(0.6f);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void draw_goodies()
{
    for (const GOODIE &g : goodies)
        if (g.alive)
            draw_goodie(g);
}
