// Where the player can get in a level: jump figures from the player code, standing cells and the
// moves between them, and the checks of a loaded level.
#include "world/level_reach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumenta/lum_console.h"
#include "world/effects.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/level_file.h"
#include "world/player.h"
#include "world/tile_map.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Jump figures

const int TOWER_TOP = 9; // take-off height of the measured jumps (room for eight layers of drop)

// The play settings a measurement or a check changes while it plays, put back afterwards; the
// world's tables are loaded again rather than copied.
struct PLAY_FLAGS {
    bool free_play, game_over, editor_mode;
};

PLAY_FLAGS keep_flags()
{
    return PLAY_FLAGS{free_play, game_over, editor_mode};
}

void put_back(const PLAY_FLAGS &flags)
{
    free_play = flags.free_play;
    game_over = flags.game_over;
    editor_mode = flags.editor_mode;
}

// The level in the world tables as the editor holds it: every goodie of the file placed.
void load_into_world(const LEVEL_DATA &level)
{
    editor_mode = true;
    apply_level_data(&level);
    editor_mode = false;
}

void play_player(PLAYER *p)
{
    *p = PLAYER{};
    reset_player_for_play(p);
}

// Jumps off a two-block-long tower toward +x (nothing beyond it) and follows the flight tick by
// tick until the feet are REACH_MAX_DROP below the take-off or the player is gone; the feet
// heights above take-off go into heights (up to capacity of them).
void fly(int longjump, bool run_up, bool push, JUMP_FIGURES *f, float *heights, int capacity,
         int *height_count)
{
    clear_map();
    for (int x = 0; x < 2; x++)
        for (int z = 0; z < TOWER_TOP; z++)
            set_map_cell(x, 5, z, 1, 1);
    play_player(&player);
    player.x = run_up ? 0.05f : 1.5f;
    player.y = 5.5f;
    player.z = static_cast<float>(TOWER_TOP);
    player.heading = 90.0f;

    // Run-up: hold Up on the tower until the speed stops growing.
    if (run_up) {
        float last = -1.0f;
        while (player.speed != last) {
            last = player.speed;
            accelerate_player(&player, PLAY_UP_PUSH);
            update_player(&player);
        }
        f->settled_speed = player.speed;
    }

    const float x0 = player.x, z0 = player.z;
    if (longjump)
        player.longjump = LONGJUMP_CHARGE;
    for (int i = 0; i < REACH_DZ_COUNT; i++)
        (run_up ? f->reach_run : f->reach_stand)[i] = -1.0f;
    *height_count = 0;
    for (int tick = 0; tick < 400 && player.alive; tick++) {
        if (push)
            accelerate_player(&player, PLAY_UP_PUSH);
        if (tick == 0)
            jump_player(&player, PLAY_JUMP_POWER, false);
        update_player(&player);
        if (!player.alive)
            break;
        float dx = player.x - x0, dz = player.z - z0;
        if (heights && *height_count < capacity)
            heights[(*height_count)++] = dz;
        for (int level = -REACH_MAX_DROP; level <= REACH_MAX_CLIMB; level++) {
            float &r = (run_up ? f->reach_run : f->reach_stand)[level + REACH_MAX_DROP];
            if (dz >= static_cast<float>(level) && dx > r)
                r = dx;
        }
        if (!push && player.vz == 0.0f)
            break; // jumping in place: landed back on the tower
        if (dz < -REACH_MAX_DROP - 0.5f)
            break;
    }
}

JUMP_FIGURES measure(int longjump)
{
    JUMP_FIGURES f{};
    float flight[400];
    int flight_count = 0;
    fly(longjump, true, true, &f, flight, 400, &flight_count);
    f.air_ticks = 0;
    while (f.air_ticks < flight_count && flight[f.air_ticks] >= 0.0f)
        f.air_ticks++;
    int unused = 0;
    fly(longjump, false, true, &f, nullptr, 0, &unused);
    JUMP_FIGURES in_place{};
    fly(longjump, false, false, &in_place, f.hop, REACH_MAX_HOP, &f.hop_count);
    f.rise = 0.0f;
    for (int i = 0; i < f.hop_count; i++)
        f.rise = std::max(f.rise, f.hop[i]);
    f.climb = std::min(static_cast<int>(f.rise), REACH_MAX_CLIMB);
    return f;
}

