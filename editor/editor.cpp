// The level editor's loop: set-up, the fixed-step loop and one editing step with its key table.
#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/editor.h"
#include "editor/edit_history.h"
#include "editor/panels.h"
#include "editor/recovery.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_pace.h"
#include "lumenta/lum_platform.h"
#include "lumenta/lum_quit.h"
#include "lumenta/game_state.h"
#include "menus/file_picker.h"
#include "menus/screens.h"
#include "play/options.h"
#include "play/play_level.h"
#include "play/run_start.h"
#include "play/screenshot.h"
#include "world/assets.h"
#include "world/camera.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/jukebox.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world/level_reach.h"
#include "world/player.h"
#include "world/skybox.h"
#include "world/sound.h"
#include "world/tile_map.h"

EDITOR_CURSOR editor_cursor;
int selected_tile = 0;
bool help_visible = false;
bool light_panel_open = false;
int editor_prompt = PROMPT_NONE;
char editor_note[80] = "";
int editor_note_steps = 0;
int fruit_total = 0;
int unreachable_count = 0;
float unreachable_at[LEVEL_MAX_GOODIES][3];

// What a SAVE CHANGES? question stands in front of.
enum EDITOR_ACTION {
    ACTION_NONE,
    ACTION_LEAVE_EDITOR,
    ACTION_NEW_LEVEL,
    ACTION_LOAD_LEVEL,
    ACTION_QUIT_GAME,   // the window's close button
};

// State of one editor visit, reset by the set-up.
static bool exit_requested = false;
static lum_latch console_latch, help_latch, camera_latch, test_latch;
static int pending_action = ACTION_NONE;
static bool test_play_due = false, test_from_cursor = false;
static bool reach_due = true;
static int reach_quiet = 0;               // steps since the last change, for the level check
static const char *step_change = nullptr; // what the keys of this step changed, if anything
static int autosave_due = 0;              // quiet steps left before unsaved work is written aside
static int autosave_waited = 0;           // steps the write due has waited
static LEVEL_DATA recovered;              // the level a PROMPT_RESTORE offers

// Unsaved work is written to the recovery file (by the writer's thread) once editing has paused
// for three seconds, and after half a minute of editing without a pause.
static const int AUTOSAVE_QUIET = 105;
// Steps without a change before the level check runs (a fifth of a second).
static const int REACH_QUIET = 7;
static const int AUTOSAVE_LONGEST = 1050;

static const int SKYBOX_LAST = 4;

static bool shift_held()
{
    // Shift is read from key_shifts and not from key[], which an editing step empties.
    return (key_shifts & KB_SHIFT_FLAG) != 0;
}

static bool ctrl_held()
{
    return (key_shifts & KB_CTRL_FLAG) != 0;
}

static void note(const char *text)
{
    lum_copy(editor_note, text, sizeof editor_note);
    editor_note_steps = EDITOR_NOTE_STEPS;
}

// The level changed (by a key, an undo or a restore): the check runs again, and the write to the
// recovery file waits for the next pause.
static void level_changed()
{
    reach_due = true;
    reach_quiet = 0;
    autosave_due = AUTOSAVE_QUIET;
}

// Editing sounds play at a slightly random pitch so repeated placing does not drone.
static void editor_sound(int effect)
{
    play_sound(effect, 500 + rand() % 1001);
}

