// Goodies: fruit and power-ups, their ring table, collecting them and finishing a level.
#include "world/goodies.h"

#include <cstdio>
#include <cstdlib>
#include <allegro.h>

#include "world/effects.h"
#include "world/player.h"
#include "world/sound.h"
#include "world/tile_map.h"
#include "world/kinds.h"
#include "lumenta/game_state.h"
#include "lumenta/lum_math.h"
#include "lumenta/safe_write.h"
#include "lumenta/lum_paths.h"
#include "world/game_random.h"

static int next_goodie = 0;

void (*level_finish_hook)() = nullptr;
bool finish_writes_skip_marker = true;

Model *goodie_model(int kind)
{
    const GOODIE_KIND_INFO *info = goodie_kind_info(kind);
    return info && info->model ? *info->model : nullptr;
}

int goodie_ring_next()
{
    return next_goodie;
}

void set_goodie_ring_next(int slot)
{
    next_goodie = slot >= 0 && slot <= MAX_GOODIES - 2 ? slot : 0;
}

void clear_goodies()
{
    next_goodie = 0;
    fruit_left = 0;
    for (GOODIE &g : goodies)
        g = GOODIE{};
}

void add_goodie(int kind, float x, float y, float z)
{
    GOODIE &g = goodies[next_goodie];
    g.x = x;
    g.y = y;
    g.z = z;
    g.kind = kind;
    g.angle = static_cast<float>(game_random() % 360);
    g.alive = 1;
    g.model = goodie_model(kind);
    if (is_fruit(kind))
        fruit_left++;
    if (free_play && !editor_mode && kind == GOODIE_LIFE) {
        g.alive = 0; // extra lives are left out of free play
    } else {
        next_goodie++;
        if (next_goodie > MAX_GOODIES - 2)
            next_goodie = 0;
    }
    if (fruit_left > 30)
        fruit_left = 30;
}

void spin_goodies()
{
    for (GOODIE &g : goodies)
        if (g.alive)
            g.angle = lum_angle_add(g.angle, -1.0f);
}

// The last fruit is taken: the level is done, its skip marker written and the time offered.
static void finish_level()
{
    level_finished = true;
    play_sound(SAMPLE_FINISHED, 1000);

    char marker[300];
    int n = !finish_writes_skip_marker ? -1 : std::snprintf(marker, sizeof marker, "skip_data/%s.skip",
                          get_filename(current_level_path));
    if (n > 0 && n < static_cast<int>(sizeof marker)) {
        // Only the marker's existence matters; a missing directory just means no marker.
        char real[LUM_PATH_SIZE];
        lum_safe_write(lum_write_path(marker, real, sizeof real), "!", 1);
    }
    if (level_finish_hook)
        level_finish_hook();
}

void collect_goodies()
{
    if (!player.alive)
        return;
    for (GOODIE &g : goodies) {
        if (!g.alive)
            continue;
        if (!(lum_distance_3d_sq(g.x, g.y, g.z, player.x, player.y, player.z) < 0.36f))
            continue;
        g.alive = 0;
        switch (g.kind) {
        case GOODIE_LONGJUMP:
            player.longjump = LONGJUMP_CHARGE;
            g.alive = 1; // a pad is never used up
            break;
        case GOODIE_LIFE:
            if (player.lives < 5)
                player.lives += 1;
            else
                g.alive = 1; // waits until a life is missing
            break;
        case GOODIE_HOURGLASS:
            hourglass_timer = 10 * LUM_LOGIC_RATE; // ten seconds
            break;
        default:
            if (is_fruit(g.kind)) {
                fruit_left -= 1;
                if (fruit_left == 0)
                    finish_level();
            }
            break;
        }
        if (!g.alive)
            add_explosion(g.x, g.y, g.z, 0.3f, 2.0f, 0.0f, 1.0f, 0.0f);
    }
}
