// The level editor's loop: set-up, the fixed-step loop and one editing step with its key table.
#include <allegro.h>
#include <cstdlib>

#include "editor/editor.h"
#include "editor/panels.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_pace.h"
#include "lumenta/lum_platform.h"
#include "lumenta/lum_quit.h"
#include "lumenta/game_state.h"
#include "menus/screens.h"
#include "play/options.h"
#include "play/play_level.h"
#include "play/screenshot.h"
#include "world/assets.h"
#include "world/camera.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/jukebox.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/player.h"
#include "world/skybox.h"
#include "world/sound.h"
#include "world/tile_map.h"

EDITOR_CURSOR editor_cursor;
int selected_tile = 0;
bool help_visible = false;
bool light_panel_open = false;

// State of one editor visit, reset by the set-up.
static bool exit_requested = false;
static lum_latch console_latch, help_latch, camera_latch;

static const int SKYBOX_LAST = 4;

static bool shift_held()
{
    return (key_shifts & KB_SHIFT_FLAG) != 0;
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
    console_latch = help_latch = camera_latch = lum_latch{};
    current_level_path[0] = '\0';
}

void start_editor()
{
    editor_setup(false);
}

void run_editor()
{
    editor_setup(true);
    for (;;) {
        run_logic_steps([] { editor_step(); });
        if (!exit_requested)
            draw_editor_frame();
        if (exit_requested || lum_leaving()) {
            cancel_screenshot();
            return;
        }
        lum_pace_frame(play_frame_cap());
    }
}

// Esc: the editor menu, and the save or load screen it leads to; Cancel there comes back here.
static void menu_cycle()
{
    for (;;) {
        int choice = editor_menu();
        if (choice == MENU_EXIT_EDITOR) {
            exit_requested = true;
            return;
        }
        int outcome;
        if (choice == MENU_SAVE_SCREEN)
            outcome = save_level_menu();
        else if (choice == MENU_LOAD_SCREEN)
            outcome = load_level_menu();
        else
            return;
        if (outcome != MENU_CANCEL)
            return;
    }
}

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
    return x == editor_cursor.x + 0.5f && y == editor_cursor.y + 0.5f && z == height;
}

static void editing_keys()
{
    EDITOR_CURSOR &c = editor_cursor;
    const bool shift = shift_held();
    const float stand_z = c.z + (shift ? 1.0f : 0.0f);   // player and enemies
    const float float_z = c.z + (shift ? 1.5f : 0.5f);   // goodies

    if (lum_latch_fires(&camera_latch, key[KEY_C]))
        camera_mode = camera_mode == CAMERA_CHASE ? CAMERA_FREE : CAMERA_CHASE;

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

    if (key[KEY_3] && skybox_index > 0)
        skybox_index--;
    if (key[KEY_4] && skybox_index < SKYBOX_LAST)
        skybox_index++;
    current_skybox = &skyboxes[skybox_index];

    const int cx = (int)c.x, cy = (int)c.y, cz = (int)c.z;
    const float ox = c.x + 0.5f, oy = c.y + 0.5f;

    if (key[KEY_P]) {
        player.x = ox;
        player.y = oy;
        player.z = stand_z;
        editor_sound(SAMPLE_GOODIE);
    }
    if (key[KEY_E]) {
        add_enemy(enemy_models[ENEMY_WALKER], ENEMY_WALKER, ox, oy, stand_z, 0.0f, 0.0f, 0.0f);
        editor_sound(SAMPLE_LONGJUMP);
    }
    if (key[KEY_G]) {
        add_goodie(GOODIE_APPLE, ox, oy, float_z);
        editor_sound(SAMPLE_GOODIE);
    }
    if (key[KEY_SPACE]) {
        set_map_cell(cx, cy, cz, tile_count > 0 ? tiles[selected_tile] : 0, 1);
        editor_sound(SAMPLE_KNOCK);
    }
    if (key[KEY_R]) {
        if (at_cursor(player.x, player.y, player.z, stand_z))
            player.heading = lum_angle_add(player.heading, 90.0f);
        for (ENEMY &e : enemies)
            if (e.alive && at_cursor(e.x, e.y, e.z, stand_z))
                e.heading = lum_angle_add(e.heading, 90.0f);
    }
    if (key[KEY_T]) {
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

bool editor_step()
{
    // F12 is read here, before this step empties the key array; the next frame is shot.
    if (key[KEY_F12])
        request_screenshot();
    // Esc is tested before the console, so the menu opens even over an open console.
    // The window's close button opens the menu too.
    if (key[KEY_ESC] || lum_take_close_button()) {
        menu_cycle();
        int mx, my;
        get_mouse_mickeys(&mx, &my); // drop what the mouse did in the menus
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
        else if (camera_mode == CAMERA_FREE)
            free_camera();

        if (key[KEY_L])
            light_panel_open = !light_panel_open;
        if (light_panel_open)
            light_panel_step();
        else
            editing_keys();

        // Each press acts once: a held key counts as released until Allegro sees it pressed anew.
        lum_clear_keyboard();
    }

    spin_goodies();
    if (console)
        console->update();
    return exit_requested;
}