static void editor_setup(bool with_music)
{
    light_panel_open = false;
    editor_mode = true;
    help_visible = false;
    // The editor opens in the cursor camera looking down on the level, whatever camera the last
    // level run or preset left.
    camera_mode = CAMERA_CHASE;
    camera_follow = false;
    camera_pitch = 0.0f;
    camera_turn = 0.0f;

    start_editor_lights(); // the colours left by the last level loaded or edited

    reset_player(&player);
    player.z = 1.0f;
    player.model = player_model;
    player.x = 0.5f;
    player.y = 0.5f;

    skybox_index = 0;
    current_skybox = &skyboxes[0];

    editor_cursor = EDITOR_CURSOR{0.0f, 0.0f, 0.0f};
    selected_tile = 0;

    reset_world();

    game_over = false;
    camera_fov = 60.0f;
    timer_paused = false;

    if (with_music)
        play_random_music();

    level_clock = 0;
    exit_requested = false;
    console_latch = help_latch = camera_latch = test_latch = lum_latch{};
    current_level_path[0] = '\0';
    pending_action = ACTION_NONE;
    test_play_due = false;
    step_change = nullptr;
    autosave_due = 0;
    autosave_waited = 0;
    editor_note[0] = '\0';
    editor_note_steps = 0;
    history_start();
    reach_due = true;
    // Work left by an end the player did not choose is offered back.
    editor_prompt = read_recovery(&recovered) ? PROMPT_RESTORE : PROMPT_NONE;
}

void start_editor()
{
    editor_setup(false);
}

static void ask_then(int action);

void run_editor()
{
    editor_setup(true);
    start_recovery_writer();
    for (;;) {
        run_logic_steps([] { editor_step(); });
        bool from_cursor = false;
        if (!exit_requested && !lum_leaving() && test_play_requested(&from_cursor))
            test_play(from_cursor);
        // The close button in one of the editor's menus asks to leave the game: with unsaved
        // work the editor asks first.
        if (lum_leaving() && !lum_quit_signal() && !exit_requested && history_unsaved()) {
            lum_stop_leaving();
            ask_then(ACTION_QUIT_GAME);
        }
        if (!exit_requested && !lum_leaving())
            draw_editor_frame();
        if (exit_requested || lum_leaving()) {
            // A signal ends the game with the work written aside, to be offered back next time;
            // every other way out was chosen, with or without saving. What the writer was
            // asked for is done first, so this is the last word.
            stop_recovery_writer();
            char why[128] = "";
            if (lum_quit_signal() && history_unsaved()) {
                if (!write_recovery(history_current(), why, sizeof why))
                    std::fprintf(stderr, "The editor could not keep the unsaved level in \"%s\": %s\n",
                                 RECOVERY_FILE, why);
            } else {
                remove_recovery();
            }
            cancel_screenshot();
            return;
        }
        lum_pace_frame(play_frame_cap());
    }
}

// Writes unsaved work aside, or removes what was written once nothing is unsaved; the writer
// does it while editing goes on.
static void autosave()
{
    if (history_unsaved())
        queue_recovery_write(history_current());
    else
        queue_recovery_removal();
}

// The note after a save, with the check's answer: a level with fruit out of reach saves too.
static void note_saved()
{
    update_reach();
    char text[sizeof editor_note];
    if (unreachable_count > 0)
        std::snprintf(text, sizeof text, "SAVED - %d FRUIT UNREACHABLE", unreachable_count);
    else
        std::snprintf(text, sizeof text, "SAVED");
    note(text);
}

// The save screen on the level as the history holds it; true when it was saved.
static bool save_screen()
{
    const LEVEL_SNAPSHOT &level = history_current();
    if (save_level_menu(level.bytes, level.size) != MENU_BACK_TO_EDITING)
        return false;
    history_mark_saved();
    queue_recovery_removal();
    note_saved();
    return true;
}

// The level the load screen chose, loaded once unsaved work has been seen to.
static char chosen_level[sizeof current_level_path];

static void load_chosen()
{
    char problem[600];
    if (!load_level_checked(chosen_level, problem, sizeof problem)) {
        note("THE LEVEL COULD NOT BE LOADED");
        return;
    }
    history_start(); // another level: a history of its own
    queue_recovery_removal();
    reach_due = true;
}

// The load screen: a level chosen there replaces the one in the editor, after SAVE CHANGES?
// when that has unsaved changes. Returns the screen's result.
static int load_screen()
{
    int outcome = load_level_menu(false);
    if (outcome != MENU_LOAD_OK)
        return outcome;
    if (file_picker_choice()[0] == '\0')
        return MENU_BACK_TO_EDITING;
    lum_copy(chosen_level, file_picker_choice(), sizeof chosen_level);
    ask_then(ACTION_LOAD_LEVEL);
    return MENU_BACK_TO_EDITING;
}

