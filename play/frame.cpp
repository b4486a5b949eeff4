// The frame of a level run: camera, world, HUD, the state banners and prompts.
#include <cstdio>
#include <cstring>
#include <allegro.h>
#include <alleggl.h>
#include <cstdio>
#include <cstring>
#include "play/frame.h"
#include "play/controls.h"
#include "play/float_panel.h"
#include "play/level_results.h"
#include "play/level_titles.h"
#include "play/medals.h"
#include "play/play_level.h"
#include "play/records.h"
#include "play/replay_run.h"
#include "play/run_start.h"
#include "play/screenshot.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_notice_draw.h"
#include "world/assets.h"
#include "world/draw/assets_load.h"
#include "world/draw/camera_draw.h"
#include "world/draw/level_draw.h"
#include "world/draw/player_draw.h"
#include "world/draw/skybox_draw.h"
#include "world/level.h"
#include "world/motion.h"

namespace {

// Builds the picture of a level run from back to front: the world through the camera, a ghost when
// there is one, then the flat layers of HUD, banners, question boxes and console. What shows is
// decided by the run's shared flags and counters, which are only read here, so the logic steps can
// run at their own rate. Pictures and text need different blending, so the drawing routines switch
// the mode each time they change from one to the other. The lights and the level's display list
// have to be set up before the first frame.
void alpha_blending()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// A wobbling full-picture banner with its one-line instruction in the top-left corner.
void draw_banner(const FLOAT_PANEL *panel, GLuint texture, int x1, int y1, int x2, int y2,
                 const char *text)
{
    glColor4f(1.0f, 1.0f, 1.0f, 0.7f);
    alpha_blending();
    draw_float_panel(panel, texture, x1, y1, x2, y2);
    lum_font_blend();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // A long key name narrows the line rather than pushing it off the screen.
    const float advance = static_cast<float>(lum_font_advance(16));
    const float room = static_cast<float>(SCREEN_W - 40);
    const float width = advance * static_cast<float>(std::strlen(text));
    const float sx = width * 2.0f > room && width > 0.0f ? room / width : 2.0f;
    lum_font_print_scaled(normal_font, 20, 20, 0, sx, 2.0f, "%s", text);
}

// The dark box under a question, with its first two yellow lines.
void draw_dark_box(int x1, int y1, int x2, int y2, const char *line1, const char *line2)
{
    // Both lines are placed from the screen centre, not from the box, so a caller has to pass a
    // box around the centre: one starting at h2 - 50 leaves five pixels above the first line.
    const int w2 = SCREEN_W / 2, h2 = SCREEN_H / 2;
    glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
    alpha_blending();
    lum_draw_rect(x1, y1, x2, y2);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    lum_font_blend();
    lum_font_print_scaled(normal_font, w2 - 130, h2 - 45, 0, 1.0f, 2.0f, "%s", line1);
    lum_font_print_scaled(normal_font, w2 - 123, h2 - 15, 0, 1.0f, 2.0f, "%s", line2);
}

// Under the get-ready instruction: the level's title (its file name when it has none) and, in
// an episode, how far into it the player is, on a dark strip that reads over any banner.
void draw_level_name()
{
    const RUN_START &s = last_played_start();
    if (run_purpose() != RUN_PLAY || !s.level)
        return;
    char place[32] = "";
    if (s.episode_level > 0)
        std::snprintf(place, sizeof place, "LEVEL %d/%d", s.episode_level, s.episode_levels);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    alpha_blending();
    lum_draw_rect(14, 58, SCREEN_W - 14, place[0] ? 124 : 94);
    lum_font_blend();
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    lum_font_print_scaled(normal_font, 20, 60, 0, 1.5f, 2.0f, "%s", level_title(s.level));
    if (place[0]) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        lum_font_print_scaled(normal_font, 20, 96, 0, 1.2f, 1.5f, "%s", place);
    }
}

bool author_beaten()
{
    return level_finished && author_steps() > 0 && level_clock < author_steps();
}

// The finish banner's medal: the one this run won, in its colour, and the next one's time.
void draw_medal_line(int y)
{
    if (author_steps() <= 0)
        return;
    int won = medal_for(level_clock, author_steps());
    char line[64];
    if (won == MEDAL_NONE)
        std::snprintf(line, sizeof line, "NO MEDAL");
    else
        std::snprintf(line, sizeof line, "%s MEDAL", medal_name(won));
    char next[48] = "";
    if (won < MEDAL_AUTHOR) {
        char target[16];
        hundredths_text(target, sizeof target,
                        steps_hundredths(medal_target(won + 1, author_steps())));
        std::snprintf(next, sizeof next, "NEXT: %s %s", medal_name(won + 1), target);
    }
    // On a dark strip, so that the medal's colour reads over any sky.
    const int line_w = 12 * static_cast<int>(std::strlen(line));
    const int next_x = 20 + line_w + 24;
    const int right = next[0] ? next_x + 12 * static_cast<int>(std::strlen(next)) : 20 + line_w;
    glColor4f(0.0f, 0.0f, 0.0f, 0.85f);
    alpha_blending();
    lum_draw_rect(14, y - 2, right + 6, y + 30);
    lum_font_blend();
    float r, g, b;
    medal_colour(won, &r, &g, &b);
    glColor4f(r, g, b, 1.0f);
    lum_font_print_scaled(normal_font, 20, y, 0, 1.0f, 2.0f, "%s", line);
    if (next[0]) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        lum_font_print_scaled(normal_font, next_x, y, 0, 1.0f, 2.0f, "%s", next);
    }
}

