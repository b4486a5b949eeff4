// Menu widgets: clickable pictures, file lists, the text field, the check box and the pointer.
#include <allegro.h>
#include <alleggl.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "menus/widgets.h"
#include "play/float_panel.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_keys.h"
#include "lumenta/lum_notice.h"
#include "lumenta/lum_notice_draw.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "menus/menu_assets.h"
#include "menus/menu_keys.h"
#include "play/controls.h"
#include "play/level_results.h"
#include "play/level_titles.h"
#include "play/medals.h"
#include "lumenta/game_state.h"
#include "world/sound.h"

// Row pitch in pixels. Hit tests, highlights and text all place entry i at list->y + 18 * (i -
// first), so the drawing and the mouse agree as long as they share this value.
#define ROW_HEIGHT 18
#define SCROLL_SIZE 32
// One slot is kept free so that scrolling down always finds an empty entry past the last one.
#define FILE_LIST_USABLE (FILE_LIST_ENTRIES - 1)

// Shared by the items, lists and check boxes: whichever takes a press sets it to 1, and the rest
// then ignore the button. The widgets leave it set, so another click is taken only once a caller
// has put it back to 0.
int click_latch = 0;
MENU_ITEM menu_items[MAX_MENU_ITEMS];
int menu_item_count = 0;
int file_list_left_out = 0;

namespace {

// Through the key filter, so a click between two logic steps is not lost.
// Enter and the pad's button 1 click where the focus put the pointer (menu_keys).
bool left_button()
{
    return lum_mouse_left() || menu_key_click();
}

// Both ends count as inside, so callers pass x + w - 1 for a widget w pixels wide; otherwise
// neighbours would share a column.
bool mouse_in(int x1, int y1, int x2, int y2)
{
    return mouse_x >= x1 && mouse_x <= x2 && mouse_y >= y1 && mouse_y <= y2;
}

void click_sound()
{
    // The second argument falls between 500 and 1500 inclusive, so repeated clicks do not all
    // sound with the same value.
    play_sound(SAMPLE_CLICK, 500 + std::rand() % 1001);
}

bool over_up_button(const FILE_LIST *l)
{
    return mouse_in(l->x + l->w - SCROLL_SIZE, l->y, l->x + l->w - 1, l->y + SCROLL_SIZE - 1);
}

// The two buttons are stacked at the top of the right edge, not at opposite ends, so a list needs
// a height of 64 pixels to hold both.
bool over_down_button(const FILE_LIST *l)
{
    return mouse_in(l->x + l->w - SCROLL_SIZE, l->y + SCROLL_SIZE, l->x + l->w - 1,
                    l->y + 2 * SCROLL_SIZE - 1);
}

// Visible entries never reach past the table, whatever height the list was given.
int last_visible(const FILE_LIST *l)
{
    // With first 95 and 10 rows the sum gives 104, which is cut to 99, the last index of the
    // table. With no rows the result is first - 1, so loops running up to it do nothing.
    int last = l->first + l->rows - 1;
    return last < FILE_LIST_ENTRIES - 1 ? last : FILE_LIST_ENTRIES - 1;
}

void draw_box(int x, int y, int w, int h)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.439f, 0.36f, 0.5f);
    lum_draw_rect(x, y, x + w, y + h);
    glColor4f(0.0f, 1.0f, 1.0f, 0.5f);
    lum_draw_line(x, y, x + w, y);
    lum_draw_line(x, y, x, y + h);
    lum_draw_line(x + w, y, x + w, y + h);
    lum_draw_line(x, y + h, x + w, y + h);
}


} // namespace

bool menu_button_down()
{
    return left_button();
}

// --- menu items -----------------------------------------------------------

void clear_menu_items()
{
    // Slots past menu_item_count are reset too, since the update and draw loops walk the whole
    // array and go by the used flag, not by the count.
    for (MENU_ITEM &item : menu_items) {
        item = MENU_ITEM{};
        item.alpha = 0.4f;
    }
    menu_item_count = 0;
    // Each item has a matching target for the keys and the pad, so both sets must be emptied
    // together, or focus could land where no item is left.
    clear_menu_targets();
}

