// The options screen: one clickable row per setting, the keys on the left, the rest on the right.
#include <allegro.h>
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>

#include "lumenta/game_state.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_platform.h"
#include "menus/menu_assets.h"
#include "menus/menu_keys.h"
#include "menus/menu_loop.h"
#include "menus/screens.h"
#include "menus/widgets.h"
#include "play/controls.h"
#include "play/options.h"
#include "world/sound.h"

namespace {

// Lets the player rebind keys and change settings on a two-column list of rows. options_screen
// lays the rows out and hands the callbacks below to run_menu_screen. On each logic step
// update_widgets finds the row under the pointer and click_row applies the change at once to the
// shared options, while draw_widgets shows the same state. Choosing a key row sets waiting_row,
// and from then on take_key owns the input until a key is pressed or Esc gives up. The changed
// flag gathers edits, which are saved once, as the screen returns.
enum ROW_KIND {
    ROW_KEY,            // one per action
    ROW_DEFAULT_KEYS,
    ROW_EFFECTS_VOLUME,
    ROW_MUSIC_VOLUME,
    ROW_FRAME_CAP,
    ROW_WINDOW_MODE,
    ROW_WINDOW_SIZE,
    ROW_FOCUS_PAUSE,
    ROW_GAMEPAD,
    ROW_SMOOTH_MOTION,
};

// One rectangle in screen pixels serves the drawing, the pointer test and the menu target. Rows
// that are not ROW_KEY carry ACTION_FORWARD as a filler, so check kind before using action.
struct OPTION_ROW {
    ROW_KIND kind;
    PLAY_ACTION action;     // ROW_KEY only
    int x, y, w, h;
};

// The distance from one row's top to the next; the box itself is 2 pixels lower, which leaves the
// gap between rows.
#define ROW_H 22
#define COLUMN_W 300
// The nine are DEFAULT KEYS and the eight rows of the right column. A new row needs a higher
// number here, because add_row drops what does not fit.
#define MAX_ROWS (PLAY_ACTION_COUNT + 9)
#define NOTE_TICKS (LUM_LOGIC_RATE * 4)

const int window_sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}};

OPTION_ROW rows[MAX_ROWS];
int row_count = 0;
int hovered_row = -1;
int waiting_row = -1;       // the key row waiting for "press a key"
// Set by click_row and take_key; options_screen saves only when it is true.
bool changed = false;
char note[96];
int note_ticks = 0;
int left_x, right_x, top_y;

// The text goes into the note buffer because refusal and take_key pass arrays from their own
// stack. A new note replaces the old one and restarts its four seconds.
void say(const char *text)
{
    lum_copy(note, text, sizeof note);
    note_ticks = NOTE_TICKS;
}

// The second argument varies from click to click, from 500 to 1500 inclusive.
void click_sound()
{
    play_sound(SAMPLE_CLICK, 500 + std::rand() % 1001);
}

void add_row(ROW_KIND kind, int x, int y, PLAY_ACTION action = ACTION_FORWARD)
{
    // Checked before either list is touched, so a row that does not fit leaves no menu target
    // behind without a row.
    if (row_count >= MAX_ROWS)
        return;
    rows[row_count++] = OPTION_ROW{kind, action, x, y, COLUMN_W, ROW_H - 2};
    add_menu_target(x, y, COLUMN_W, ROW_H - 2);
}

void close_screen()
{
    menu_done = true;
}

// Esc while a key is awaited gives up waiting; otherwise it leaves the screen.
void on_esc()
{
    // The keyboard is emptied because this runs for as long as Esc is down: with waiting_row
    // already cleared, the same press would close the screen on the next step.
    if (waiting_row >= 0) {
        waiting_row = -1;
        say("KEY NOT CHANGED");
        lum_clear_keyboard();
        return;
    }
    close_screen();
}

// Tells the player why bind_key said no. For BIND_TAKEN and BIND_NO_WAY_OUT the action named is
// holder, not the row's own. The reserved keys with their own wording must be tested before the
// general BIND_RESERVED branch, which would claim them all for the camera.
void refusal(int scancode, BIND_RESULT result, PLAY_ACTION holder)
{
    char text[96];
    const char *name = key_name(scancode);
    if (result == BIND_TAKEN)
        std::snprintf(text, sizeof text, "%s IS ALREADY %s", name, play_action_info(holder).label);
    else if (result == BIND_RESERVED && (scancode == KEY_Y || scancode == KEY_N))
        std::snprintf(text, sizeof text, "%s ANSWERS THE QUIT PROMPT", name);
    else if (result == BIND_RESERVED && scancode == KEY_TILDE)
        std::snprintf(text, sizeof text, "THAT KEY OPENS THE CONSOLE");
    else if (result == BIND_RESERVED && scancode == KEY_G)
        std::snprintf(text, sizeof text, "G SHOWS OR HIDES THE GHOST");
    else if (result == BIND_RESERVED && scancode == KEY_R)
        std::snprintf(text, sizeof text, "R WATCHES THE BEST RUN");
    else if (result == BIND_NO_WAY_OUT)
        std::snprintf(text, sizeof text, "%s NEEDS A KEY: IT LEAVES A LEVEL",
                      play_action_info(holder).label);
    else if (result == BIND_RESERVED)
        std::snprintf(text, sizeof text, "%s MOVES THE CAMERA", name);
    else
        std::snprintf(text, sizeof text, "THAT KEY CANNOT BE USED");
    say(text);
}

