// The list screen the four file screens share: its items, its list and its loop.
#include "menus/file_picker.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "lumenta/lum_platform.h"

#include "menus/menu_assets.h"
#include "menus/menu_keys.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"

// Runs one list screen whose differences come from the caller's FILE_PICKER. The item handlers and
// the per-step and per-frame callbacks take no picker argument, so they reach it through
// open_picker, which must be set before the screen runs. The chosen entry stays in picker_files
// for file_picker_choice to read afterwards.
FILE_LIST picker_files;

namespace {

const FILE_PICKER *open_picker = nullptr;
bool picker_done = false;
// Why the last choice was refused, and that choice, for the next opening.
char refusal[600];
char refused_entry[FILE_LIST_NAME];

// The reason shown under the buttons: the refusal of the last choice while that entry is still
// chosen, else the reason a greyed entry under the pointer or chosen cannot be used.
void draw_picker_message()
{
    const FILE_LIST &l = picker_files;
    int x = menu_screen_w() / 2 + 10, y = menu_screen_h() / 2 + 90, right = menu_screen_w() - 10;
    if (refusal[0] && std::strcmp(l.entries[l.selected], refused_entry) == 0) {
        draw_message_panel(x, y, right, refusal, true);
        return;
    }
    int shown = l.hovered >= 0 && l.hovered < l.count && l.problems[l.hovered][0] ? l.hovered
                                                                                  : l.selected;
    if (shown < 0 || shown >= l.count || !l.problems[shown][0])
        return;
    char text[FILE_LIST_NAME + FILE_LIST_PROBLEM + 8];
    std::snprintf(text, sizeof text, "%s %s.", lum_file_name_part(l.entries[shown]),
                  l.problems[shown]);
    draw_message_panel(x, y, right, text, false);
}

void choose_ok()
{
    menu_result = open_picker->ok_result;
    picker_done = true;
}

void choose_cancel()
{
    if (open_picker->cancel_result)
        menu_result = open_picker->cancel_result;
    picker_done = true;
}

// Typing finds a level by its title as well as by its file name.
const char *note_title(const FILE_LIST *l, int i)
{
    return l->notes ? l->notes[i].title : nullptr;
}

void update_widgets()
{
    if (open_picker->update_first)
        open_picker->update_first();
    update_file_list(&picker_files);
    file_list_keys(&picker_files);
    if (open_picker->typing_finds)
        file_list_typing(&picker_files, note_title);
    // Enter is OK on the selected row, unless the focus is on Cancel.
    if ((menu_moves & MOVE_ACTIVATE) && !pointer_on_menu_target()) {
        menu_moves &= ~MOVE_ACTIVATE;
        choose_ok();
    }
    if (open_picker->update_last)
        open_picker->update_last();
}

void draw_widgets()
{
    draw_file_list(&picker_files);
    draw_picker_message();
    if (open_picker->draw_last)
        open_picker->draw_last();
}

bool lists_levels(const char *pattern)
{
    size_t n = std::strlen(pattern);
    return n >= 4 && strcasecmp(pattern + n - 4, ".lvl") == 0;
}

} // namespace

int run_file_picker(const FILE_PICKER *picker)
{
    open_picker = picker;
    int w = menu_screen_w(), h = menu_screen_h();
    clear_menu_items();
    add_menu_item(menu_ok_tex, w / 2 + 10, h / 2 - 74, 256, 64, choose_ok);
    add_menu_item(menu_cancel_tex, w / 2 + 10, h / 2 + 10, 256, 64, choose_cancel);
    clear_file_list(&picker_files);
    set_file_list_area(&picker_files, w / 2 - 280, 15, 270, h - 30);
    // The version banner in the corner would hide the last rows.
    end_file_list_rows_above(&picker_files, menu_banner_top());
    fill_file_list(picker->pattern, &picker_files);
    if (picker->check)
        check_file_list(&picker_files, picker->check);
    if (refusal[0]) {
        for (int i = 0; i < picker_files.count; i++)
            if (std::strcmp(picker_files.entries[i], refused_entry) == 0) {
                picker_files.selected = i;
                if (i >= picker_files.rows)
                    picker_files.first = i - picker_files.rows + 1;
            }
    }
    start_file_list_keys(&picker_files);
    if (lists_levels(picker->pattern))
        note_level_list(&picker_files);
    if (picker->set_up)
        picker->set_up();

    MENU_SCREEN screen{&picker_done, choose_cancel, update_widgets, draw_widgets, true, true};
    run_menu_screen(&screen);
    refusal[0] = '\0';
    return menu_result;
}

void file_picker_refuse(const char *message)
{
    lum_copy(refused_entry, file_picker_choice(), sizeof refused_entry);
    lum_copy(refusal, message ? message : "", sizeof refusal);
}

const char *file_picker_choice()
{
    // Read this before another picker runs, since opening one clears the list.
    return picker_files.entries[picker_files.selected];
}
