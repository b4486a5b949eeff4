// The editor's save screen: the level list, the name field and saving under "levels".
#include <allegro.h>
#include <alleggl.h>
#include "lumenta/lum_font.h"
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>

#include <GL/gl.h>

#include "lumenta/lum_font.h"
#include "menus/file_picker.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "menus/widgets.h"
#include "lumenta/lum_keys.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/game_state.h"
#include "world/level.h"

#define LEVEL_DIR "levels"

namespace {

TEXT_FIELD name_field;
// Why the last save failed, shown under the name field until the next try ("" when none).
char save_problem[600];

// The row the field last took its name from (or the one selected as the screen opened).
int copied_row = 0;

// Clicking (or holding the button) over the list puts the chosen name into the field, and so
// does choosing another row by the keys.
void copy_selected_name()
{
    const FILE_LIST &l = picker_files;
    bool by_keys = l.selected != copied_row;
    copied_row = l.selected;
    if (!by_keys && !(mouse_x >= l.x && mouse_x <= l.x + l.w - 33 && mouse_y >= l.y &&
                      mouse_y <= l.y + l.h - 1 && lum_mouse_left()))
        return;
    const char *name = lum_file_name_part(l.entries[l.selected]);
    int n = static_cast<int>(std::strlen(name));
    if (n > name_field.max_length)
        n = name_field.max_length;
    std::memcpy(name_field.text, name, n);
    name_field.text[n] = '\0';
    name_field.length = n;
}

void update_field() { update_text_field(&name_field); }
void draw_field()
{
    draw_text_field(&name_field);
    if (normal_font) {
        lum_font_blend();
        glColor4f(1.0f, 1.0f, 1.0f, 0.9f);
        lum_font_print(normal_font, name_field.x, name_field.y - 20, 0, "%s", "LEVEL NAME:");
    }
    // Under the buttons, wrapped inside the window.
    draw_message_panel(menu_screen_w() / 2 + 10, menu_screen_h() / 2 + 90, menu_screen_w() - 10,
                       save_problem, true);
}

void set_up_field()
{
    int w = menu_screen_w(), h = menu_screen_h();
    // After a failed save the name typed stays in the field for another try.
    char kept[sizeof name_field.text];
    lum_copy(kept, save_problem[0] ? name_field.text : lum_file_name_part(current_level_path),
             sizeof kept);
    clear_text_field(&name_field);
    set_text_field_area(&name_field, w / 2 + 10, h / 2 - 120, 256, 19);
    lum_copy(name_field.text, kept, sizeof name_field.text);
    name_field.length = static_cast<int>(std::strlen(name_field.text));
    copied_row = picker_files.selected;
}

} // namespace

void build_save_path(const char *typed, char *out, int size)
{
    if (size <= 0)
        return;
    // Only the name is kept: whatever directories are typed, the level goes into "levels".
    char name[256];
    lum_copy(name, lum_file_name_part(typed ? typed : ""), sizeof name);
    char *dot = std::strrchr(name, '.');
    if (dot)
        *dot = '\0';
    std::snprintf(out, static_cast<size_t>(size), "%s/%s.LVL", LEVEL_DIR, name);
}

void resolve_save_path(char *path, int size)
{
    // A level of the same name in another case ("forest.lvl", or a shipped "meadow.lvl" in an
    // installed game) is written again under its own spelling: the player's directory is looked
    // in first, then the shipped levels. So no list shows two rows that differ only in case, and
    // the player's file of a shipped name is what loading that name reads.
    const char *name = lum_file_name_part(path);
    size_t dir_len = static_cast<size_t>(name - path);
    char dir[512]; // never longer than a save path
    if (dir_len < 2 || dir_len >= sizeof dir)
        return;
    std::memcpy(dir, path, dir_len - 1); // without its slash
    dir[dir_len - 1] = '\0';
    char roots[2][LUM_PATH_SIZE];
    int root_count = lum_list_dirs(dir, roots, 2);
    struct stat st;
    char real[LUM_PATH_SIZE];
    if (stat(lum_write_path(path, real, sizeof real), &st) == 0)
        return; // the player's own file of exactly this name
    for (int r = 0; r < root_count; r++) {
        DIR *d = opendir(roots[r]);
        if (!d)
            continue;
        bool found = false;
        while (dirent *e = readdir(d)) {
            if (strcasecmp(e->d_name, name) != 0)
                continue;
            std::string found_real = std::string(roots[r]) + "/" + e->d_name;
            if (stat(found_real.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                dir_len + std::strlen(e->d_name) < static_cast<size_t>(size)) {
                std::snprintf(path + dir_len, static_cast<size_t>(size) - dir_len, "%s", e->d_name);
                found = true;
                break;
            }
        }
        closedir(d);
        if (found)
            return;
    }
}

int save_level_menu(const unsigned char *stream, long length)
{
    MENU_TICKS_KEPT ticks;
    // Update order: the field, the list, then the name copy from the list.
    const FILE_PICKER picker{LEVEL_DIR "/*.lvl", MENU_SAVE_OK, MENU_CANCEL,
                             set_up_field, update_field, copy_selected_name, draw_field, nullptr, false};
    // A save that fails (a full disk, a read-only folder) comes back to this screen with the
    // reason, and the level stays in the editor: the player's work is never lost to it.
    save_problem[0] = '\0';
    for (;;) {
        run_file_picker(&picker);
        if (menu_result != MENU_SAVE_OK)
            break;
        char path[512];
        build_save_path(name_field.text, path, sizeof path);
        resolve_save_path(path, sizeof path);
        if (stream ? save_level_stream(path, stream, length, save_problem, sizeof save_problem)
                   : save_level_checked(path, save_problem, sizeof save_problem)) {
            save_problem[0] = '\0';
            // The next save offers the name just used.
            lum_copy(current_level_path, path, sizeof current_level_path);
            menu_result = MENU_BACK_TO_EDITING;
            break;
        }
    }
    save_problem[0] = '\0';
    lum_clear_keyboard();
    return menu_result;
}