// The first key down, once a key row waits for one.
void take_key()
{
    // With several keys down the lowest scancode wins. Esc is passed over because on_esc uses it
    // to cancel.
    for (int k = 1; k < KEY_MAX; ++k) {
        if (!key[k] || k == KEY_ESC)
            continue;
        PLAY_ACTION action = rows[waiting_row].action;
        // Starts as the row's own action, so refusal has a valid action to name even if bind_key
        // leaves it alone.
        PLAY_ACTION holder = action;
        BIND_RESULT result = bind_key(action, k, &holder);
        if (result == BIND_DONE) {
            changed = true;
            char text[96];
            std::snprintf(text, sizeof text, "%s: %s", play_action_info(action).label,
                          key_name(k));
            say(text);
        } else {
            refusal(k, result, holder);
        }
        // A refused key ends the wait too; the player has to choose the row again to try another.
        waiting_row = -1;
        // The press must not act anywhere else (F1 on the next tune, say).
        lum_clear_keyboard();
        return;
    }
}

// Steps through window_sizes and wraps: 800x600 is entry 1, so (1 + 1) % 5 gives 1024x768, and
// 1280x1024 goes back to 640x480. A size that is not in the table also leads to 640x480, as next
// stays 0.
void next_window_size()
{
    int n = static_cast<int>(sizeof window_sizes / sizeof window_sizes[0]);
    int next = 0;
    for (int i = 0; i < n; ++i)
        if (window_sizes[i][0] == game_options.width && window_sizes[i][1] == game_options.height)
            next = (i + 1) % n;
    game_options.width = window_sizes[next][0];
    game_options.height = window_sizes[next][1];
}

// Moves one step within 0 to VOLUME_STEPS; a step past either end changes nothing.
void change_volume(int *volume, bool up)
{
    int v = *volume + (up ? 1 : -1);
    if (v < 0 || v > VOLUME_STEPS)
        return;
    *volume = v;
    apply_volumes();
}

// Volumes: the left of the value ("-") lowers, the right ("+") raises; by keys, Left lowers
// and Right or Enter raises.
void click_row(const OPTION_ROW &row, bool right_half)
{
    switch (row.kind) {
    case ROW_KEY:
        // The index comes from the address, so row must be an element of rows and not a copy.
        waiting_row = static_cast<int>(&row - rows);
        // The Enter that chose this row may still be down, and take_key would bind it on the next
        // step.
        lum_clear_keyboard();
        say("PRESS A KEY (ESC CANCELS)");
        break;
    case ROW_DEFAULT_KEYS:
        reset_key_bindings();
        say("THE KEYS ARE AS THEY WERE");
        break;
    case ROW_EFFECTS_VOLUME:
        change_volume(&game_options.effects_volume, right_half);
        break;
    case ROW_MUSIC_VOLUME:
        change_volume(&game_options.music_volume, right_half);
        break;
    case ROW_FRAME_CAP: {
        game_options.frame_cap = next_frame_cap(game_options.frame_cap);
        apply_frame_cap();
        break;
    }
    case ROW_WINDOW_MODE:
        game_options.fullscreen = !game_options.fullscreen;
        // Keeps options_screen from overwriting the choice with the current window when the screen
        // is opened again before a restart.
        game_options.window_set = true;
        say("TAKES EFFECT AT THE NEXT START");
        break;
    case ROW_WINDOW_SIZE:
        next_window_size();
        game_options.window_set = true;
        say("TAKES EFFECT AT THE NEXT START");
        break;
    case ROW_FOCUS_PAUSE:
        game_options.pause_unfocused = !game_options.pause_unfocused;
        break;
    case ROW_SMOOTH_MOTION:
        game_options.smooth_motion = !game_options.smooth_motion;
        break;
    case ROW_GAMEPAD:
        pad_map.enabled = !pad_map.enabled;
        start_gamepad();
        poll_gamepad();
        break;
    }
    // Any click counts, even one on a volume already at its limit, so leaving after it saves too.
    changed = true;
    // After the change, so a new effects volume is heard at once.
    click_sound();
}