static void carry_out(int action)
{
    switch (action) {
    case ACTION_LEAVE_EDITOR:
        exit_requested = true;
        break;
    case ACTION_NEW_LEVEL:
        reset_world();
        current_level_path[0] = '\0';
        history_start();
        queue_recovery_removal();
        reach_due = true;
        note("NEW LEVEL");
        break;
    case ACTION_LOAD_LEVEL:
        load_chosen();
        break;
    case ACTION_QUIT_GAME:
        lum_leave_game();
        exit_requested = true;
        break;
    default:
        break;
    }
}

// An action that would drop unsaved work asks SAVE CHANGES? first.
static void ask_then(int action)
{
    if (!history_unsaved()) {
        carry_out(action);
        return;
    }
    pending_action = action;
    editor_prompt = PROMPT_SAVE_CHANGES;
}

static void prompt_keys()
{
    if (editor_prompt == PROMPT_SAVE_CHANGES) {
        if (key[KEY_Y]) {
            editor_prompt = PROMPT_NONE;
            // Cancel on the save screen cancels the action too: nothing is lost.
            if (save_screen())
                carry_out(pending_action);
            pending_action = ACTION_NONE;
        } else if (key[KEY_N]) {
            editor_prompt = PROMPT_NONE;
            carry_out(pending_action);
            pending_action = ACTION_NONE;
        } else if (key[KEY_ESC] || key[KEY_C]) {
            editor_prompt = PROMPT_NONE;
            pending_action = ACTION_NONE;
        }
    } else if (editor_prompt == PROMPT_RESTORE) {
        if (key[KEY_Y]) {
            editor_prompt = PROMPT_NONE;
            apply_level_data(&recovered);
            history_note("LEVEL RESTORED");
            level_changed();
            note("UNSAVED LEVEL RESTORED");
        } else if (key[KEY_N] || key[KEY_ESC]) {
            editor_prompt = PROMPT_NONE;
            queue_recovery_removal();
        }
    }
}

// Esc: the editor menu, and the save or load screen it leads to; Cancel there comes back here.
static void menu_cycle()
{
    for (;;) {
        int choice = editor_menu();
        if (choice == MENU_EXIT_EDITOR) {
            ask_then(ACTION_LEAVE_EDITOR);
            return;
        }
        if (choice == MENU_NEW_LEVEL) {
            ask_then(ACTION_NEW_LEVEL);
            return;
        }
        int outcome;
        if (choice == MENU_SAVE_SCREEN) {
            if (save_screen())
                return;
            outcome = menu_result;
        } else if (choice == MENU_LOAD_SCREEN) {
            outcome = load_screen();
        } else {
            return;
        }
        if (outcome != MENU_CANCEL)
            return;
    }
}

bool test_play_requested(bool *from_cursor)
{
    if (!test_play_due)
        return false;
    test_play_due = false;
    *from_cursor = test_from_cursor;
    return true;
}

// What a test run changes and the editor must find again as it left it.
struct EDITOR_KEPT {
    EDITOR_CURSOR cursor;
    unsigned char camera_mode;
    bool camera_follow;
    CAMERA_OFFSET camera_offset;
    float camera_pitch, camera_turn, camera_fov;
    PLAYER player;
    bool free_play;
    char level_path[sizeof current_level_path];
};

bool test_play_start(bool from_cursor, RUN_START *run)
{
    static LEVEL_DATA level;
    static float pose[4];
    if (parse_level_stream(history_current().bytes, history_current().size, &level) != nullptr)
        return false;
    // Shift+F5: standing on the block in the cursor's cell, facing the way the start faces.
    pose[0] = editor_cursor.x + 0.5f;
    pose[1] = editor_cursor.y + 0.5f;
    pose[2] = editor_cursor.z + 1.0f;
    pose[3] = level.start[3];
    *run = RUN_START{};
    run->data = &level;
    run->purpose = RUN_EDITOR_TEST;
    run->start_pose = from_cursor ? pose : nullptr;
    return true;
}

