// Contact-sheet pages of the pictures: tiles and sprites, menu pictures and fonts, the full-screen
// pictures and banners, and views into each skybox.
#include <allegro.h>
#include <alleggl.h>
#include <GL/glu.h>

#include <cstdio>

#include "lumenta/lum_font.h"
#include "lumenta/lum_texture.h"
#include "play/play_level.h"
#include "world/assets.h"
#include "world/level.h"
#include "world/skybox.h"
#include "world/draw/skybox_draw.h"
#include "menus/menu_assets.h"
#include "tools/contact_sheet/sheet.h"

namespace {

// Puts the game's loaded textures, fonts and skyboxes on four sheet pages through the shared sheet
// helpers and the lum drawing calls. Each page function lays out its pictures by integer
// arithmetic on the 1280 by 960 sheet and sets the blending and colour it depends on. Textures and
// skyboxes come from globals, so these must be filled before a page draws. The pages are
// registered during static initialisation, and the digit at the front of each name decides where a
// page lands in the stack.
void tiles_and_sprites()
{
    char text[64];
    // The 48 block faces, 12 to a row, numbered as their files.
    for (int i = 0; i < tile_count; i++) {
        // Cell 13 has column 1 and row 1, so it lands at x 114, y 126. The last column ends at
        // 1270, inside the 1280 sheet, and four rows with their labels end above the sprite row at
        // 490.
        int x = 8 + (i % 12) * 106, y = 8 + (i / 12) * 118;
        sheet_picture(static_cast<GLuint>(tiles[i]), x, y, x + 96, y + 96, false);
        std::snprintf(text, sizeof text, "%d", i + 1);
        sheet_label(x, y + 98, 0.8f, text);
    }
    // Additive sprites on black, tinted as the game draws them.
    struct SPRITE {
        GLuint *tex;
        const char *name;
        float r, g, b;
        // Chooses both the backdrop and the flag that is handed on to sheet_picture.
        bool additive;
    } sprites[] = {
        {&longjump_flare_tex, "long jump", 0.2f, 0.5f, 1.0f, true},
        {&particle_tex, "spark", 1, 0.3f, 0.2f, true},
        {&longjump_particle_tex, "jump trail", 0.2f, 0.5f, 1.0f, true},
        {&goodies_flare_tex, "goodie", 0, 1, 0, true},
        {&explosion_tex, "explosion", 1, 1, 1, true},
        {&shockwave_tex, "shock wave", 1, 1, 1, true},
        {&explosion_parts_tex, "fragments", 1, 1, 1, true},
        {&shadow_tex, "shadow", 1, 1, 1, false},
        {&poison_tex, "poison", 1, 1, 1, false},
        {&poison_gas_tex, "gas", 1, 1, 1, false},
        {&cursor_tex, "cursor", 1, 1, 1, false},
        {&fruits_tex, "fruit", 1, 1, 1, false},
        {&lifes_tex, "life", 1, 1, 1, false},
        {&hourglass_tex, "hourglass", 1, 1, 1, false},
    };
    int i = 0;
    for (const SPRITE &s : sprites) {
        // Fourteen sprites 90 apart end at 1262; a fifteenth would run past the right edge of the
        // sheet.
        int x = 8 + i * 90, y = 490;
        if (s.additive) {
            // Added light shows its true colour only over black, since a brighter backdrop would
            // be summed into it.
            glColor4f(0, 0, 0, 1);
            lum_draw_rect(x, y, x + 84, y + 84);
        } else {
            sheet_checker(x, y, x + 84, y + 84);
        }
        sheet_picture(*s.tex, x, y, x + 84, y + 84, s.additive, s.r, s.g, s.b);
        sheet_label(x, y + 88, 0.6f, s.name);
        i++;
    }
    // The HUD bar as the level run lays it out: fruit icon, the hourglass, five overlapping lives.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0.5f, 0, 0.5f);
    lum_draw_rect(0, SHEET_H - 75, SHEET_W, SHEET_H);
    sheet_picture(fruits_tex, 5, SHEET_H - 70, 80, SHEET_H - 5, false);
    // The hourglass is centred between 146 and 505 (half the sheet less 135). The halves are cut
    // to whole pixels: 651 / 2 gives 325, so the picture spans 315 to 335.
    int hx = (146 + SHEET_W / 2 - 135) / 2;
    sheet_picture(hourglass_tex, hx - 10, SHEET_H - 70, hx + 10, SHEET_H - 40, false);
    // Each life is 85 wide but only 20 further left than the one before, so later ones cover the
    // left part of earlier ones. The first starts at 1190 and the last at 1110.
    for (int k = 0; k < 5; k++)
        sheet_picture(lifes_tex, SHEET_W - 90 - 20 * k, SHEET_H - 70, SHEET_W - 5 - 20 * k, SHEET_H - 5, false);
}

void menus_and_fonts()
{
    // An earlier page may have left blending on; the logo has to cover the whole page as it is.
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, logo_tex);
    lum_draw_textured_rect(0, 0, SHEET_W, SHEET_H);
    GLuint items[] = {menu_start_game_tex, menu_single_level_tex, menu_create_levels_tex, menu_exit_game_tex,
                      menu_episode_1_tex, menu_episode_2_tex, menu_external_episodes_tex, menu_cancel_tex,
                      menu_ok_tex, menu_new_level_tex, menu_save_level_tex, menu_load_level_tex,
                      menu_back_tex, menu_exit_editor_tex};
    // The bound must match the number of entries in items. The first column is drawn at full
    // strength and the other three at 0.4, so both strengths can be seen.
    for (int i = 0; i < 14; i++) {
        int x = 40 + (i % 4) * 300, y = 150 + (i / 4) * 80;
        sheet_picture(items[i], x, y, x + 256, y + 64, false, 1, 1, 1, i % 4 == 0 ? 1.0f : 0.4f);
    }
    // Check boxes with the free-play label as the play menu places it, pointer, scroll buttons.
    sheet_picture(menu_checkbox_off_tex, 60, 500, 92, 532, false);
    // The label is 64 high and the box 32, yet both are centred on y 516.
    sheet_picture(menu_free_play_tex, 96, 484, 226, 548, false, 1, 1, 1, 0.5f);
    sheet_picture(menu_checkbox_on_tex, 260, 500, 292, 532, false);
    sheet_picture(menu_free_play_tex, 296, 484, 426, 548, false, 1, 1, 1, 0.5f);
    sheet_picture(menu_scroller_tex, 480, 500, 512, 532, false);
    sheet_picture(menu_scroller_tex, 480, 564, 512, 532, false); // the down button: upside down
    sheet_picture(menu_cursor_tex, 560, 500, 624, 564, false);
    // Both fonts, both character sets, at the sizes the game prints them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, 0.6f);
    // At alpha 0.6 the black panel darkens the logo enough to read the text while the picture
    // still shows through.
    lum_draw_rect(20, 600, SHEET_W - 20, SHEET_H - 20);
    static lum_font console_font_sheet;
    static bool built = false;
    // The font is built on the first draw and kept, so drawing the page again does not load its
    // picture again.
    if (!built) {
        lum_build_font(&console_font_sheet, lum_load_texture("fonts/console_font.bmp"), 16);
        built = true;
    }
    const char *sample = "The quick brown fox jumps over the lazy dog. 0123456789 !?%&()[]{}<>+-*/=_";
    lum_font_blend();
    glColor4f(1, 1, 1, 1);
    // The sample holds a percent sign, so it goes in as an argument and not as the format itself.
    lum_font_print(&console_font_sheet, 30, 610, 0, "console 0: %s", sample);
    glColor4f(1, 1, 0, 1);
    lum_font_print(&console_font_sheet, 30, 630, 1, "console 1: %s", sample);
    glColor4f(1, 1, 1, 1);
    sheet_label(30, 660, 1, "normal 0: THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG. 12:34 ABC");
    sheet_label(30, 690, 2, "00:42  12:07 ABC  05");
    sheet_label(30, 760, 1, "PRESS ENTER WHEN READY...");
    sheet_label(30, 790, 2, "YOU'VE MADE A RECORD!");
}