// ---------------------------------------------------------------------------------------------
// Standing cells and moves

const int GRID = 10;
const int LAYERS = 11;       // feet heights 1..10 (10: on top of the highest layer)
const int STATES = GRID * GRID * LAYERS * 2;
const int DEATH = -1;
const int JUMP_RANGE = 8;    // columns searched around a take-off for landings

bool solid(int x, int y, int z)
{
    return map_cell_solid(x, y, z) != 0;
}

// A player can stand in cell (x, y, t): the cell is empty and the one below it is a block.
bool standing(int x, int y, int t)
{
    if (x < 0 || x >= GRID || y < 0 || y >= GRID || t < 1 || t > GRID)
        return false;
    return solid(x, y, t - 1) && !solid(x, y, t);
}

// Feet height after falling down column (x, y) from height t; 0 when nothing stops the fall.
int landing_below(int x, int y, int t)
{
    for (int k = t - 1; k >= 0; k--)
        if (solid(x, y, k))
            return k + 1;
    return 0;
}

// The first block above feet height t in a column (GRID + 1 when none).
int ceiling_above(int x, int y, int t)
{
    for (int k = t + 1; k < GRID; k++)
        if (solid(x, y, k))
            return k;
    return GRID + 1;
}

int state_index(int x, int y, int t, int lj)
{
    return ((x * GRID + y) * LAYERS + t) * 2 + lj;
}

void state_cell(int s, int *x, int *y, int *t, int *lj)
{
    *lj = s % 2;
    s /= 2;
    *t = s % LAYERS;
    s /= LAYERS;
    *y = s % GRID;
    *x = s / GRID;
}

// Column (x, y) leaves room for a flight through layers lo..hi.
bool column_clear(int x, int y, int lo, int hi)
{
    if (x < 0 || x >= GRID || y < 0 || y >= GRID)
        return true;
    for (int z = std::max(lo, 0); z <= std::min(hi, GRID - 1); z++)
        if (solid(x, y, z))
            return false;
    return true;
}

// A flight from the centre of (x, y) to the centre of (tx, ty), shifted sideways by a third of
// a block either way (so a corner is passed on one side), crosses only clear columns.
bool flight_clear(int x, int y, int tx, int ty, int lo, int hi)
{
    float ax = x + 0.5f, ay = y + 0.5f, bx = tx + 0.5f, by = ty + 0.5f;
    float len = std::hypot(bx - ax, by - ay);
    float nx = -(by - ay) / len, ny = (bx - ax) / len;
    for (float side : {-0.3f, 0.3f}) {
        bool clear = true;
        int steps = static_cast<int>(len / 0.05f) + 1;
        for (int i = 0; i <= steps && clear; i++) {
            float u = static_cast<float>(i) / steps;
            int cx = static_cast<int>(std::floor(ax + (bx - ax) * u + nx * side));
            int cy = static_cast<int>(std::floor(ay + (by - ay) * u + ny * side));
            if ((cx == x && cy == y) || (cx == tx && cy == ty))
                continue;
            clear = column_clear(cx, cy, lo, hi);
        }
        if (clear)
            return true;
    }
    return false;
}

// A jump from standing cell (x, y, t) lands on standing cell (tx, ty, tt).
bool jump_lands(const JUMP_FIGURES &f, int x, int y, int t, int tx, int ty, int tt)
{
    int dz = tt - t, di = tx - x, dj = ty - y;
    if (dz > f.climb || dz < -REACH_MAX_DROP - 2)
        return false;
    bool beside = std::abs(di) + std::abs(dj) == 1;
    if (beside && dz <= 0)
        return false; // walking does that
    float gx = static_cast<float>(std::max(std::abs(di) - 1, 0));
    float gy = static_cast<float>(std::max(std::abs(dj) - 1, 0));
    float gap = std::hypot(gx, gy);
    int apex = t + static_cast<int>(f.rise); // the layer the feet reach at the top of the jump

    // Room to rise above the take-off: up to the landing for a climb onto the next column,
    // the whole jump otherwise.
    int rise_to = beside ? tt : apex;
    if (ceiling_above(x, y, t) <= rise_to)
        return false;

    // A run-up on the same height behind the take-off gives full speed.
    int bx = x, by = y;
    if (std::abs(di) >= std::abs(dj))
        bx -= di > 0 ? 1 : -1;
    else
        by -= dj > 0 ? 1 : -1;
    bool run_up = standing(bx, by, t);
    float reach = jump_reach(f, std::max(dz, -REACH_MAX_DROP), run_up);
    const float margin = 0.1f;
    if (reach < 0.0f || gap + margin >= reach)
        return false;
    if (beside)
        return true;
    // Landing from the air needs the layer above the landing free as well.
    if (!column_clear(tx, ty, tt, tt + 1))
        return false;
    return flight_clear(x, y, tx, ty, std::min(t, tt), std::max(apex, tt + 1));
}

