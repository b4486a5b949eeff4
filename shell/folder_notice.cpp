// The start-up notice for folders the game cannot write: on the terminal and on the screen, so
// that no record or level is lost without a word.
#include "shell/folder_notice.h"

#include <allegro.h>
#include <alleggl.h>
#include <cstdio>
#include <cstring>

#include "lumenta/game_state.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "menus/menu_assets.h"
#include "menus/menu_loop.h"
#include "play/float_panel.h"

namespace {

bool unwritable = false;
char refused_dir[LUM_PATH_SIZE];
char refused_why[128];

const char TITLE[] = "YOUR FILES CANNOT BE SAVED";
const char *const LINES[] = {
    "Settings, records, replays and levels",
    "will not be kept.",
    "Check that this folder can be written:",
};

// A line centred at y, cut to what the screen holds.
void centred(const lum_font *font, int y, float scale, const char *text)
{
    int advance = lum_font_advance(16);
    int room = static_cast<int>((menu_screen_w() - 20) / (advance * scale));
    char shown[LUM_PATH_SIZE];
    lum_copy(shown, text, sizeof shown);
    int n = static_cast<int>(std::strlen(shown));
    if (room > 3 && n > room) {
        // Keep the end of a long path, where the folder's own name is.
        std::memmove(shown + 3, shown + n - (room - 3), static_cast<std::size_t>(room - 3) + 1);
        std::memcpy(shown, "...", 3);
        n = room;
    }
    int w = static_cast<int>(n * advance * scale);
    lum_font_print_scaled(font, (menu_screen_w() - w) / 2, y, 0, scale, scale, "%s", shown);
}

void draw_notice_frame()
{
    int w = menu_screen_w(), h = menu_screen_h();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glColor4f(0.35f, 0.35f, 0.35f, 1.0f);
    // Beyond the screen's edges, so that the wobbling corners never show the black behind.
    draw_float_panel(&menu_panel, logo_tex, -60, -60, w + 60, h + 60);
    lum_font_blend();
    int y = h / 2 - 110;
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    centred(normal_font, y, 1.5f, TITLE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    y += 60;
    for (const char *line : LINES) {
        centred(normal_font, y, 1.0f, line);
        y += 24;
    }
    glColor4f(0.5f, 1.0f, 1.0f, 1.0f);
    y += 8;
    centred(console_font, y, 1.0f, refused_dir);
    y += 22;
    centred(console_font, y, 1.0f, refused_why);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    centred(normal_font, h / 2 + 120, 1.0f, "Press Enter to play all the same");
    glDisable(GL_BLEND);
    glFlush();
    allegro_gl_flip();
}

} // namespace

void check_player_folders()
{
    unwritable = !lum_user_dirs_writable(refused_dir, sizeof refused_dir, refused_why,
                                         sizeof refused_why);
    if (unwritable)
        std::fprintf(stderr, "vorlan: cannot write to \"%s\" (%s): settings, records, replays "
                             "and levels will not be saved\n", refused_dir, refused_why);
}

void show_folder_notice()
{
    if (!unwritable)
        return;
    lum_print("Cannot write to \"%s\" (%s): settings, records, replays and levels will not be "
              "saved", refused_dir, refused_why);
    run_panel_screen(draw_notice_frame);
}