// The split against the best run as a fruit is taken, and at the finish the run's time beside
// the author's.
void draw_run_times()
{
    const int W = SCREEN_W;
    lum_font_blend();
    bool ahead = false;
    if (const char *split = split_text(&ahead)) {
        if (ahead)
            glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        else
            glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        lum_font_print_scaled(normal_font, W / 2 - 50, 90, 0, 2.0f, 3.0f, "%s", split);
    }
    if (!level_finished)
        return;
    char mine[32], theirs[32];
    steps_text(mine, sizeof mine, level_clock);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (author_steps() > 0) {
        steps_text(theirs, sizeof theirs, author_steps());
        lum_font_print_scaled(normal_font, 20, 50, 0, 1.0f, 2.0f, "TIME %s   AUTHOR %s", mine,
                              theirs);
    } else {
        lum_font_print_scaled(normal_font, 20, 50, 0, 1.0f, 2.0f, "TIME %s", mine);
    }
    int medal_y = 80;
    if (author_beaten()) {
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        lum_font_print_scaled(normal_font, 20, 80, 0, 1.0f, 2.0f, "%s", "Author time beaten!");
        medal_y = 110;
    }
    draw_medal_line(medal_y);
}

// The banners' instructions name the keys as the player bound them. Without a start key the
// quit key starts the run, and continues through the quit prompt.
void banner_texts(char *over, char *finished, char *ready, int size)
{
    char start[48], quit[48];
    bool has_start = action_prompt_name(ACTION_START, start, sizeof start);
    action_prompt_name(ACTION_QUIT, quit, sizeof quit);
    std::snprintf(over, size, "PRESS %s TO EXIT...", quit);
    if (has_start) {
        std::snprintf(finished, size, "PRESS %s TO CONTINUE...", start);
        std::snprintf(ready, size, "PRESS %s WHEN READY...", start);
    } else {
        std::snprintf(finished, size, "PRESS %s, THEN Y TO CONTINUE...", quit);
        std::snprintf(ready, size, "PRESS %s WHEN READY...", quit);
    }
}

void draw_overlays()
{
    const int W = SCREEN_W, H = SCREEN_H, w2 = W / 2, h2 = H / 2;
    char over[128], finished[128], ready[128];
    banner_texts(over, finished, ready, sizeof over);
    if (game_over)
        draw_banner(&float_panels[PANEL_GAME_OVER], gameover_tex, 0, 0, W, H, over);
    // Enter does nothing until the three initials of a record are typed.
    if (level_finished)
        draw_banner(&float_panels[PANEL_LEVEL_FINISHED], level_finished_tex, 0, 0, W, H,
                    record_entry ? "TYPE YOUR INITIALS..." : finished);
    if (get_ready) {
        draw_banner(&float_panels[PANEL_GET_READY], get_ready_tex, 50, 50, W - 50, H - 50, ready);
        draw_level_name();
        if (const char *offer = watch_offer()) {
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
            lum_font_print_scaled(normal_font, 20, H - 110, 0, 1.0f, 2.0f, "%s", offer);
        }
    }
    // While a replay plays, a dark box in the top right corner says so.
    if (replay_watching()) {
        const bool author = watching_author_run();
        glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
        alpha_blending();
        lum_draw_rect(W - 170, 12, W - 10, author ? 76 : 52);
        lum_font_blend();
        glColor4f(1.0f, 0.2f, 0.2f, 1.0f);
        lum_font_print_scaled(normal_font, W - 162, 16, 0, 2.0f, 2.0f, "%s", "REPLAY");
        if (author)
            lum_font_print_scaled(normal_font, W - 162, 50, 0, 1.0f, 1.5f, "%s", "AUTHOR RUN");
    }
    if (record_entry) {
        draw_dark_box(w2 - 150, h2 - 50, w2 + 150, h2 + 75, "YOU'VE MADE A RECORD!",
                      "TYPE YOUR INITIALS:");
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        lum_font_print_scaled(normal_font, w2 - 60, h2 + 25, 0, 2.0f, 3.0f, "[%s]",
                              current_record.initials);
        if (author_beaten()) {
            glColor4f(0.0f, 0.0f, 0.0f, 0.7f);
            alpha_blending();
            lum_draw_rect(w2 - 150, h2 + 75, w2 + 150, h2 + 110);
            lum_font_blend();
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
            lum_font_print_scaled(normal_font, w2 - 130, h2 + 80, 0, 1.0f, 1.5f, "%s",
                                  "Author time beaten!");
        }
    }
    if (quit_prompt) {
        // With a gamepad in use its button 1 answers yes and its quit button no as well.
        char answers[48] = "      ( Y / N )     ";
        if (pad_map.enabled && pad_state.present && pad_map.quit_button > 0)
            std::snprintf(answers, sizeof answers, "(Y/N OR BUTTON 1/%d)", pad_map.quit_button);
        draw_dark_box(w2 - 155, h2 - 50, w2 + 155, h2 + 75, "ARE YOU SURE TO QUIT?", answers);
        if (skip_available) {
            glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
            lum_font_print_scaled(normal_font, w2 - 150, h2 + 25, 0, 1.0f, 2.0f, "%s",
                                  "Press S to skip the level");
        }
    }

    draw_run_times();

    lum_font_blend();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (timer_paused)
        lum_font_print_scaled(normal_font, 20, 50, 0, 2.0f, 2.0f, "%s", "PAUSED");
    if (show_fps)
        lum_font_print(console_font, 2, 2, 0, "FPS: %03d", fps_value.load());
}