void add_menu_item(GLuint texture, int x, int y, int w, int h, void (*on_click)())
{
    if (menu_item_count >= MENU_ITEM_LIMIT)
        lum_critical("Unable to add more menu items!!!\n");
    MENU_ITEM &item = menu_items[menu_item_count];
    item = MENU_ITEM{};
    item.x = x;
    item.y = y;
    item.w = w;
    item.h = h;
    item.texture = texture;
    item.used = 1;
    item.alpha = 0.4f;
    item.on_click = on_click;
    menu_item_count++;
    // The target gets the same rectangle as the item, so that a pointer placed by the focus passes
    // the hover test in update_menu_items.
    add_menu_target(x, y, w, h);
}

void click_menu_item(MENU_ITEM *item)
{
    click_sound();
    if (item->on_click)
        item->on_click();
}

void update_menu_items()
{
    // A handler may clear and refill the items while this loop runs: the array is static, so the
    // references stay valid, and the loop simply goes on with the new contents of the later slots.
    for (MENU_ITEM &item : menu_items) {
        if (!item.used)
            continue;
        if (mouse_in(item.x, item.y, item.x + item.w - 1, item.y + item.h - 1)) {
            item.hovered = 1;
            item.alpha = 1.0f;
            if (left_button() && click_latch == 0) {
                click_menu_item(&item);
                // Set after the handler has returned, so it ends up as 1 even if the handler
                // zeroed it. That stops a later slot under the pointer from taking the same press
                // in this pass.
                click_latch = 1;
            }
        } else {
            item.hovered = 0;
        }
    }
}

void fade_menu_items()
{
    for (MENU_ITEM &item : menu_items) {
        if (!item.used)
            continue;
        // Takes about 20 calls to sink from 1.0 to 0.4. An item still under the mouse is put back
        // to 1.0 by the next update_menu_items, so it glows until the pointer leaves.
        item.alpha -= 0.03f;
        if (item.alpha <= 0.4f)
            item.alpha = 0.4f;
    }
    // One panel serves all the items, so it is moved once per call here and not once per item,
    // which would make its speed depend on their number.
    update_float_panel(&menu_panel, -3.0f, 1.0f, -2.0f, 2.0f, 20.0f);
}

void draw_menu_items()
{
    for (const MENU_ITEM &item : menu_items) {
        if (!item.used)
            continue;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, item.alpha);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        if (item.hovered)
            draw_float_panel(&menu_panel, item.texture, item.x, item.y, item.x + item.w,
                             item.y + item.h);
        else
            lum_draw_textured_rect(item.x, item.y, item.x + item.w, item.y + item.h);
    }
}

// --- file lists -----------------------------------------------------------

void clear_file_list(FILE_LIST *list)
{
    list->x = list->y = list->w = list->h = 0;
    list->rows = list->first = list->selected = list->count = 0;
    // Zero would be a valid row, so no row under the mouse has to be -1.
    list->hovered = -1;
    list->notes = nullptr;
    // Emptying the first byte is enough: an empty string is what marks a row as unused for
    // drawing, hovering and scrolling.
    for (auto &entry : list->entries)
        entry[0] = '\0';
    for (auto &problem : list->problems)
        problem[0] = '\0';
}

void note_level_list(FILE_LIST *list)
{
    // One static table serves every list and the list just points at it, so nothing is freed.
    // Noting a second list overwrites what the first one shows.
    static LIST_NOTE notes[FILE_LIST_ENTRIES];
    for (int i = 0; i < FILE_LIST_ENTRIES; ++i) {
        // Reset before the skip below, so a shorter list does not inherit titles, times or medals
        // from the one noted before it.
        notes[i] = LIST_NOTE{};
        if (i >= list->count || list->entries[i][0] == '\0')
            continue;
        if (level_has_title(list->entries[i]))
            lum_copy(notes[i].title, level_title(list->entries[i]), sizeof notes[i].title);
        LEVEL_RESULT r;
        read_level_result(list->entries[i], &r);
        if (r.has_time)
            result_time_text(r, notes[i].time, sizeof notes[i].time);
        notes[i].medal = r.medal;
    }
    list->notes = notes;
}

void set_file_list_area(FILE_LIST *list, int x, int y, int w, int h)
{
    list->x = x;
    list->y = y;
    list->w = w;
    list->h = h;
    // Whole rows only: a height of 200 gives 11 rows (198 pixels). A list height changed by other
    // means needs rows worked out again.
    list->rows = h / ROW_HEIGHT;
}