struct GRAPH {
    std::vector<int> moves[STATES]; // DEATH or a state index
    bool escape[STATES];            // a move out of the world exists
};

// Feet heights the player reaches in column (x, y) from standing height t, jumping in place.
std::vector<float> heights_in_column(int x, int y, int t, int lj)
{
    std::vector<float> h{static_cast<float>(t)};
    int ceiling = ceiling_above(x, y, t);
    for (int v = 0; v <= lj; v++) {
        const JUMP_FIGURES &f = jump_figures(v);
        for (int i = 0; i < f.hop_count; i++)
            if (t + f.hop[i] < static_cast<float>(ceiling))
                h.push_back(t + f.hop[i]);
    }
    return h;
}

// The player standing in (x, y, t) (or jumping in place there) comes within touching distance of
// the point (gx, gy, gz).
bool touches(int x, int y, int t, int lj, float gx, float gy, float gz)
{
    float dx = std::max({static_cast<float>(x) - gx, 0.0f, gx - static_cast<float>(x + 1)});
    float dy = std::max({static_cast<float>(y) - gy, 0.0f, gy - static_cast<float>(y + 1)});
    float dh = dx * dx + dy * dy;
    const float limit = REACH_TOUCH * REACH_TOUCH - 0.005f;
    if (dh >= limit)
        return false;
    for (float z : heights_in_column(x, y, t, lj))
        if (dh + (gz - z) * (gz - z) < limit)
            return true;
    return false;
}

bool pad_touched(int x, int y, int t)
{
    for (const GOODIE &g : goodies)
        if (g.alive && g.kind == GOODIE_LONGJUMP && touches(x, y, t, 0, g.x, g.y, g.z))
            return true;
    return false;
}

void build_graph(GRAPH *g)
{
    for (int s = 0; s < STATES; s++) {
        g->moves[s].clear();
        g->escape[s] = false;
    }
    for (int x = 0; x < GRID; x++)
        for (int y = 0; y < GRID; y++)
            for (int t = 1; t <= GRID; t++) {
                if (!standing(x, y, t))
                    continue;
                bool pad = pad_touched(x, y, t);
                for (int lj = 0; lj < 2; lj++) {
                    int s = state_index(x, y, t, lj);
                    std::vector<int> &m = g->moves[s];
                    if (lj == 1)
                        m.push_back(state_index(x, y, t, 0)); // the power runs out
                    else if (pad)
                        m.push_back(state_index(x, y, t, 1));
                    const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (const auto &d : step) {
                        int nx = x + d[0], ny = y + d[1];
                        if (nx < 0 || nx >= GRID || ny < 0 || ny >= GRID) {
                            g->escape[s] = true; // off the world
                            continue;
                        }
                        if (solid(nx, ny, t))
                            continue;
                        int land = landing_below(nx, ny, t);
                        if (land == 0)
                            g->escape[s] = true; // into the void
                        else
                            m.push_back(state_index(nx, ny, land, lj));
                    }
                    for (int v = 0; v <= lj; v++) {
                        const JUMP_FIGURES &f = jump_figures(v);
                        for (int tx = x - JUMP_RANGE; tx <= x + JUMP_RANGE; tx++)
                            for (int ty = y - JUMP_RANGE; ty <= y + JUMP_RANGE; ty++) {
                                if (tx < 0 || tx >= GRID || ty < 0 || ty >= GRID ||
                                    (tx == x && ty == y))
                                    continue;
                                for (int tt = 1; tt <= GRID; tt++)
                                    if (standing(tx, ty, tt) &&
                                        jump_lands(f, x, y, t, tx, ty, tt))
                                        m.push_back(state_index(tx, ty, tt, lj));
                            }
                    }
                }
            }
}

