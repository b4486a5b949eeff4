// The records screen: every level's best time, initials, medal and the author's time, grouped
// by episode with each episode's total and medal count; scrolled by keys, pad and wheel.
#include <allegro.h>
#include <GL/gl.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "lumenta/config_file.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "menus/menu_assets.h"
#include "menus/menu_keys.h"
#include "menus/menu_loop.h"
#include "menus/records_screen.h"
#include "menus/screens.h"
#include "menus/title_area.h"
#include "menus/widgets.h"
#include "play/level_results.h"
#include "play/level_titles.h"
#include "play/medals.h"

namespace {

// Builds one flat table of episode headings and level rows and shows a window onto it that starts
// at first_row. gather fills the table once as the screen opens, reading episode files and saved
// results through add_group. From then on update_widgets only moves first_row, through scroll_to,
// and draw_widgets draws as many rows as shown_rows allows. The table outlives the screen, so
// records_row_count answers from the last visit.
#define RECORD_ROW_H 17
#define RECORDS_TOP 48
#define EPISODE_LEVELS_MAX 200

// Headings and levels share the type: a heading uses text and the three counts, a level uses text,
// path and result.
struct RECORD_ROW {
    bool heading;           // an episode's line, with its total and medal count
    std::string text;       // the episode's name, or the level's title
    std::string path;       // the level file
    LEVEL_RESULT result;
    int total_hundredths;   // headings: the sum of the best times, -1 unless every level has one
    int medals;             // headings: levels with a medal
    int levels;
};

std::vector<RECORD_ROW> rows;
int first_row = 0;
// The wheel position at the last step; only the difference from it scrolls.
int wheel_seen = 0;
bool records_done = false;

// The table ends above the banner and clear of the title's corner with its float.
int shown_rows()
{
    int bottom = std::min(menu_banner_top(), TITLE_AREA_Y1 - TITLE_AREA_WOBBLE) - 4;
    // With bottom at 400 this is (400 - 48) / 17 = 20 whole rows.
    int n = (bottom - RECORDS_TOP) / RECORD_ROW_H;
    return n > 1 ? n : 1;
}

// Uses the exact step count when there is one, otherwise whole seconds: 75 seconds give 7500. Zero
// can also mean no time at all, so callers look at has_time first.
int best_hundredths(const LEVEL_RESULT &r)
{
    return r.ticks > 0 ? steps_hundredths(r.ticks) : r.whole_seconds * 100;
}

// Compares file names alone, ignoring case and directory, so a level counts as listed even when an
// episode spells its path differently.
bool listed(const std::vector<std::string> &seen, const char *path)
{
    const char *name = lum_file_name_part(path);
    for (const std::string &s : seen)
        if (strcasecmp(lum_file_name_part(s.c_str()), name) == 0)
            return true;
    return false;
}

// Adds a heading and its levels, and notes each level in seen. An empty group adds nothing, not
// even the heading. A level named by two episodes appears under both.
void add_group(const std::string &name, const std::vector<std::string> &levels,
               std::vector<std::string> *seen)
{
    if (levels.empty())
        return;
    // An index and not a reference, because push_back may move the rows. The reference h below is
    // taken afresh for each level and used only before the next push_back.
    size_t heading = rows.size();
    rows.push_back(RECORD_ROW{true, name, "", LEVEL_RESULT{}, 0, 0, 0});
    bool all_timed = true;
    for (const std::string &level : levels) {
        RECORD_ROW r{false, level_title(level.c_str()), level, LEVEL_RESULT{}, 0, 0, 0};
        read_level_result(level.c_str(), &r.result);
        RECORD_ROW &h = rows[heading];
        h.levels++;
        h.medals += r.result.medal > MEDAL_NONE;
        if (r.result.has_time)
            h.total_hundredths += best_hundredths(r.result);
        else
            all_timed = false;
        rows.push_back(r);
        seen->push_back(level);
    }
    // A sum with levels missing would pass for a full total; draw_widgets shows dashes for -1.
    if (!all_timed)
        rows[heading].total_hundredths = -1;
}

// The levels an episode file names, in order, up to the first gap (as playing it goes).
std::vector<std::string> episode_levels(const char *path)
{
    std::vector<std::string> levels;
    char real[LUM_PATH_SIZE];
    // Choosing a config file replaces Allegro's current one, so the caller's is kept here and put
    // back below, also when the episode file could not be set.
    push_config_state();
    if (lum_set_config_file(lum_read_path(path, real, sizeof real))) {
        for (int n = 1; n <= EPISODE_LEVELS_MAX; n++) {
            char key[32];
            std::snprintf(key, sizeof key, "level_%d", n);
            const char *value = get_config_string("levels", key, "");
            if (!value || !value[0])
                break;
            std::string level(value);
            // Turns a path such as levels\one.lvl into levels/one.lvl, so the forms match and open
            // on every platform.
            std::replace(level.begin(), level.end(), '\\', '/');
            levels.push_back(level);
        }
    }
    pop_config_state();
    return levels;
}

// Only the last extension is cut: episodes/my.pack.ini becomes EPISODE MY.PACK.
std::string episode_name(const char *path)
{
    std::string name = lum_file_name_part(path);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    // The cast to unsigned char matters because toupper is undefined for negative values, which
    // plain char can hold.
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "EPISODE " + name;
}

// The episodes must come before the single levels: seen has to be complete before the loose files
// are checked against it.
void gather()
{
    rows.clear();
    std::vector<std::string> seen;
    add_group("EPISODE 1", episode_levels("episodes/default_episodes/default.ini"), &seen);
    add_group("EPISODE 2", episode_levels("episodes/default_episodes/default2.ini"), &seen);
    static FILE_LIST files; // a hundred kilobytes: not on the stack
    // Being static, the list still holds the files of an earlier visit.
    clear_file_list(&files);
    fill_file_list("episodes/*.ini", &files);
    for (int i = 0; i < files.count; i++)
        add_group(episode_name(files.entries[i]), episode_levels(files.entries[i]), &seen);
    clear_file_list(&files);
    fill_file_list("levels/*.lvl", &files);
    std::vector<std::string> singles;
    for (int i = 0; i < files.count; i++)
        if (!listed(seen, files.entries[i]))
            singles.push_back(files.entries[i]);
    add_group("SINGLE LEVELS", singles, &seen);
}

// Takes any row and keeps the view inside the table: with 50 rows and 20 shown, asking for 50
// gives 30. The outer max comes last because top is negative when the table is shorter than the
// view.
void scroll_to(int row)
{
    int top = static_cast<int>(rows.size()) - shown_rows();
    first_row = std::max(0, std::min(row, top));
}

void close_screen()
{
    records_done = true;
}

void update_widgets()
{
    // One row less than the view, so a row of the old page stays visible as a guide.
    int page = shown_rows() - 1;
    if (menu_moves & MOVE_UP)
        scroll_to(first_row - 1);
    if (menu_moves & MOVE_DOWN)
        scroll_to(first_row + 1);
    if (menu_moves & MOVE_PAGE_UP)
        scroll_to(first_row - page);
    if (menu_moves & MOVE_PAGE_DOWN)
        scroll_to(first_row + page);
    if (menu_moves & MOVE_FIRST)
        scroll_to(0);
    // One past the end on purpose; scroll_to pulls it back to the last full view.
    if (menu_moves & MOVE_LAST)
        scroll_to(static_cast<int>(rows.size()));
    // The moves are used up here, so they do not shift the menu's focus as well.
    menu_moves &= ~(MOVE_UP | MOVE_DOWN | MOVE_PAGE_UP | MOVE_PAGE_DOWN | MOVE_FIRST | MOVE_LAST);
    // Enter anywhere but on BACK leaves too: there is nothing else here to choose.
    if ((menu_moves & MOVE_ACTIVATE) && !pointer_on_menu_target()) {
        menu_moves &= ~MOVE_ACTIVATE;
        close_screen();
    }
    int notches = mouse_z - wheel_seen;
    wheel_seen = mouse_z;
    // Allegro's mouse_z grows as the wheel turns up, hence the minus: two notches up from row 10
    // lead to row 4.
    if (notches)
        scroll_to(first_row - 3 * notches);
}

void print(int x, int y, float sx, const char *text)
{
    lum_font_print_scaled(normal_font, x, y, 0, sx, 1.0f, "%s", text);
}

void draw_widgets()
{
    // print below does not check the font, so nothing may be drawn without it.
    if (!normal_font)
        return;
    const int w = menu_screen_w(), x = 16, right = w - 16;
    // Follows the rows that fit, not the rows there are, so the panel keeps its size for a short
    // table.
    const int bottom = RECORDS_TOP + shown_rows() * RECORD_ROW_H + 2;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
    lum_draw_rect(x, RECORDS_TOP - 22, right, bottom);
    lum_draw_rect(x, 4, x + 120, RECORDS_TOP - 22);

    lum_font_blend();
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    lum_font_print_scaled(normal_font, x + 4, 8, 0, 1.2f, 1.0f, "%s", "RECORDS");
    glColor4f(0.6f, 0.8f, 1.0f, 1.0f);
    print(x + 8, RECORDS_TOP - 19, RECORDS_COLUMN_SCALE, "LEVEL");
    print(x + RECORDS_TIME_X, RECORDS_TOP - 19, RECORDS_COLUMN_SCALE, "BEST");
    print(x + RECORDS_BY_X, RECORDS_TOP - 19, RECORDS_COLUMN_SCALE, "BY");
    print(x + RECORDS_MEDAL_X, RECORDS_TOP - 19, RECORDS_COLUMN_SCALE, "MEDAL");
    print(x + RECORDS_AUTHOR_X, RECORDS_TOP - 19, RECORDS_COLUMN_SCALE, "AUTHOR");

    int n = shown_rows();
    for (int i = 0; i < n && first_row + i < static_cast<int>(rows.size()); i++) {
        const RECORD_ROW &r = rows[first_row + i];
        int y = RECORDS_TOP + i * RECORD_ROW_H;
        char text[64];
        if (r.heading) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(0.0f, 0.44f, 0.36f, 0.6f);
            lum_draw_rect(x + 2, y - 1, right - 2, y + RECORD_ROW_H - 1);
            lum_font_blend();
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
            print(x + 4, y, RECORDS_COLUMN_SCALE, r.text.c_str());
            // Stays as it is when the heading's total is -1.
            char total[16] = "-:--.--";
            if (r.total_hundredths >= 0)
                hundredths_text(total, sizeof total, r.total_hundredths);
            std::snprintf(text, sizeof text, "TOTAL %s  MEDALS %d/%d", total, r.medals, r.levels);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            print(x + RECORDS_TOTAL_X, y, RECORDS_COLUMN_SCALE, text);
            continue;
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // The precision cuts a long title off before it runs into the next column.
        std::snprintf(text, sizeof text, "%.*s", RECORDS_TITLE_CHARS, r.text.c_str());
        print(x + 8, y, RECORDS_COLUMN_SCALE, text);
        if (r.result.has_time) {
            result_time_text(r.result, text, sizeof text);
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
            print(x + RECORDS_TIME_X, y, RECORDS_COLUMN_SCALE, text);
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        print(x + RECORDS_BY_X, y, RECORDS_COLUMN_SCALE, r.result.has_time ? r.result.initials : "");
        if (r.result.medal > MEDAL_NONE) {
            float cr, cg, cb;
            medal_colour(r.result.medal, &cr, &cg, &cb);
            glColor4f(cr, cg, cb, 1.0f);
            print(x + RECORDS_MEDAL_X, y, RECORDS_COLUMN_SCALE, medal_name(r.result.medal));
        }
        if (r.result.author_ticks > 0) {
            hundredths_text(text, sizeof text, steps_hundredths(r.result.author_ticks));
            glColor4f(0.6f, 0.8f, 1.0f, 1.0f);
            print(x + RECORDS_AUTHOR_X, y, RECORDS_COLUMN_SCALE, text);
        }
    }
    // Where the view is in the whole table, on the right edge.
    int total = static_cast<int>(rows.size());
    // The bar appears only when there is something to scroll. With 20 of 100 rows shown from row
    // 50, the track is 342 pixels and the bar runs from 48 + 171 = 219 to 48 + 239 = 287.
    // Multiplying before dividing matters: first_row / total alone would be 0.
    if (total > n) {
        int track = bottom - RECORDS_TOP;
        int y1 = RECORDS_TOP + track * first_row / total;
        int y2 = RECORDS_TOP + track * (first_row + n) / total;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.0f, 1.0f, 1.0f, 0.6f);
        lum_draw_rect(right - 6, y1, right - 2, y2);
    }
}

} // namespace

int records_screen()
{
    MENU_TICKS_KEPT ticks;
    // Must come before gather, which copies the titles into the rows.
    reload_level_titles();
    gather();
    first_row = 0;
    // Wheel turns made before the screen opened must not scroll it.
    wheel_seen = mouse_z;
    clear_menu_items();
    int w = menu_screen_w();
    add_menu_item(menu_back_tex, w - OPTIONS_ITEM_W - 10, 6, OPTIONS_ITEM_W, OPTIONS_ITEM_H,
                  close_screen);
    // Has its own done flag, so closing the records does not set menu_done for the menu that
    // opened them.
    MENU_SCREEN screen{&records_done, close_screen, update_widgets, draw_widgets, false, true};
    run_menu_screen(&screen);
    lum_clear_keyboard();
    return menu_result;
}

// Counts the headings too, and is 0 until the screen has been opened once.
int records_row_count()
{
    return static_cast<int>(rows.size());
}