void end_file_list_rows_above(FILE_LIST *list, int y)
{
    // Row i is highlighted from list->y + 18 i - 1 to list->y + 18 i + 17.
    int fit = y - list->y - ROW_HEIGHT < 0 ? 0 : (y - list->y - ROW_HEIGHT) / ROW_HEIGHT + 1;
    // With the list at 100 and y at 200, fit is (200 - 100 - 18) / 18 + 1 = 5: row 4 is
    // highlighted down to 189, while row 5 would reach 207. Rows are taken away here, never added.
    if (list->rows > fit)
        list->rows = fit;
    // The frame ends just below the last row, clear of what lies beneath.
    int h = ROW_HEIGHT * list->rows + 1;
    // A box that ends above y keeps its height. A shortened one still keeps 64 pixels, since
    // update_file_list ignores the mouse outside the box and the scroll buttons need that much.
    if (list->h > h && list->y + list->h >= y)
        list->h = h > 2 * SCROLL_SIZE ? h : 2 * SCROLL_SIZE;
}

void add_file_list_entry(FILE_LIST *list, const char *name)
{
    // A full list keeps what it has; the caller learns of the rest through file_list_left_out.
    if (list->count < 0 || list->count >= FILE_LIST_USABLE) {
        file_list_left_out++;
        return;
    }
    lum_copy(list->entries[list->count], name ? name : "", FILE_LIST_NAME);
    // A slot may still hold the reason of an earlier entry, which would grey the new one until
    // check_file_list runs.
    list->problems[list->count][0] = '\0';
    list->count++;
}

void check_file_list(FILE_LIST *list, const char *(*check)(const char *path))
{
    // Every reason is rewritten, so running a check again clears the entries that have become
    // usable; a null check clears them all.
    for (int i = 0; i < list->count && i < FILE_LIST_ENTRIES; i++) {
        const char *problem = check ? check(list->entries[i]) : nullptr;
        lum_copy(list->problems[i], problem ? problem : "", FILE_LIST_PROBLEM);
    }
}

namespace {

void collect_name(const char *path, void *data)
{
    // The directory is dropped here so that names from different roots can be compared;
    // fill_file_list puts the pattern's own directory back in front.
    static_cast<std::vector<std::string> *>(data)->push_back(lum_file_name_part(path));
}

} // namespace

// Names are added after whatever the list already holds, so a caller who wants just these files
// calls clear_file_list first.
void fill_file_list(const char *pattern, FILE_LIST *list)
{
    // Listed case-blind ("*.lvl" also finds the editor's "NAME.LVL") and in name order, so the
    // entries kept when there are too many are the first by name, not a random few.
    file_list_left_out = 0;
    char dir[FILE_LIST_NAME];
    const char *wildcard = lum_file_name_part(pattern);
    size_t dir_len = static_cast<size_t>(wildcard - pattern);
    if (dir_len >= sizeof dir)
        return;
    std::memcpy(dir, pattern, dir_len);
    dir[dir_len] = '\0';

    // Installed, the player's directory is read before the shared one; a file of theirs hides
    // the shipped one of the same name, in any case, which is what loading the name finds too.
    char roots[2][LUM_PATH_SIZE];
    int root_count = lum_list_dirs(dir_len ? dir : ".", roots, 2);
    std::vector<std::string> names;
    for (int r = 0; r < root_count; r++) {
        std::vector<std::string> here;
        lum_for_each_file((std::string(roots[r]) + "/" + wildcard).c_str(), collect_name, &here);
        // Names are compared with those of earlier roots only, so two files in one directory that
        // differ just in case are both listed.
        const size_t earlier = names.size(); // the names of the roots read before this one
        for (const std::string &name : here) {
            bool hidden = false;
            for (size_t i = 0; i < earlier; i++)
                hidden = hidden || strcasecmp(names[i].c_str(), name.c_str()) == 0;
            if (!hidden)
                names.push_back(name);
        }
    }
    // Sorting has to come before the entries are added, because add_file_list_entry refuses
    // whatever arrives after the list is full.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return lum_name_before(a.c_str(), b.c_str());
    });
    int too_long = 0;
    for (const std::string &name : names) {
        std::string path = dir + name;
        if (path.size() >= FILE_LIST_NAME)
            too_long++; // a cut name would point at a file that is not there
        else
            add_file_list_entry(list, path.c_str());
    }
    if (file_list_left_out > 0)
        lum_print("Only %d files of \"%s\" fit in the list, %d left out.", FILE_LIST_USABLE,
                  pattern, file_list_left_out);
    if (too_long > 0)
        lum_print("%d files of \"%s\" have names too long for the list.", too_long, pattern);
}