std::vector<bool> reach_from(const GRAPH &g, int start)
{
    std::vector<bool> seen(STATES, false);
    std::vector<int> queue{start};
    seen[start] = true;
    for (size_t i = 0; i < queue.size(); i++)
        for (int n : g.moves[queue[i]])
            if (n != DEATH && !seen[n]) {
                seen[n] = true;
                queue.push_back(n);
            }
    return seen;
}

int cell_of(float v)
{
    return static_cast<int>(v); // truncation toward zero, as the world maps positions
}

bool inside_world(float x, float y, float z)
{
    return x >= 0.0f && x < 10.0f && y >= 0.0f && y < 10.0f && z >= 0.0f && z < 10.0f;
}

// The player may stand on the top layer, and goodies float above it.
bool inside_world_or_above(float x, float y, float z)
{
    return x >= 0.0f && x < 10.0f && y >= 0.0f && y < 10.0f && z >= 0.0f && z < 11.0f;
}


// The player start in the world tables: nullptr when it is inside the world, not inside a block,
// and the player stands still on a block top there for five ticks; else what is wrong with it.
// Leaves the player record as the start's test played it.
const char *start_problem()
{
    const float sx = player.x, sy = player.y, sz = player.z, sh = player.heading;
    if (!inside_world_or_above(sx, sy, sz) || sz < 1.0f)
        return "the player start is outside the world";
    if (solid(cell_of(sx), cell_of(sy), cell_of(sz)))
        return "the player start is inside a block";
    play_player(&player);
    player.x = sx;
    player.y = sy;
    player.z = sz;
    player.heading = sh;
    for (int tick = 0; tick < 5; tick++)
        update_player(&player);
    if (!player.alive || player.z != sz || player.x != sx || player.y != sy)
        return "the player start is not on solid ground";
    return nullptr;
}

// Some state of from (the states reached) comes within touching distance of (gx, gy, gz).
bool fruit_reached(const std::vector<bool> &from, float gx, float gy, float gz)
{
    for (int s = 0; s < STATES; s++) {
        int x, y, t, lj;
        state_cell(s, &x, &y, &t, &lj);
        if (from[s] && touches(x, y, t, lj, gx, gy, gz))
            return true;
    }
    return false;
}

void add_problem(std::vector<LEVEL_PROBLEM> *out, const std::string &what, float x, float y,
                 float z)
{
    out->push_back({what, cell_of(x), cell_of(y), cell_of(z)});
}

// Lets every enemy walk for ten seconds with the real enemy code; an enemy that never leaves
// the block it starts on stands where it cannot patrol.
void check_enemies(std::vector<LEVEL_PROBLEM> *out)
{
    hourglass_timer = 0;
    float start_x[MAX_ENEMIES], start_y[MAX_ENEMIES];
    bool left_cell[MAX_ENEMIES];
    for (int i = 0; i < MAX_ENEMIES; i++) {
        start_x[i] = enemies[i].x;
        start_y[i] = enemies[i].y;
        left_cell[i] = false;
    }
    for (int tick = 0; tick < 350; tick++) {
        accelerate_enemies();
        move_enemies();
        for (int i = 0; i < MAX_ENEMIES; i++)
            if (enemies[i].alive && (cell_of(enemies[i].x) != cell_of(start_x[i]) ||
                                     cell_of(enemies[i].y) != cell_of(start_y[i])))
                left_cell[i] = true;
    }
    for (int i = 0; i < MAX_ENEMIES; i++) {
        const ENEMY &e = enemies[i];
        if (!e.alive)
            continue;
        std::string kind = enemy_kinds[enemy_kind_of(e.kind)].words;
        float ex = start_x[i], ey = start_y[i], ez = e.base_z;
        if (inside_world(ex, ey, ez) && solid(cell_of(ex), cell_of(ey), cell_of(ez)))
            add_problem(out, kind + " stands inside a block", ex, ey, ez);
        else if (!left_cell[i])
            add_problem(out, kind + " can never move off the block it stands on", ex, ey, ez);
    }
}

} // namespace

