// The list screen the four file screens share: its items, its list and its loop.
#include "menus/file_picker.h"

#include "menus/menu_assets.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"

// Runs one list screen whose differences come from the caller's FILE_PICKER. The item handlers and
// the per-step and per-frame callbacks take no picker argument, so they reach it through
// open_picker, which must be set before the screen runs. The chosen entry stays in picker_files
// for file_picker_choice to read afterwards.
FILE_LIST picker_files;

namespace {

// Borrowed, not copied: the caller's FILE_PICKER has to live until run_file_picker returns.
const FILE_PICKER *open_picker = nullptr;
bool picker_done = false;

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

void update_widgets()
{
    if (open_picker->update_first)
        open_picker->update_first();
    update_file_list(&picker_files);
    if (open_picker->update_last)
        open_picker->update_last();
}

void draw_widgets()
{
    draw_file_list(&picker_files);
    if (open_picker->draw_last)
        open_picker->draw_last();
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
    // At a width of 800 the list spans 120 to 390, left of the buttons at 410.
    set_file_list_area(&picker_files, w / 2 - 280, 15, 270, h - 30);
    // The version banner in the corner would hide the last rows.
    end_file_list_rows_above(&picker_files, menu_banner_top());
    fill_file_list(picker->pattern, &picker_files);
    if (picker->set_up)
        picker->set_up();

    MENU_SCREEN screen{&picker_done, choose_cancel, update_widgets, draw_widgets, true, true};
    run_menu_screen(&screen);
    return menu_result;
}

const char *file_picker_choice()
{
    // Read this before another picker runs, since opening one clears the list.
    return picker_files.entries[picker_files.selected];
}