void test_play(bool from_cursor)
{
    EDITOR_KEPT kept{editor_cursor, camera_mode, camera_follow, camera_offset, camera_pitch,
                     camera_turn, camera_fov, player, free_play, ""};
    lum_copy(kept.level_path, current_level_path, sizeof kept.level_path);

    const LEVEL_SNAPSHOT &now = history_current();
    RUN_START run;
    if (!test_play_start(from_cursor, &run))
        return;
    play_level(run);

    // Back as it was: the level from the history, the cursor, the cameras, the player record.
    editor_mode = true;
    game_over = false;
    level_finished = false;
    timer_paused = false;
    level_clock = 0;
    free_play = kept.free_play;
    put_snapshot_in_world(now);
    player = kept.player;
    editor_cursor = kept.cursor;
    camera_mode = kept.camera_mode;
    camera_follow = kept.camera_follow;
    camera_offset = kept.camera_offset;
    camera_pitch = kept.camera_pitch;
    camera_turn = kept.camera_turn;
    camera_fov = kept.camera_fov;
    lum_copy(current_level_path, kept.level_path, sizeof current_level_path);
    start_editor_lights();
    reach_due = true;
    console_latch = help_latch = camera_latch = test_latch = lum_latch{};
    lum_clear_keyboard();
    int mx, my;
    get_mouse_mickeys(&mx, &my); // what the mouse did in the run
    note("BACK FROM TEST-PLAY");
}

void update_reach()
{
    if (!reach_due)
        return;
    reach_due = false;
    static LEVEL_DATA level;
    const LEVEL_SNAPSHOT &now = history_current();
    if (parse_level_stream(now.bytes, now.size, &level) != nullptr)
        return;
    // The search plays in the world tables and puts them back as it found them.
    std::vector<int> lost = unreachable_fruit(level);

    fruit_total = 0;
    for (int i = 0; i < level.goodie_count; i++)
        fruit_total += is_fruit(level.goodies[i].kind) ? 1 : 0;
    unreachable_count = 0;
    for (int i : lost) {
        if (unreachable_count >= LEVEL_MAX_GOODIES)
            break;
        float *at = unreachable_at[unreachable_count++];
        at[0] = level.goodies[i].x;
        at[1] = level.goodies[i].y;
        at[2] = level.goodies[i].z;
    }
}

// Keeps a coordinate on the ten cells 0 to 9, so that it can index the map.
static float clamp_cell(float v)
{
    if (v < 0.0f)
        return 0.0f;
    if (v > 9.0f)
        return 9.0f;
    return v;
}

static bool at_cursor(float x, float y, float z, float height)
{
    // Exact comparison of floats works because the cursor holds whole numbers and halves are
    // exact: cursor x 2 matches 2.5 and nothing near it. A thing standing off the cell's centre is
    // not found.
    return x == editor_cursor.x + 0.5f && y == editor_cursor.y + 0.5f && z == height;
}

