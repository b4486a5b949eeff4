// Contact sheet: opens a GL window, loads the whole catalogue as the game does at start-up,
// draws every registered page, reads each back and writes them one under another as a PNG.
#include <allegro.h>
#include <alleggl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/common/png.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_gl.h"
#include "lumenta/lum_plain_window.h"
#include "lumenta/lum_texture.h"
#include "world/assets.h"
#include "world/draw/assets_load.h"
#include "menus/menu_assets.h"
#include "lumenta/game_state.h"
#include "tools/contact_sheet/sheet.h"

namespace {

// Collects pages that other source files register before main runs, then draws them one at a time
// into a GL window and stacks the results in one tall picture. The sheet_ helpers are what the
// pages draw with, and they need the window, textures and label font that main sets up first.
// After each draw, main reads the back buffer, copies it into the sheet at a growing row offset
// and flips. The PNG is written once, after the last page.
std::vector<SHEET_PAGE> &pages()
{
    // A function-local static is built on first use, so registration works whichever source file's
    // static initialisers run first.
    static std::vector<SHEET_PAGE> list;
    return list;
}

lum_font label_font;

} // namespace

// Returns the new page count, which gives the caller a value to initialise a static variable with.
int add_sheet_page(SHEET_PAGE page)
{
    pages().push_back(page);
    return static_cast<int>(pages().size());
}

void sheet_label(int x, int y, float scale, const char *text)
{
    lum_font_blend();
    glColor4f(1, 1, 1, 1);
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    lum_font_print_scaled(&label_font, x, y, 0, scale, scale, "%s", text);
    glDisable(GL_BLEND);
}

void sheet_checker(int x1, int y1, int x2, int y2)
{
    glDisable(GL_BLEND);
    for (int y = y1; y < y2; y += 8)
        for (int x = x1; x < x2; x += 8) {
            // Counted from the rectangle's own corner, so the top left check is the darker one
            // wherever the rectangle lies.
            float g = ((x - x1) / 8 + (y - y1) / 8) % 2 ? 0.55f : 0.42f;
            glColor4f(g, g, g + 0.05f, 1);
            // The last checks are cut at the edge: a width of 20 gives 8, 8 and 4.
            lum_draw_rect(x, y, std::min(x + 8, x2), std::min(y + 8, y2));
        }
}

void sheet_picture(GLuint texture, int x1, int y1, int x2, int y2, bool additive, float r, float g,
                   float b, float a)
{
    glEnable(GL_BLEND);
    // Additive drawing can only brighten what is behind it; the other mode mixes by alpha.
    if (additive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(r, g, b, a);
    glBindTexture(GL_TEXTURE_2D, texture);
    lum_draw_textured_rect(x1, y1, x2, y2);
    glDisable(GL_BLEND);
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: contact_sheet_render GAME_DIR OUT.png\n");
        return 2;
    }
    std::string out = argv[2];
    // A relative output path is made absolute before chdir, or it would end up under the game
    // directory.
    if (out[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd))
            out = std::string(cwd) + "/" + out;
    }
    if (chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0 || install_allegro_gl() != 0) {
        std::fprintf(stderr, "contact_sheet_render: no display\n");
        return 1;
    }
    if (!lum_open_plain_gl_window(SHEET_W, SHEET_H)) {
        std::fprintf(stderr, "contact_sheet_render: %s\n", allegro_error);
        return 1;
    }
    lum_init_gl(SHEET_W, SHEET_H);
    allegro_gl_use_mipmapping(TRUE);
    // Only chooses the mode; drawing code that wants generated coordinates enables them itself, as
    // the hourglass on the models page does.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    smooth_skybox = true; // as the default configuration has it
    load_textures();
    load_menu_pictures();
    // The sheet shows every picture, also those the game reads only when their screen opens.
    ready_banners();
    ready_picture(&episode_finished_tex);
    logo_tex = lum_load_texture("graphics/logo.bmp");
    lum_build_font(&label_font, lum_load_texture("fonts/normal_font.bmp"), 16);

    std::vector<SHEET_PAGE> list = pages();
    // Registration order across source files is not fixed, so names decide. The comparison is by
    // character: "10 x" would come before "5 models".
    std::sort(list.begin(), list.end(),
              [](const SHEET_PAGE &a, const SHEET_PAGE &b) { return std::strcmp(a.name, b.name) < 0; });
    ByteImage sheet(SHEET_W, static_cast<int>(list.size()) * SHEET_H);
    std::vector<unsigned char> page(static_cast<size_t>(SHEET_W) * SHEET_H * 3);
    int top = 0; // first row of the page in the sheet
    for (const SHEET_PAGE &p : list) {
        // Viewport, clear colour and matrices start afresh for a page; other GL state carries over
        // from the page before.
        glViewport(0, 0, SHEET_W, SHEET_H);
        glClearColor(0.08f, 0.08f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        p.draw();
        glFinish();
        // Must be read before the flip, after which the back buffer's contents are undefined.
        glReadBuffer(GL_BACK);
        // The page buffer has no padding between rows.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, SHEET_W, SHEET_H, GL_RGB, GL_UNSIGNED_BYTE, page.data());
        put_gl_rows(sheet, top, page.data(), SHEET_W, SHEET_H);
        top += SHEET_H;
        allegro_gl_flip();
        std::printf("contact sheet: page \"%s\"\n", p.name);
    }
    if (!write_png(out, sheet)) {
        std::fprintf(stderr, "contact_sheet_render: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("contact sheet: %s (%d pages)\n", out.c_str(), static_cast<int>(list.size()));
    return 0;
}
END_OF_MAIN()