// While the enemies stand still: an hourglass with the seconds left, between the fruit count
// and the clock.
void draw_hourglass_time()
{
    if (hourglass_timer <= 0)
        return;
    const int H = SCREEN_H, cx = (146 + SCREEN_W / 2 - 135) / 2;
    int seconds = (hourglass_timer + LUM_LOGIC_RATE - 1) / LUM_LOGIC_RATE;
    alpha_blending();
    glBindTexture(GL_TEXTURE_2D, hourglass_tex);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lum_draw_textured_rect(cx - 10, H - 70, cx + 10, H - 40);
    lum_font_blend();
    glColor4f(0.6f, 0.9f, 1.0f, 1.0f);
    lum_font_print_scaled(normal_font, seconds > 9 ? cx - 12 : cx - 6, H - 36, 0, 1.0f, 1.5f, "%d",
                          seconds);
}

} // namespace

void compose_frame()
{
    glClear(GL_DEPTH_BUFFER_BIT);
    // The free camera centres on the player where the frame draws him.
    const PLAYER drawn = drawn_player();
    set_camera_projection(drawn.x, drawn.y, drawn.z, camera_follow, true);
    draw_world();
    float gx, gy, gz, gh;
    if (ghost_pose(&gx, &gy, &gz, &gh))
        draw_ghost(gx, gy, gz, gh);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw_hud();
    draw_overlays();
    // Above the HUD: the banners' instructions are at the top.
    lum_draw_notice(normal_font, SCREEN_W, SCREEN_H - 76, true);
    if (console)
        console->draw();
}

void draw_frame()
{
    compose_frame();
    present_frame();
    count_frame();
}

void draw_hud()
{
    const int W = SCREEN_W, H = SCREEN_H;
    alpha_blending();
    glColor4f(0.0f, 0.5f, 0.0f, 0.5f);
    lum_draw_rect(0, H - 75, W, H);
    glColor4f(0.0f, 1.0f, 0.0f, 0.5f);
    lum_draw_line(0, H - 75, W, H - 75);

    // The clock stands still once the level is finished: the moment the last fruit was taken.
    const int minutes = clock_minutes_of(level_clock);
    const int seconds = clock_seconds_of(level_clock);
    lum_font_blend();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lum_font_print_scaled(normal_font, W / 2 - 135, H - 70, 0, 2.0f, 4.0f, "%02d:%02d", minutes,
                          seconds);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    lum_font_print_scaled(normal_font, W / 2 + 5, H - 70, 0, 2.0f, 4.0f, "%02d:%02d %s",
                          current_record.minutes, current_record.seconds,
                          current_record.initials);

    alpha_blending();
    glBindTexture(GL_TEXTURE_2D, fruits_tex);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    lum_draw_textured_rect(5, H - 70, 80, H - 5);
    lum_font_blend();
    lum_font_print_scaled(normal_font, 85, H - 70, 0, 2.0f, 4.0f, "%02d", fruit_left);

    alpha_blending();
    glBindTexture(GL_TEXTURE_2D, lifes_tex);
    // Spare lives: hearts of a size read at a glance, in rows of three from the right edge,
    // clear of the record's initials (which end 99 px short of it).
    if (!free_play && player.lives >= 0 && player.lives <= 5) {
        const int size = 26, step = 28;
        for (int k = 0; k < player.lives; ++k) {
            int x2 = W - 4 - step * (k % 3), y1 = H - 68 + 32 * (k / 3);
            lum_draw_textured_rect(x2 - size, y1, x2, y1 + size);
        }
    }
    draw_hourglass_time();
}

void start_level_lights()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setup_level_lights();
    glEnable(GL_LIGHTING);
    // Lighting needs normals of unit length; this restores them after a model-view that scales.
    glEnable(GL_NORMALIZE);
}

void compile_level_list()
{
    // Done before glNewList, so that none of their GL calls are recorded in the level's list.
    ready_skybox(current_skybox);
    ready_banners();
    // The list name is made once and kept; glNewList on the same name replaces the previous
    // level's contents.
    if (level_list == 0)
        level_list = glGenLists(1);
    glNewList(level_list, GL_COMPILE);
    draw_map();
    glEndList();
}
