// The editor's save screen: the level list, the name field and saving under "levels".
#include <allegro.h>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>

#include "menu_loop.h"
#include "screens.h"
#include "widgets.h"
#include "../lumenta/lum_platform.h"
#include "../shell/assets.h"
#include "../shell/game_state.h"
#include "../world/level.h"

#define LEVEL_DIR "levels"

namespace {

FILE_LIST save_list;
TEXT_FIELD name_field;
bool save_done = false;

void choose_ok() { menu_result = 5; save_done = true; }
void choose_cancel() { menu_result = 6; save_done = true; }


// Clicking (or holding the button) over the list puts the chosen name into the field.
void copy_selected_name()
{
    const FILE_LIST &l = save_list;
    if (!(mouse_x >= l.x && mouse_x <= l.x + l.w - 33 && mouse_y >= l.y &&
          mouse_y <= l.y + l.h - 1 && (mouse_b & 1)))
        return;
    const char *name = lum_file_name_part(l.entries[l.selected]);
    int n = static_cast<int>(std::strlen(name));
    if (n > name_field.max_length)
        n = name_field.max_length;
    std::memcpy(name_field.text, name, n);
    name_field.text[n] = '\0';
    name_field.length = n;
}

void update_widgets()
{
    update_text_field(&name_field);
    update_file_list(&save_list);
    copy_selected_name();
}

void draw_widgets()
{
    draw_file_list(&save_list);
    draw_text_field(&name_field);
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
    // The saved name's extension is in capitals; when the level already exists under the
    // same name in another case ("forest.lvl"), that file is written again instead of a twin.
    struct stat st;
    if (stat(path, &st) == 0)
        return;
    const char *name = lum_file_name_part(path);
    size_t dir_len = static_cast<size_t>(name - path);
    char dir[512]; // never longer than a save path
    if (dir_len == 0 || dir_len >= sizeof dir)
        return;
    std::memcpy(dir, path, dir_len);
    dir[dir_len] = '\0';
    DIR *d = opendir(dir);
    if (!d)
        return;
    while (dirent *e = readdir(d)) {
        if (strcasecmp(e->d_name, name) != 0)
            continue;
        char found[1024];
        std::snprintf(found, sizeof found, "%s%s", dir, e->d_name);
        if (stat(found, &st) == 0 && S_ISREG(st.st_mode) &&
            std::strlen(found) < static_cast<size_t>(size)) {
            lum_copy(path, found, static_cast<size_t>(size));
            break;
        }
    }
    closedir(d);
}

int save_level_menu()
{
    int saved_ticks = game_ticks;
    int w = menu_screen_w(), h = menu_screen_h();
    clear_menu_items();
    add_menu_item(menu_ok_tex, w / 2 + 10, h / 2 - 74, 256, 64, choose_ok);
    add_menu_item(menu_cancel_tex, w / 2 + 10, h / 2 + 10, 256, 64, choose_cancel);
    clear_file_list(&save_list);
    set_file_list_area(&save_list, w / 2 - 280, 15, 270, h - 30);
    fill_file_list(LEVEL_DIR "/*.lvl", &save_list);
    clear_text_field(&name_field);
    set_text_field_area(&name_field, w / 2 + 10, h / 2 - 120, 256, 19);
    lum_copy(name_field.text, lum_file_name_part(current_level_path), sizeof name_field.text);
    name_field.length = static_cast<int>(std::strlen(name_field.text));

    MENU_SCREEN screen{&save_done, choose_cancel, update_widgets, draw_widgets, true, true};
    run_menu_screen(&screen);

    if (menu_result == 5) {
        char path[512];
        build_save_path(name_field.text, path, sizeof path);
        resolve_save_path(path, sizeof path);
        save_level(path);
        menu_result = 4;
    }
    lum_clear_keyboard();

    game_ticks = saved_ticks;
    return menu_result;
}