// The right and bottom edges are outside. A row at y 40 covers 40 to 59 and the next starts at 62,
// so the pointer is never on two rows of a column.
bool mouse_over(const OPTION_ROW &r)
{
    return mouse_x >= r.x && mouse_x < r.x + r.w && mouse_y >= r.y && mouse_y < r.y + r.h;
}

void update_widgets()
{
    if (note_ticks > 0)
        --note_ticks;
    // While a key is awaited the rest is skipped: the mouse cannot choose another row, and
    // hovered_row stays as it was.
    if (waiting_row >= 0) {
        menu_moves = 0; // the key pressed is the new binding, not a move
        take_key();
        return;
    }
    hovered_row = -1;
    for (int i = 0; i < row_count; ++i) {
        if (!mouse_over(rows[i]))
            continue;
        hovered_row = i;
        // The latch is taken before the click is handled, so a button held over several steps acts
        // once.
        if (menu_button_down() && click_latch == 0) {
            click_latch = 1;
            // The value is drawn 110 pixels from the row's right edge, and 29 further on is the
            // split between "-" and "+". For a row at x 330 that is 330 + 300 - 110 + 29 = 549:
            // anything to the left, the label included, lowers. A click by key counts as the right
            // half.
            click_row(rows[i], menu_key_click() || mouse_x >= rows[i].x + rows[i].w - 110 + 29);
        }
    }
    // Left and Right on a volume row change it instead of moving the focus.
    if (hovered_row >= 0 && (rows[hovered_row].kind == ROW_EFFECTS_VOLUME ||
                             rows[hovered_row].kind == ROW_MUSIC_VOLUME)) {
        if (menu_moves & (MOVE_LEFT | MOVE_RIGHT))
            click_row(rows[hovered_row], (menu_moves & MOVE_RIGHT) != 0);
        menu_moves &= ~(MOVE_LEFT | MOVE_RIGHT);
    }
}

// ---- drawing --------------------------------------------------------------------------------

void value_text(const OPTION_ROW &r, char *out, int size)
{
    switch (r.kind) {
    case ROW_KEY: {
        const char *name = key_name(key_bindings[r.action]);
        // An action whose key has no name shows dashes rather than an empty space.
        std::snprintf(out, size, "%s", name[0] ? name : "---");
        break;
    }
    case ROW_DEFAULT_KEYS: out[0] = '\0'; break;
    case ROW_EFFECTS_VOLUME: std::snprintf(out, size, "- %2d +", game_options.effects_volume); break;
    case ROW_MUSIC_VOLUME: std::snprintf(out, size, "- %2d +", game_options.music_volume); break;
    case ROW_FRAME_CAP:
        // Tested before the plain number, so this special value is shown as a word whatever its
        // number is.
        if (game_options.frame_cap == FRAME_CAP_DISPLAY)
            std::snprintf(out, size, "DISPLAY");
        else if (game_options.frame_cap > 0)
            std::snprintf(out, size, "%d", game_options.frame_cap);
        else
            std::snprintf(out, size, "OFF");
        break;
    case ROW_WINDOW_MODE: std::snprintf(out, size, game_options.fullscreen ? "FULL" : "WINDOW"); break;
    case ROW_WINDOW_SIZE:
        std::snprintf(out, size, "%dx%d", game_options.width, game_options.height);
        break;
    case ROW_FOCUS_PAUSE: std::snprintf(out, size, game_options.pause_unfocused ? "ON" : "OFF"); break;
    case ROW_GAMEPAD: std::snprintf(out, size, pad_map.enabled ? "ON" : "OFF"); break;
    case ROW_SMOOTH_MOTION: std::snprintf(out, size, game_options.smooth_motion ? "ON" : "OFF"); break;
    }
}

const char *label_text(const OPTION_ROW &r)
{
    switch (r.kind) {
    case ROW_KEY: return play_action_info(r.action).label;
    case ROW_DEFAULT_KEYS: return "DEFAULT KEYS";
    case ROW_EFFECTS_VOLUME: return "EFFECTS VOLUME";
    case ROW_MUSIC_VOLUME: return "MUSIC VOLUME";
    case ROW_FRAME_CAP: return "FRAME CAP";
    case ROW_WINDOW_MODE: return "WINDOW";
    case ROW_WINDOW_SIZE: return "WINDOW SIZE";
    case ROW_FOCUS_PAUSE: return "PAUSE UNFOCUSED";
    case ROW_GAMEPAD: return "GAMEPAD";
    case ROW_SMOOTH_MOTION: return "SMOOTH MOTION";
    }
    return "";
}

