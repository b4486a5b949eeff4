// Menu widgets: clickable pictures, file lists, a text field, a check box and the pointer.
#pragma once
#include <GL/gl.h>

#define MAX_MENU_ITEMS 10
#define MENU_ITEM_LIMIT 8
#define FILE_LIST_ENTRIES 100
#define FILE_LIST_NAME 1024
#define FILE_LIST_PROBLEM 64

struct MENU_ITEM {
    int x, y, w, h;
    GLuint texture;
    unsigned char used;
    unsigned char hovered;
    float alpha;          // 0.4 at rest, 1.0 under the mouse
    void (*on_click)();
};

// What a level list shows beside a file name: the title, the best time and the medal.
struct LIST_NOTE {
    char title[48];       // "" when the level has none
    char time[16];        // "" when it has no record
    int medal;            // a MEDAL
};

struct FILE_LIST {
    int x, y, w, h;
    int rows;             // h / 18
    int first;            // entry in the top row
    int selected;
    int hovered;          // -1 none
    int count;
    char entries[FILE_LIST_ENTRIES][FILE_LIST_NAME];
    char problems[FILE_LIST_ENTRIES][FILE_LIST_PROBLEM]; // why an entry cannot be used ("" fine)
    const LIST_NOTE *notes; // one per entry for a level list; none for other lists
};

struct TEXT_FIELD {
    int x, y, w, h;
    char text[256];
    int length;
    int max_length;       // w / 12 - 1
};

struct CHECKBOX {
    int x, y;
    unsigned char ticked;
};

extern int click_latch;
extern MENU_ITEM menu_items[MAX_MENU_ITEMS];
extern int menu_item_count;

void clear_menu_items();
void add_menu_item(GLuint texture, int x, int y, int w, int h, void (*on_click)());
void update_menu_items();
void fade_menu_items();
void draw_menu_items();
void click_menu_item(MENU_ITEM *item);

// A rectangle as handed to the textured-rectangle drawing (y1 below y2 turns the picture over).
struct WIDGET_RECT {
    int x1, y1, x2, y2;
};

void clear_file_list(FILE_LIST *list);
void set_file_list_area(FILE_LIST *list, int x, int y, int w, int h);
// Shows only the rows whose highlight ends above y, and ends the box below the last of them.
void end_file_list_rows_above(FILE_LIST *list, int y);
void add_file_list_entry(FILE_LIST *list, const char *name);
void fill_file_list(const char *pattern, FILE_LIST *list);
// Asks check (null: the file is fine, else why not) about every entry: a broken one is drawn
// greyed, and its reason kept in problems.
void check_file_list(FILE_LIST *list, const char *(*check)(const char *path));
void update_file_list(FILE_LIST *list);
// Gives a filled level list its notes (titles, best times and medals, read from the files).
void note_level_list(FILE_LIST *list);
void draw_file_list(const FILE_LIST *list);
// The two scroll buttons as drawn: the down one is the up picture turned upside down.
void file_list_scroll_rects(const FILE_LIST *list, WIDGET_RECT *up, WIDGET_RECT *down);
// Matching files the last fill_file_list had no room for (the list keeps FILE_LIST_ENTRIES - 1).
extern int file_list_left_out;

// Keys on a list: arrows (repeating), Page Up/Down and Home/End move the selection, the wheel
// the rows; the selected row is kept in view. Takes its moves out of menu_moves.
void start_file_list_keys(FILE_LIST *list);
void file_list_keys(FILE_LIST *list);
void show_selected_row(FILE_LIST *list);
// Typed letters select the first entry whose file name (or, when given, its shown name) starts
// with them, case-blind; a short pause starts a new name. Reads the keyboard buffer.
void file_list_typing(FILE_LIST *list, const char *(*shown_name)(const FILE_LIST *, int));
bool file_list_find(FILE_LIST *list, const char *prefix,
                    const char *(*shown_name)(const FILE_LIST *, int));

void clear_text_field(TEXT_FIELD *field);
void set_text_field_area(TEXT_FIELD *field, int x, int y, int w, int h);
void update_text_field(TEXT_FIELD *field);
void draw_text_field(const TEXT_FIELD *field);

void set_checkbox(CHECKBOX *box, int x, int y, bool ticked);
void update_checkbox(CHECKBOX *box);
void draw_checkbox(const CHECKBOX *box);

// A message in a dark panel from x to right, wrapped to fit, its first line at y; red for a
// refusal, white otherwise.
void draw_message_panel(int x, int y, int right, const char *text, bool red);

void draw_menu_pointer();
// The left mouse button or the pad's button 1, which clicks like it.
bool menu_button_down();