const JUMP_FIGURES &jump_figures(int longjump)
{
    static JUMP_FIGURES figures[2];
    static bool measured = false;
    if (!measured) {
        PLAY_FLAGS flags = keep_flags();
        free_play = true; // a measured flight that ends below the world costs no life
        figures[0] = measure(0);
        figures[1] = measure(1);
        reset_world();
        put_back(flags);
        measured = true;
    }
    return figures[longjump ? 1 : 0];
}

float jump_reach(const JUMP_FIGURES &f, int dz, bool run_up)
{
    if (dz > REACH_MAX_CLIMB)
        return -1.0f;
    dz = std::max(dz, -REACH_MAX_DROP);
    return (run_up ? f.reach_run : f.reach_stand)[dz + REACH_MAX_DROP];
}

std::vector<LEVEL_PROBLEM> check_level(const LEVEL_DATA &level)
{
    jump_figures(0); // measured on a scratch map before the level is loaded
    std::vector<LEVEL_PROBLEM> out;
    PLAY_FLAGS flags = keep_flags();
    load_into_world(level);
    free_play = true;

    // The start: inside the world, not inside a block, and standing still on a block top.
    const float sx = player.x, sy = player.y, sz = player.z;
    const char *start_wrong = start_problem();
    bool start_ok = start_wrong == nullptr;
    if (start_wrong)
        add_problem(&out, start_wrong, std::max(sx, 0.0f), std::max(sy, 0.0f),
                    std::max(sz, 0.0f));

    // Enemies move with the player alive at the start, so the map answers as in play.
    play_player(&player);
    player.x = start_ok ? sx : 5.0f;
    player.y = start_ok ? sy : 5.0f;
    player.z = start_ok ? sz : 5.0f;
    check_enemies(&out);

    int fruit = 0;
    for (const GOODIE &g : goodies) {
        if (!g.alive)
            continue;
        std::string kind = (goodie_kind_info(g.kind) ? goodie_kind_info(g.kind)->words : goodie_kinds[0].words);
        if (!inside_world_or_above(g.x, g.y, g.z))
            add_problem(&out, kind + " lies outside the world", std::max(g.x, 0.0f),
                        std::max(g.y, 0.0f), std::max(g.z, 0.0f));
        else if (solid(cell_of(g.x), cell_of(g.y), cell_of(g.z)))
            add_problem(&out, kind + " sits inside a block", g.x, g.y, g.z);
        if (is_fruit(g.kind))
            fruit++;
    }
    if (fruit == 0)
        add_problem(&out, "the level holds no fruit, so it can never be finished", sx, sy, sz);

    if (start_ok) {
        static GRAPH graph;
        build_graph(&graph);
        int start = state_index(cell_of(sx), cell_of(sy), cell_of(sz), 0);
        std::vector<bool> seen = reach_from(graph, start);

        for (const GOODIE &g : goodies)
            if (g.alive && is_fruit(g.kind) && inside_world_or_above(g.x, g.y, g.z) &&
                !fruit_reached(seen, g.x, g.y, g.z))
                add_problem(&out,
                            std::string(goodie_kinds[g.kind].words) +
                                " cannot be reached from the start by driving, falling and "
                                "jumping",
                            g.x, g.y, g.z);

        // Traps: places the player can get to but never leave, neither back to the start nor
        // off the world, from where some fruit is out of reach.
        std::vector<bool> leaves(STATES, false);
        bool changed = true;
        for (int s = 0; s < STATES; s++)
            leaves[s] = graph.escape[s] || s == start || s == start + 1;
        while (changed) {
            changed = false;
            for (int s = 0; s < STATES; s++)
                if (seen[s] && !leaves[s])
                    for (int n : graph.moves[s])
                        if (n != DEATH && leaves[n]) {
                            leaves[s] = changed = true;
                            break;
                        }
        }
        bool reported[GRID][GRID][LAYERS] = {};
        for (int s = 0; s < STATES; s++) {
            int x, y, t, lj;
            state_cell(s, &x, &y, &t, &lj);
            if (!seen[s] || leaves[s] || reported[x][y][t])
                continue;
            std::vector<bool> inside = reach_from(graph, s);
            for (const GOODIE &g : goodies)
                if (g.alive && is_fruit(g.kind) && inside_world_or_above(g.x, g.y, g.z) &&
                    !fruit_reached(inside, g.x, g.y, g.z)) {
                    reported[x][y][t] = true;
                    out.push_back({"a trap: the player can get here but never back to the start "
                                   "or off the world, and some fruit is out of reach from it",
                                   x, y, t});
                    break;
                }
        }
    }

    load_into_world(level);
    put_back(flags);
    return out;
}