// Draws nothing until the font is there. The text goes through "%s" so that a percent sign in it
// is not read as a format.
void print(int x, int y, float sx, const char *text)
{
    if (normal_font)
        lum_font_print_scaled(normal_font, x, y, 0, sx, 1.0f, "%s", text);
}

void draw_widgets()
{
    glEnable(GL_BLEND);
    lum_font_blend();
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    print(left_x, top_y - 26, 1.0f, "KEYS");
    print(right_x, top_y - 26, 1.0f, "SOUND AND PICTURE");

    for (int i = 0; i < row_count; ++i) {
        const OPTION_ROW &r = rows[i];
        // Set again for each row because lum_font_blend changed the blending for the text of the
        // row before.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Must come before the hover test: hovering stops being updated during the wait, so the
        // waiting row is usually the hovered one as well.
        if (i == waiting_row)
            glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
        else if (i == hovered_row)
            glColor4f(1.0f, 1.0f, 1.0f, 0.25f);
        else
            glColor4f(0.0f, 0.439f, 0.36f, 0.5f);
        lum_draw_rect(r.x, r.y, r.x + r.w, r.y + r.h);

        lum_font_blend();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        print(r.x + 4, r.y + 2, 0.8f, label_text(r));
        char value[32];
        if (i == waiting_row)
            std::snprintf(value, sizeof value, "?");
        else
            value_text(r, value, sizeof value);
        glColor4f(0.5f, 1.0f, 1.0f, 1.0f);
        print(r.x + r.w - 110, r.y + 2, 0.8f, value);
    }

    // The prompt stays up for the whole wait, even after its ticks have run out.
    if (note_ticks > 0 || waiting_row >= 0) {
        lum_font_blend();
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        // This index is the DEFAULT KEYS row, because lay_out adds one row per action before it;
        // the note goes just below.
        print(left_x, rows[PLAY_ACTION_COUNT].y + ROW_H + 10, 0.8f, note);
    }
}

// Places the columns 10 pixels either side of the middle: at a width of 640 they start at 10 and
// 330. The order of the calls fixes the row indexes that draw_widgets relies on, and the menu
// items must be cleared beforehand since each row adds a target.
void lay_out()
{
    int w2 = menu_screen_w() / 2;
    left_x = w2 - COLUMN_W - 10;
    right_x = w2 + 10;
    top_y = 40;
    row_count = 0;
    for (int a = 0; a < PLAY_ACTION_COUNT; ++a)
        add_row(ROW_KEY, left_x, top_y + a * ROW_H, static_cast<PLAY_ACTION>(a));
    add_row(ROW_DEFAULT_KEYS, left_x, top_y + PLAY_ACTION_COUNT * ROW_H + 6);
    const ROW_KIND right[] = {ROW_EFFECTS_VOLUME, ROW_MUSIC_VOLUME, ROW_FRAME_CAP, ROW_WINDOW_MODE,
                              ROW_WINDOW_SIZE, ROW_FOCUS_PAUSE, ROW_GAMEPAD,
                              ROW_SMOOTH_MOTION};
    int n = static_cast<int>(sizeof right / sizeof right[0]);
    for (int i = 0; i < n; ++i)
        add_row(right[i], right_x, top_y + i * ROW_H);
}

} // namespace

int options_screen()
{
    MENU_TICKS_KEPT ticks;
    // The window in effect now, unless the options already name one for the next start.
    if (!game_options.window_set && screen) {
        // Read from Allegro's live mode. With no screen set the stored values stay.
        game_options.fullscreen = !is_windowed_mode();
        game_options.width = SCREEN_W;
        game_options.height = SCREEN_H;
    }
    clear_menu_items();
    lay_out();
    // These live at file level and still hold what the last visit left.
    hovered_row = waiting_row = -1;
    note_ticks = 0;
    changed = false;

    int w2 = menu_screen_w() / 2, h = menu_screen_h();
    // Centred under the right column: 22 pixels in from its left edge.
    add_menu_item(menu_back_tex, w2 + 10 + (COLUMN_W - 256) / 2, h - 140, 256, 64, close_screen);

    // Not named screen, which is Allegro's bitmap tested above.
    MENU_SCREEN screen_info{&menu_done, on_esc, update_widgets, draw_widgets, false, true};
    run_menu_screen(&screen_info);

    if (changed) {
        if (save_options())
            lum_print("Options saved to %s", OPTIONS_FILE);
    }
    // The Esc or Enter that left this screen must not act on the menu it returns to.
    lum_clear_keyboard();
    return menu_result;
}