void update_file_list(FILE_LIST *list)
{
    // Worked out anew on each call, so the highlight goes away as soon as the pointer leaves the
    // rows.
    list->hovered = -1;
    if (!mouse_in(list->x, list->y, list->x + list->w - 1, list->y + list->h - 1))
        return;

    for (int i = list->first; i <= last_visible(list); i++) {
        if (i < 0)
            continue;
        int row_y = list->y + ROW_HEIGHT * (i - list->first);
        // The band is 18 pixels high, from row_y - 1 to row_y + 16, and the next row starts at
        // row_y + 17, so no pixel belongs to two rows. On the right it stops just short of the
        // scroll buttons, keeping a press there from selecting a row.
        if (mouse_in(list->x + 1, row_y - 1, list->x + list->w - 34, row_y + 16) &&
            list->entries[i][0] != '\0') {
            list->hovered = i;
            if (left_button() && click_latch == 0) {
                click_sound();
                list->selected = i;
                click_latch = 1;
            }
        }
    }

    // The scroll buttons move the view and leave the selection alone, so the selected row may end
    // up out of sight.
    if (over_up_button(list) && left_button() && click_latch == 0) {
        list->first--;
        click_sound();
        if (list->first < 0)
            list->first = 0;
        click_latch = 1;
    }
    if (over_down_button(list) && left_button() && click_latch == 0) {
        list->first++;
        click_sound();
        // With 10 rows the top stops at 89, putting entry 98, the last usable one, in the bottom
        // row. More than 99 rows would make this negative, hence the test that follows.
        if (list->first > FILE_LIST_USABLE - list->rows)
            list->first = FILE_LIST_USABLE - list->rows;
        if (list->first < 0)
            list->first = 0;
        // Undoes a step that put an empty slot in the top row. With 5 entries the view can move
        // until entry 4 is on top, further than the wheel goes.
        if (list->entries[list->first][0] == '\0' && list->first > 0)
            list->first--;
        click_latch = 1;
    }
}