static void editing_keys()
{
    EDITOR_CURSOR &c = editor_cursor;
    const bool shift = shift_held();
    const float stand_z = c.z + (shift ? 1.0f : 0.0f);   // player and enemies
    const float float_z = c.z + (shift ? 1.5f : 0.5f);   // goodies

    if (lum_latch_fires(&camera_latch, key[KEY_C])) {
        if (camera_mode == CAMERA_CHASE) {
            // The free camera starts where the cursor camera is, looking down at the cursor:
            // its view travels with the cursor, so the offset is the cursor camera's own.
            camera_mode = CAMERA_FREE;
            camera_offset = CAMERA_OFFSET{-0.5f, -0.5f, -5.5f};
            camera_pitch = 0.0f;
            camera_turn = 0.0f;
        } else {
            camera_mode = CAMERA_CHASE;
        }
    }

    if (key[KEY_UP])
        c.y += 1.0f;
    if (key[KEY_DOWN])
        c.y -= 1.0f;
    if (key[KEY_LEFT])
        c.x -= 1.0f;
    if (key[KEY_RIGHT])
        c.x += 1.0f;
    if (key[KEY_PGUP])
        c.z += 1.0f;
    if (key[KEY_PGDN])
        c.z -= 1.0f;
    c.x = clamp_cell(c.x);
    c.y = clamp_cell(c.y);
    c.z = clamp_cell(c.z);

    if (key[KEY_1])
        selected_tile--;
    if (key[KEY_2])
        selected_tile++;
    if (selected_tile > tile_count - 1)
        selected_tile = 0;
    if (selected_tile < 0)
        selected_tile = tile_count > 0 ? tile_count - 1 : 0;

    if (key[KEY_3] && skybox_index > 0) {
        skybox_index--;
        step_change = "SKY CHANGE";
    }
    if (key[KEY_4] && skybox_index < SKYBOX_LAST) {
        skybox_index++;
        step_change = "SKY CHANGE";
    }
    current_skybox = &skyboxes[skybox_index];

    const int cx = (int)c.x, cy = (int)c.y, cz = (int)c.z;
    const float ox = c.x + 0.5f, oy = c.y + 0.5f;

    if (key[KEY_P]) {
        player.x = ox;
        player.y = oy;
        player.z = stand_z;
        editor_sound(SAMPLE_GOODIE);
        step_change = "PLAYER START";
    }
    if (key[KEY_E]) {
        add_enemy(enemy_models[ENEMY_WALKER], ENEMY_WALKER, ox, oy, stand_z, 0.0f, 0.0f, 0.0f);
        editor_sound(SAMPLE_LONGJUMP);
        step_change = "ENEMY PLACED";
    }
    if (key[KEY_G]) {
        add_goodie(GOODIE_APPLE, ox, oy, float_z);
        editor_sound(SAMPLE_GOODIE);
        step_change = "GOODIE PLACED";
    }
    if (key[KEY_SPACE]) {
        set_map_cell(cx, cy, cz, tile_count > 0 ? tiles[selected_tile] : 0, 1);
        editor_sound(SAMPLE_KNOCK);
        step_change = "BLOCK PLACED";
    }
    if (key[KEY_R]) {
        step_change = "TURN";
        if (at_cursor(player.x, player.y, player.z, stand_z))
            player.heading = lum_angle_add(player.heading, 90.0f);
        for (ENEMY &e : enemies)
            if (e.alive && at_cursor(e.x, e.y, e.z, stand_z))
                e.heading = lum_angle_add(e.heading, 90.0f);
    }
    if (key[KEY_T]) {
        step_change = "KIND CHANGE";
        for (ENEMY &e : enemies) {
            if (!e.alive || !at_cursor(e.x, e.y, e.z, stand_z))
                continue;
            e.kind = e.kind == ENEMY_WALKER     ? ENEMY_POISONER
                     : e.kind == ENEMY_POISONER ? ENEMY_HOPPER
                                                : ENEMY_WALKER;
            e.model = *enemy_kinds[e.kind].model;
        }
        for (GOODIE &g : goodies) {
            if (!g.alive || !at_cursor(g.x, g.y, g.z, float_z))
                continue;
            g.kind = g.kind + 1 >= GOODIE_KIND_COUNT ? 0 : g.kind + 1;
            g.model = goodie_model(g.kind);
        }
    }
    if (key[KEY_DEL]) {
        step_change = "DELETE";
        set_map_cell(cx, cy, (int)stand_z, 0, 0);
        for (ENEMY &e : enemies)
            if (e.alive && at_cursor(e.x, e.y, e.z, stand_z))
                e.alive = 0;
        for (GOODIE &g : goodies)
            if (g.alive && at_cursor(g.x, g.y, g.z, float_z))
                g.alive = 0;
        editor_sound(SAMPLE_LAND);
    }
}