namespace {

// The world tables a search plays in, kept whole and put back as they were.
struct WORLD_KEPT {
    MAP_CELL map[11][11][11];
    GOODIE goodies[MAX_GOODIES];
    ENEMY enemies[MAX_ENEMIES];
    ENEMY_START enemy_starts[MAX_ENEMIES];
    PLAYER player;
    float light0[4], light1[4];
    int skybox_index;
    SKYBOX *skybox;
    int fruit_left, hourglass_timer, next_goodie, next_enemy;
};

void keep_world(WORLD_KEPT *k)
{
    std::memcpy(k->map, level_map, sizeof k->map);
    std::memcpy(k->goodies, goodies, sizeof k->goodies);
    std::memcpy(k->enemies, enemies, sizeof k->enemies);
    std::memcpy(k->enemy_starts, enemy_starts, sizeof k->enemy_starts);
    k->player = player;
    std::memcpy(k->light0, light0_diffuse, sizeof k->light0);
    std::memcpy(k->light1, light1_diffuse, sizeof k->light1);
    k->skybox_index = skybox_index;
    k->skybox = current_skybox;
    k->fruit_left = fruit_left;
    k->hourglass_timer = hourglass_timer;
    k->next_goodie = goodie_ring_next();
    k->next_enemy = enemy_ring_next();
}

void put_back_world(const WORLD_KEPT &k)
{
    std::memcpy(level_map, k.map, sizeof k.map);
    std::memcpy(goodies, k.goodies, sizeof k.goodies);
    std::memcpy(enemies, k.enemies, sizeof k.enemies);
    std::memcpy(enemy_starts, k.enemy_starts, sizeof k.enemy_starts);
    player = k.player;
    std::memcpy(light0_diffuse, k.light0, sizeof k.light0);
    std::memcpy(light1_diffuse, k.light1, sizeof k.light1);
    skybox_index = k.skybox_index;
    current_skybox = k.skybox;
    fruit_left = k.fruit_left;
    hourglass_timer = k.hourglass_timer;
    set_goodie_ring_next(k.next_goodie);
    set_enemy_ring_next(k.next_enemy);
}

} // namespace

std::vector<int> unreachable_fruit(const LEVEL_DATA &level)
{
    static WORLD_KEPT kept;
    keep_world(&kept);
    // Asked after every change in the editor: its loads of the level are not news for the log.
    const bool logging = debug_log;
    debug_log = false;
    jump_figures(0); // measured on a scratch map before the level is loaded
    PLAY_FLAGS flags = keep_flags();
    load_into_world(level);
    free_play = true;
    const float sx = player.x, sy = player.y, sz = player.z;
    std::vector<bool> seen;
    if (!start_problem()) {
        static GRAPH graph;
        build_graph(&graph);
        seen = reach_from(graph, state_index(cell_of(sx), cell_of(sy), cell_of(sz), 0));
    }
    std::vector<int> out;
    for (int i = 0; i < level.goodie_count && i < LEVEL_MAX_GOODIES; i++) {
        const LEVEL_ITEM &g = level.goodies[i];
        if (is_fruit(g.kind) && (seen.empty() || !inside_world_or_above(g.x, g.y, g.z) ||
                                 !fruit_reached(seen, g.x, g.y, g.z)))
            out.push_back(i);
    }
    put_back_world(kept);
    put_back(flags);
    debug_log = logging;
    return out;
}

std::string problem_text(const LEVEL_PROBLEM &p)
{
    char cell[64];
    std::snprintf(cell, sizeof cell, "cell (%d, %d, %d): ", p.x, p.y, p.z);
    return cell + p.what;
}