void screens_and_banners()
{
    // Six 4:3 panels of 420 x 315, as a 640 x 480 screen shows each picture.
    struct PANEL {
        GLuint *tex;
        const char *name;
        // In the code below, mode 1 has the first block face as its backdrop, mode 2 has black,
        // and modes 0 and 3 have the logo.
        int mode; // 0 full screen, 1 banner over the logo at 0.7, 2 inset by 50 over black, 3 inset over logo
        bool inset;
    } panels[] = {
        {&logo_tex, "logo", 0, false},        {&credits_tex, "credits", 2, true},
        {&episode_finished_tex, "episode", 3, true}, {&gameover_tex, "game over", 1, false},
        {&level_finished_tex, "level finished", 1, false}, {&get_ready_tex, "get ready", 1, true},
    };
    for (int i = 0; i < 6; i++) {
        int x = 10 + (i % 3) * 425, y = 10 + (i / 3) * 470, w = 420, h = 315;
        // The 50 pixel margin of a 640 x 480 screen shrinks with the panel: 50 * 420 / 640 and 50
        // * 315 / 480 both give 32. Multiplying first keeps the integer division from losing the
        // value.
        int m = 50 * w / 640, n = 50 * h / 480;
        const PANEL &p = panels[i];
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        if (p.mode == 2) {
            glColor4f(0, 0, 0, 1);
            lum_draw_rect(x, y, x + w, y + h);
        } else {
            glBindTexture(GL_TEXTURE_2D, p.mode == 1 ? static_cast<GLuint>(tiles[0]) : logo_tex);
            lum_draw_textured_rect(x, y, x + w, y + h);
        }
        // Mode 0 ignores inset. Inset pictures are opaque except in mode 1, and the last branch is
        // left with the mode 1 pictures that fill their panel.
        if (p.mode == 0)
            sheet_picture(*p.tex, x, y, x + w, y + h, false);
        else if (p.inset)
            sheet_picture(*p.tex, x + m, y + n, x + w - m, y + h - n, false, 1, 1, 1, p.mode == 1 ? 0.7f : 1);
        else
            sheet_picture(*p.tex, x, y, x + w, y + h, false, 1, 1, 1, 0.7f);
        sheet_label(x, y + h + 4, 1, p.name);
    }
}