// Ctrl+Z undoes the last change, Ctrl+Y and Ctrl+Shift+Z redo it; the note says which.
static void undo_keys()
{
    const bool undo = key[KEY_Z] && !shift_held();
    const bool redo = key[KEY_Y] || (key[KEY_Z] && shift_held());
    if (!undo && !redo)
        return;
    const char *change = undo ? history_undo() : history_redo();
    char text[sizeof editor_note];
    if (!change)
        std::snprintf(text, sizeof text, "%s", undo ? "NOTHING TO UNDO" : "NOTHING TO REDO");
    else
        std::snprintf(text, sizeof text, "%s: %s", undo ? "UNDONE" : "REDONE", change);
    note(text);
    if (change)
        level_changed();
}

// What the keys changed in the level becomes a step of the history.
static void note_change()
{
    if (history_note(step_change ? step_change : "CHANGE"))
        level_changed();
    step_change = nullptr;
}

bool editor_step()
{
    // F12 is read here, before this step empties the key array; the next frame is shot.
    if (key[KEY_F12])
        request_screenshot();
    if (editor_note_steps > 0)
        editor_note_steps--;
    if (autosave_due > 0 && (--autosave_due == 0 || ++autosave_waited >= AUTOSAVE_LONGEST)) {
        autosave_due = 0;
        autosave_waited = 0;
        autosave();
    }
    char why[sizeof editor_note - 20]; // the note keeps its beginning
    if (recovery_write_failed(why, sizeof why)) {
        char text[sizeof editor_note];
        std::snprintf(text, sizeof text, "AUTOSAVE FAILED: %s", why);
        note(text);
    }

    // A question open takes only its answers.
    if (editor_prompt != PROMPT_NONE) {
        lum_take_close_button();
        prompt_keys();
        lum_clear_keyboard();
        int mx, my;
        get_mouse_mickeys(&mx, &my);
        spin_goodies();
        if (console)
            console->update();
        return exit_requested;
    }

    // The window's close button leaves the game, asking first about unsaved work.
    if (lum_take_close_button()) {
        ask_then(ACTION_QUIT_GAME);
        lum_clear_keyboard();
        return exit_requested;
    }
    // Esc is tested before the console, so the menu opens even over an open console.
    if (key[KEY_ESC]) {
        menu_cycle();
        int mx, my;
        get_mouse_mickeys(&mx, &my); // drop what the mouse did in the menus
        if (exit_requested || editor_prompt != PROMPT_NONE) {
            lum_clear_keyboard();
            return exit_requested;
        }
    }

    if (lum_latch_fires(&console_latch, key[KEY_TILDE]) && console)
        console->toggle();

    if (!(console && console->open)) {
        if (lum_latch_fires(&help_latch, key[KEY_F1])) {
            help_visible = !help_visible;
            play_random_music();
        }

        if (camera_mode == CAMERA_CHASE)
            camera_offset = CAMERA_OFFSET{-editor_cursor.x - 0.5f, -editor_cursor.y - 0.5f,
                                          -editor_cursor.z - 5.5f};
        else if (camera_mode == CAMERA_FREE && !ctrl_held())
            free_camera();

        // F5 plays the level from the player's start, Shift+F5 from the cursor's cell; the run
        // is played between the editor's steps.
        if (lum_latch_fires(&test_latch, key[KEY_F5])) {
            test_play_due = true;
            test_from_cursor = shift_held();
        }

        if (ctrl_held()) {
            undo_keys();
        } else {
            if (key[KEY_L])
                light_panel_open = !light_panel_open;
            if (light_panel_open) {
                light_panel_step();
                step_change = "LIGHT CHANGE";
            } else {
                editing_keys();
            }
        }
        note_change();

        // Each press acts once: a held key counts as released until Allegro sees it pressed anew.
        lum_clear_keyboard();
    }

    // The check waits for a short pause in the changes, so a quick run of key presses is not
    // slowed by a search after each of them.
    if (reach_due && ++reach_quiet >= REACH_QUIET)
        update_reach();
    spin_goodies();
    if (console)
        console->update();
    return exit_requested;
}