namespace {

int wheel_seen = 0;           // mouse_z as the last step saw it
char typed[16];               // the first letters typed so far
int typed_steps = 0;          // logic steps since the last letter
#define TYPED_PAUSE (LUM_LOGIC_RATE * 3 / 4) // a pause this long starts a new name

// An empty list gives 0, the same as a list of one, so that clamping to this range always has a
// valid index to return.
int last_entry(const FILE_LIST *l)
{
    int n = l->count < FILE_LIST_USABLE ? l->count : FILE_LIST_USABLE;
    return n > 0 ? n - 1 : 0;
}

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// A name shorter than the prefix fails at its terminating zero, so reading stops there. An empty
// prefix matches every name. The casts keep bytes above 127 from reaching tolower as negative
// numbers.
bool starts_with_blind(const char *name, const char *prefix)
{
    for (; *prefix; ++prefix, ++name)
        if (std::tolower(static_cast<unsigned char>(*name)) !=
            std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

void select_row(FILE_LIST *l, int row)
{
    int to = clamp(row, 0, last_entry(l));
    // Pressing up on the first row or down on the last changes nothing and stays silent. The view
    // is still adjusted afterwards, which brings back a selection that had been scrolled away.
    if (to != l->selected)
        click_sound();
    l->selected = to;
    show_selected_row(l);
}

} // namespace

void show_selected_row(FILE_LIST *l)
{
    if (l->rows <= 0)
        return;
    if (l->selected < l->first)
        l->first = l->selected;
    // Moves by the least that helps: with 5 rows from entry 3 and entry 12 selected, first becomes
    // 8 and the rows show 8 to 12.
    if (l->selected > l->first + l->rows - 1)
        l->first = l->selected - l->rows + 1;
    if (l->first < 0)
        l->first = 0;
}

void start_file_list_keys(FILE_LIST *l)
{
    (void)l;
    // mouse_z is a running total, so the present value is taken as the start; otherwise turns made
    // before the list opened would scroll it at once. This state is shared by all lists and must
    // be reset when another takes over.
    wheel_seen = mouse_z;
    typed[0] = '\0';
    typed_steps = 0;
}

void file_list_keys(FILE_LIST *l)
{
    // One row less than a screenful, so a row of the old page stays in view as a landmark; at
    // least 1, so the key still works on a tiny list.
    int page = l->rows > 1 ? l->rows - 1 : 1;
    if (menu_moves & MOVE_UP)
        select_row(l, l->selected - 1);
    if (menu_moves & MOVE_DOWN)
        select_row(l, l->selected + 1);
    if (menu_moves & MOVE_PAGE_UP)
        select_row(l, l->selected - page);
    if (menu_moves & MOVE_PAGE_DOWN)
        select_row(l, l->selected + page);
    if (menu_moves & MOVE_FIRST)
        select_row(l, 0);
    if (menu_moves & MOVE_LAST)
        select_row(l, last_entry(l));
    // The moves used here are taken out, so code that looks at menu_moves afterwards does not act
    // on them a second time.
    menu_moves &= ~(MOVE_UP | MOVE_DOWN | MOVE_PAGE_UP | MOVE_PAGE_DOWN | MOVE_FIRST | MOVE_LAST);

    // The wheel moves the rows three at a time; the selection stays among the rows shown.
    int notches = mouse_z - wheel_seen;
    wheel_seen = mouse_z;
    if (notches != 0 && l->rows > 0) {
        // The highest first that still fills the rows: 20 entries and 8 rows give 19 - 8 + 1 = 12,
        // showing 12 to 19. A list shorter than its rows gives a negative value, and then the view
        // stays at 0.
        int top = last_entry(l) - l->rows + 1;
        l->first = clamp(l->first - 3 * notches, 0, top > 0 ? top : 0);
        l->selected = clamp(l->selected, l->first, l->first + l->rows - 1);
        // Needed for lists shorter than their rows: with 3 entries and 8 rows the line above would
        // allow a selection up to 7, and this one limits it to 2.
        l->selected = clamp(l->selected, 0, last_entry(l));
    }
}

void file_list_typing(FILE_LIST *l, const char *(*shown_name)(const FILE_LIST *, int))
{
    // Stops counting at the pause, so it cannot overflow however long nobody types.
    if (typed_steps < TYPED_PAUSE)
        typed_steps++;
    while (keypressed()) {
        // The low byte holds the character and the rest the scancode. Keys without a printable
        // character, and the space, are taken from the buffer and dropped.
        int c = readkey() & 0xff;
        if (c <= ' ' || c > '~')
            continue;
        size_t n = std::strlen(typed);
        if (typed_steps >= TYPED_PAUSE)
            n = 0;
        // Up to 15 letters are kept. Further ones are ignored, but they still restart the pause
        // and repeat the search with what is there.
        if (n + 1 < sizeof typed) {
            typed[n] = static_cast<char>(c);
            typed[n + 1] = '\0';
        }
        typed_steps = 0;
        file_list_find(l, typed, shown_name);
    }
}

bool file_list_find(FILE_LIST *l, const char *prefix,
                    const char *(*shown_name)(const FILE_LIST *, int))
{
    // The first match in list order wins, and select_row scrolls it into view. Without a match the
    // selection stays where it was.
    for (int i = 0; i < l->count && i < FILE_LIST_USABLE; ++i) {
        const char *name = lum_file_name_part(l->entries[i]);
        const char *other = shown_name ? shown_name(l, i) : nullptr;
        if (starts_with_blind(name, prefix) || (other && starts_with_blind(other, prefix))) {
            select_row(l, i);
            return true;
        }
    }
    return false;
}

namespace {

// A level row in narrow letters: the file name without its extension, the title in cyan, the
// best time and the medal's letter in its colour, in columns that fit beside the scroll buttons.
#define NOTE_SCALE 0.5f
// Pixels per letter at the scale above, used to turn column widths into letter counts. Changing
// the scale alone would let the columns run into each other.
#define NOTE_CHAR 6.0f
#define NOTE_TITLE_X 93
#define NOTE_TIME_X 168
#define NOTE_MEDAL_X 215

void draw_level_row(const FILE_LIST *list, int i, int row_y)
{
    const LIST_NOTE &n = list->notes[i];
    char stem[FILE_LIST_NAME];
    // A copy is cut at the last dot, leaving the entry itself intact, since it is the path used to
    // open the file.
    lum_copy(stem, lum_file_name_part(list->entries[i]), sizeof stem);
    if (char *dot = std::strrchr(stem, '.'))
        *dot = '\0';
    // Up to 15 letters when a title follows (90 / 6), or 27 when the name may run on to the time
    // column (165 / 6, rounded down).
    int room = static_cast<int>((n.title[0] ? NOTE_TITLE_X - 3 : NOTE_TIME_X - 3) / NOTE_CHAR);
    // A level that cannot be played is greyed, title and all; its reason is shown by the screen.
    if (list->problems[i][0]) {
        glColor4f(0.45f, 0.45f, 0.45f, 0.8f);
        lum_font_print_scaled(normal_font, list->x + 1, row_y, 0, NOTE_SCALE, 1.0f, "%.*s", room,
                              stem);
        if (n.title[0])
            lum_font_print_scaled(normal_font, list->x + NOTE_TITLE_X, row_y, 0, NOTE_SCALE, 1.0f,
                                  "%.*s", static_cast<int>((NOTE_TIME_X - NOTE_TITLE_X - 3) / NOTE_CHAR),
                                  n.title);
        return;
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lum_font_print_scaled(normal_font, list->x + 1, row_y, 0, NOTE_SCALE, 1.0f, "%.*s", room, stem);
    if (n.title[0]) {
        glColor4f(0.5f, 1.0f, 1.0f, 1.0f);
        int title_room = static_cast<int>((NOTE_TIME_X - NOTE_TITLE_X - 3) / NOTE_CHAR);
        lum_font_print_scaled(normal_font, list->x + NOTE_TITLE_X, row_y, 0, NOTE_SCALE, 1.0f,
                              "%.*s", title_room, n.title);
    }
    if (n.time[0]) {
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        lum_font_print_scaled(normal_font, list->x + NOTE_TIME_X, row_y, 0, NOTE_SCALE, 1.0f,
                              "%s", n.time);
    }
    if (n.medal > MEDAL_NONE) {
        float r, g, b;
        medal_colour(n.medal, &r, &g, &b);
        glColor4f(r, g, b, 1.0f);
        lum_font_print_scaled(normal_font, list->x + NOTE_MEDAL_X, row_y, 0, 0.8f, 1.0f, "%c",
                              medal_name(n.medal)[0]);
    }
}

} // namespace

void file_list_scroll_rects(const FILE_LIST *list, WIDGET_RECT *up, WIDGET_RECT *down)
{
    // The same 32 x 32 squares that over_up_button and over_down_button test, so a change of place
    // has to be made in all three.
    int x1 = list->x + list->w - SCROLL_SIZE, x2 = list->x + list->w;
    *up = WIDGET_RECT{x1, list->y, x2, list->y + SCROLL_SIZE};
    *down = WIDGET_RECT{x1, list->y + 2 * SCROLL_SIZE, x2, list->y + SCROLL_SIZE};
}

void draw_file_list(const FILE_LIST *list)
{
    float up_alpha = over_up_button(list) ? 1.0f : 0.4f;
    float down_alpha = over_down_button(list) ? 1.0f : 0.4f;

    draw_box(list->x, list->y, list->w, list->h);

    lum_font_blend();
    for (int i = list->first; i <= last_visible(list); i++) {
        if (i < 0)
            continue;
        int row_y = list->y + ROW_HEIGHT * (i - list->first);
        // Hover and selection are separate translucent layers; a row that is both gets the white
        // one first and the red one over it.
        if (i == list->hovered) {
            glColor4f(1.0f, 1.0f, 1.0f, 0.2f);
            lum_draw_rect(list->x + 2, row_y - 1, list->x + list->w - 1, row_y + 17);
        }
        if (i == list->selected) {
            glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
            lum_draw_rect(list->x + 2, row_y - 1, list->x + list->w - 1, row_y + 17);
        }
        if (list->entries[i][0] != '\0' && normal_font && list->notes) {
            draw_level_row(list, i, row_y);
        } else if (list->entries[i][0] != '\0' && normal_font) {
            // A file that cannot be used is greyed; its reason is shown by the screen.
            if (list->problems[i][0])
                glColor4f(0.45f, 0.45f, 0.45f, 0.8f);
            else
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            lum_font_print_scaled(normal_font, list->x + 1, row_y, 0, 0.8f, 1.0f, "%s",
                                  lum_file_name_part(list->entries[i]));
        }
    }

    WIDGET_RECT up, down;
    file_list_scroll_rects(list, &up, &down);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, menu_scroller_tex);
    glColor4f(1.0f, 1.0f, 1.0f, up_alpha);
    lum_draw_textured_rect(up.x1, up.y1, up.x2, up.y2);
    glColor4f(1.0f, 1.0f, 1.0f, down_alpha);
    lum_draw_textured_rect(down.x1, down.y1, down.x2, down.y2);
}

void draw_message_panel(int x, int y, int right, const char *text, bool red)
{
    if (!text || !text[0] || !normal_font)
        return;
    const float sx = 0.6f, sy = 0.9f;
    const int step = 18;
    const float advance = static_cast<float>(lum_font_advance(16)) * sx;
    int starts[8], lengths[8];
    // Wrapped once just to count the lines, because the panel has to be sized and drawn before the
    // text that lies on it. The arrays hold 8 lines.
    int lines = lum_wrap_text(text, static_cast<int>((right - x) / advance), starts, lengths, 8);
    // A dark panel first, so the text reads over any background.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
    lum_draw_rect(x - 4, y - 4, right + 4, y + lines * step + 2);
    lum_font_blend();
    if (red)
        glColor4f(1.0f, 0.3f, 0.3f, 1.0f);
    else
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lum_draw_wrapped(normal_font, text, x, y, right, sx, sy, step);
    // The colour is OpenGL state that outlasts this call, so white is put back to keep the red
    // from tinting what is drawn next.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// --- text field -----------------------------------------------------------

void clear_text_field(TEXT_FIELD *field)
{
    *field = TEXT_FIELD{};
}

void set_text_field_area(TEXT_FIELD *field, int x, int y, int w, int h)
{
    field->x = x;
    field->y = y;
    field->w = w;
    field->h = h;
    // At 12 pixels a letter, a width of 200 holds 16, less one for the cursor: 15. Very wide boxes
    // are cut to 255, leaving room for the final zero, and very narrow ones to 0.
    field->max_length = w / 12 - 1;
    // However wide the box, the text still has to fit its buffer.
    if (field->max_length > static_cast<int>(sizeof field->text) - 1)
        field->max_length = static_cast<int>(sizeof field->text) - 1;
    if (field->max_length < 0)
        field->max_length = 0;
}

void update_text_field(TEXT_FIELD *field)
{
    lum_read_line(field->text, &field->length, field->max_length);
}

void draw_text_field(const TEXT_FIELD *field)
{
    draw_box(field->x, field->y, field->w, field->h);
    lum_font_blend();
    int l = static_cast<int>(strnlen(field->text, sizeof field->text));
    // The cursor is a line under the next free place: after 3 letters it runs from x + 39 to x +
    // 52.
    lum_draw_line(field->x + 3 + 12 * l, field->y + 15, field->x + 16 + 12 * l, field->y + 15);
    if (normal_font) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        lum_font_print(normal_font, field->x + 1, field->y + 1, 0, "%s", field->text);
    }
}

// --- check box ------------------------------------------------------------

void set_checkbox(CHECKBOX *box, int x, int y, bool ticked)
{
    box->x = x;
    box->y = y;
    box->ticked = ticked ? 1 : 0;
}

void update_checkbox(CHECKBOX *box)
{
    // The clickable square is fixed at 32 x 32 to match the picture in draw_checkbox.
    if (mouse_in(box->x, box->y, box->x + 31, box->y + 31) && left_button() && click_latch == 0) {
        click_sound();
        box->ticked = !box->ticked;
        click_latch = 1;
    }
}

void draw_checkbox(const CHECKBOX *box)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, box->ticked ? menu_checkbox_on_tex : menu_checkbox_off_tex);
    lum_draw_textured_rect(box->x, box->y, box->x + 32, box->y + 32);
}

// --- pointer --------------------------------------------------------------

void draw_menu_pointer()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, menu_cursor_tex);
    // The picture's first corner lies exactly at the mouse position, which is the point mouse_in
    // tests, so the visible tip has to be in that corner.
    lum_draw_textured_rect(mouse_x, mouse_y, mouse_x + 64, mouse_y + 64);
}