void skybox_views()
{
    // Five views of each skybox through the game's draw_skybox: ahead (the front face), a
    // corner above, a corner below, straight up and straight down (pitch 270 is level, 180 up).
    struct VIEW {
        float pitch, turn;
        const char *name;
    } views[] = {{270, 180, "ahead"}, {225, 225, "up, corner"}, {315, 135, "down, corner"},
                 {180, 0, "straight up"}, {0, 0, "straight down"}};
    // Both are globals of the game, set before the first draw_skybox call and left at these values
    // when the page is done.
    camera_mode = 0;
    editor_mode = true;
    for (int s = 0; s < 5; s++)
        for (int v = 0; v < 5; v++) {
            // Cells of 256 x 192 fill the sheet exactly, five each way. The view is 252 x 180,
            // which leaves a thin gap between neighbours.
            int x = v * 256, y = s * 192;
            // GL counts viewport rows from the bottom, so y is turned over: the first row starts
            // at 780 and the last at 12.
            glViewport(x, SHEET_H - y - 180, 252, 180);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(90.0, 252.0 / 180.0, 0.1, 350.0);
            // The view rotation goes into the projection matrix, leaving the modelview matrix at
            // identity for draw_skybox. The turn about z acts on the points first, then the pitch.
            glRotatef(views[v].pitch, 1, 0, 0);
            glRotatef(views[v].turn, 0, 0, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            ready_skybox(&skyboxes[s]);
            draw_skybox(&skyboxes[s]);
        }
    // Back to the whole window before labelling, because label positions count over the full sheet
    // and not over one view. Labelling in a second pass means this is done once.
    glViewport(0, 0, SHEET_W, SHEET_H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    char text[64];
    for (int s = 0; s < 5; s++)
        for (int v = 0; v < 5; v++) {
            std::snprintf(text, sizeof text, "sky %d %s", s + 1, views[v].name);
            sheet_label(v * 256 + 4, s * 192 + 2, 0.8f, text);
        }
}

// The sum exists only to make the four calls run in one initialiser. C++ does not fix the order in
// which the operands are evaluated, which does not matter because pages are ordered by name.
int registered = add_sheet_page({"1 tiles and sprites", tiles_and_sprites}) +
                 add_sheet_page({"2 menus and fonts", menus_and_fonts}) +
                 add_sheet_page({"3 screens and banners", screens_and_banners}) +
                 add_sheet_page({"4 skyboxes", skybox_views});

} // namespace
