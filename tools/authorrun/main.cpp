// Author runs: searches for keys that finish a level through the game's own logic step, with its
// enemies and timing, and writes them as the level's author run. The search looks a few steps
// ahead at a time from many candidate states, ranked by how far the fruit still is along the
// paths a player can drive, fall and jump; what it finds is then played once more from a fresh
// start and kept only if that run finishes without losing a life.
//
//   authorrun LEVEL.lvl OUT.rpl [--beam N] [--seed S]
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <unordered_map>
#include <vector>
#include <allegro.h>
#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "play/play_level.h"
#include "play/replay.h"
#include "play/replay_run.h"
#include "play/run_start.h"
#include "world/effects.h"
#include "world/game_random.h"
#include "world/goodies.h"
#include "world/kinds.h"
#include "world/level.h"
#include "world/player.h"
#include "world/tile_map.h"

namespace {

const int MACRO = 4;            // steps per decision
const int MAX_DECISIONS = LUM_LOGIC_RATE * 300 / MACRO;
const float INF = 1e9f;
const int PER_BUCKET = 2;        // states kept per coarse cell, heading and speed

struct SNAP {
    PLAYER player;
    GOODIE goodies[MAX_GOODIES];
    ENEMY enemies[MAX_ENEMIES];
    POISON poison[MAX_POISON];
    int fruit_left;
    int hourglass;
    bool game_over, finished;
    std::uint32_t rng;
    int rings[3];
};

void save(SNAP *s)
{
    s->player = player;
    std::memcpy(s->goodies, goodies, sizeof goodies);
    std::memcpy(s->enemies, enemies, sizeof enemies);
    std::memcpy(s->poison, poison, sizeof poison);
    s->fruit_left = fruit_left;
    s->hourglass = hourglass_timer;
    s->game_over = game_over;
    s->finished = level_finished;
    s->rng = game_random_state();
    effect_rings(&s->rings[0], &s->rings[1], &s->rings[2]);
}

void restore(const SNAP &s)
{
    player = s.player;
    std::memcpy(goodies, s.goodies, sizeof goodies);
    std::memcpy(enemies, s.enemies, sizeof enemies);
    std::memcpy(poison, s.poison, sizeof poison);
    fruit_left = s.fruit_left;
    hourglass_timer = s.hourglass;
    game_over = s.game_over;
    level_finished = s.finished;
    set_game_random_state(s.rng);
    set_effect_rings(s.rings[0], s.rings[1], s.rings[2]);
}

// ---- where the player can go: standing cells and the moves between them ----

bool solid(int x, int y, int z)
{
    return map_solid(x, y, z) != 0;
}

bool standing(int x, int y, int z)
{
    return x >= 0 && x < 10 && y >= 0 && y < 10 && z >= 1 && z <= 10 && solid(x, y, z - 1) &&
           !solid(x, y, z) && !solid(x, y, z + 1);
}

int cell_index(int x, int y, int z) { return (z * 10 + y) * 10 + x; }
const int CELLS = 11 * 100;

struct EDGE {
    int to;
    float cost;
};
std::vector<EDGE> reverse_edges[2][CELLS];  // [long jump][cell]: edges arriving at the cell

void add_edge(int graph, int from, int to, float cost)
{
    reverse_edges[graph][to].push_back(EDGE{from, cost});
}

bool column_clear(int x, int y, int z0, int z1)
{
    for (int z = z0; z <= z1; ++z)
        if (solid(x, y, z))
            return false;
    return true;
}

// The cells a jump passes over, between its take-off and landing columns, at the height of the
// higher end and one above.
bool path_clear(int x, int y, int x2, int y2, int z)
{
    for (int i = 1; i < 16; ++i) {
        float t = i / 16.0f;
        int cx = static_cast<int>(x + 0.5f + (x2 - x) * t);
        int cy = static_cast<int>(y + 0.5f + (y2 - y) * t);
        if ((cx == x && cy == y) || (cx == x2 && cy == y2))
            continue;
        if (solid(cx, cy, z) || solid(cx, cy, z + 1))
            return false;
    }
    return true;
}

void build_graph()
{
    for (int g = 0; g < 2; ++g) {
        int reach = g ? 6 : 3, climb = g ? 5 : 2;
        for (int z = 1; z <= 10; ++z)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) {
                    if (!standing(x, y, z))
                        continue;
                    int from = cell_index(x, y, z);
                    for (int dy = -reach; dy <= reach; ++dy)
                        for (int dx = -reach; dx <= reach; ++dx) {
                            if (!dx && !dy)
                                continue;
                            int x2 = x + dx, y2 = y + dy;
                            float d = std::sqrt(float(dx * dx + dy * dy));
                            for (int z2 = std::max(1, z - 8); z2 <= std::min(10, z + climb); ++z2) {
                                if (!standing(x2, y2, z2))
                                    continue;
                                int cheb = std::max(std::abs(dx), std::abs(dy));
                                bool walk = cheb == 1 && z2 <= z && column_clear(x2, y2, z2, z);
                                if (walk) {
                                    add_edge(g, from, cell_index(x2, y2, z2), d);
                                    continue;
                                }
                                if (d > reach + 0.5f)
                                    continue;
                                int top = std::max(z, z2) + 1;
                                if (!column_clear(x, y, z, std::min(10, z + 2)) ||
                                    !column_clear(x2, y2, z2, std::min(10, top)))
                                    continue;
                                if (!path_clear(x, y, x2, y2, std::max(z, z2)))
                                    continue;
                                add_edge(g, from, cell_index(x2, y2, z2), d + 2.0f);
                            }
                        }
                }
    }
}

// Distances to a goodie over one graph: from every standing cell to a cell it can be taken from.
struct FIELD {
    float d[CELLS];
};

void distances_to(const GOODIE &t, int graph, FIELD *f)
{
    typedef std::pair<float, int> ITEM;
    std::priority_queue<ITEM, std::vector<ITEM>, std::greater<ITEM>> open;
    for (float &v : f->d)
        v = INF;
    float feet = t.z - 0.5f;
    for (int z = 1; z <= 10; ++z)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                if (!standing(x, y, z))
                    continue;
                float h = std::hypot(x + 0.5f - t.x, y + 0.5f - t.y);
                if (h > 1.0f || z > feet + 0.01f || z < feet - 2.5f)
                    continue;
                float v = h + (feet - z) * 2.0f;
                int i = cell_index(x, y, z);
                if (v < f->d[i]) {
                    f->d[i] = v;
                    open.push(ITEM{v, i});
                }
            }
    while (!open.empty()) {
        ITEM it = open.top();
        open.pop();
        if (it.first > f->d[it.second])
            continue;
        for (const EDGE &e : reverse_edges[graph][it.second]) {
            float v = it.first + e.cost;
            if (v < f->d[e.to]) {
                f->d[e.to] = v;
                open.push(ITEM{v, e.to});
            }
        }
    }
}

const int MAX_PADS = 4;
FIELD normal_field[MAX_GOODIES], long_field[MAX_GOODIES];
FIELD pad_normal[MAX_PADS], pad_long[MAX_PADS];  // to each pad, without and with power
int pad_count = 0;
float pad_to[MAX_PADS][MAX_GOODIES];  // from a pad to each fruit with long-jump power

// The highest standing cell of a column at or below height z, -1 if none.
int land_cell(int x, int y, float z)
{
    for (int k = std::min(10, static_cast<int>(z + 0.01f)); k >= 1; --k)
        if (standing(x, y, k))
            return cell_index(x, y, k);
    return -1;
}

float field_at(const FIELD &f)
{
    float best = INF;
    int px = static_cast<int>(player.x), py = static_cast<int>(player.y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int x = px + dx, y = py + dy;
            if (x < 0 || x > 9 || y < 0 || y > 9)
                continue;
            int c = land_cell(x, y, player.z);
            if (c < 0 || f.d[c] >= INF)
                continue;
            float v = f.d[c] + std::hypot(player.x - (x + 0.5f), player.y - (y + 0.5f));
            best = std::min(best, v);
        }
    return best;
}

// How far the nearest fruit still is, straight or by way of a long-jump pad; INF when none can
// be reached from here.
float remaining_distance()
{
    float best = INF;
    bool power = player.longjump > 0.5f;
    float to_pad[MAX_PADS];
    for (int p = 0; p < pad_count; ++p)
        to_pad[p] = field_at(power ? pad_long[p] : pad_normal[p]);
    for (int i = 0; i < MAX_GOODIES; ++i) {
        const GOODIE &g = goodies[i];
        if (!g.alive || !is_fruit(g.kind))
            continue;
        float v = field_at(power ? long_field[i] : normal_field[i]);
        for (int p = 0; p < pad_count; ++p)
            if (to_pad[p] < INF && pad_to[p][i] < INF)
                v = std::min(v, to_pad[p] + pad_to[p][i] + 4.0f);
        float close = std::hypot(g.x - player.x, g.y - player.y);
        best = std::min(best, v + 0.3f * close);
    }
    return best;
}

// ---- the search ----

// A decision: the keys held for its steps, and the step on which the jump is pressed (the jump
// key is held for that step only, so its latch is free again at every decision).
struct ACTION {
    unsigned char keys;
    int jump_step;  // -1: no jump
};
const ACTION ACTIONS[] = {
    {REPLAY_UP, -1}, {REPLAY_UP | REPLAY_LEFT, -1}, {REPLAY_UP | REPLAY_RIGHT, -1},
    {REPLAY_LEFT, -1}, {REPLAY_RIGHT, -1}, {0, -1}, {REPLAY_DOWN, -1},
    {REPLAY_UP, 0}, {REPLAY_UP, 1}, {REPLAY_UP, 2}, {REPLAY_UP, 3},
    {REPLAY_UP | REPLAY_LEFT, 0}, {REPLAY_UP | REPLAY_RIGHT, 0}, {0, 0},
};
const int ACTION_COUNT = sizeof ACTIONS / sizeof ACTIONS[0];

struct NODE {
    SNAP snap;
    float score;
    long long coarse;
    int parent;
    unsigned char action;
};

struct STEP_BACK {
    int parent;
    unsigned char action;
};

unsigned char step_keys(unsigned char action, int step)
{
    const ACTION &a = ACTIONS[action];
    return static_cast<unsigned char>(a.keys | (step == a.jump_step ? REPLAY_JUMP : 0));
}

int taken_count(int start_fruit)
{
    return start_fruit - fruit_left;
}

// States that differ less than this count as one; the search keeps the best few of each, so
// that going back for a run-up survives beside many states crowding the edge of a gap.
long long state_key(int taken, int fine)
{
    long long k = static_cast<int>(player.x * fine);
    k = k * 64 + static_cast<int>(player.y * fine);
    // Coarsely, every height in the air is one: jumping in place must not crowd out the rest.
    int height = fine > 1 || player.vz == 0.0f ? static_cast<int>(player.z * 2.0f + 8.0f) : 63;
    k = k * 64 + height;
    k = k * 64 + static_cast<int>(player.heading / (fine > 1 ? 10.0f : 45.0f));
    k = k * 32 + static_cast<int>((player.speed + 0.3f) * (fine > 1 ? 40.0f : 10.0f));
    k = k * 4 + (player.vz > 0.0f ? 1 : player.vz < 0.0f ? 2 : 0);
    k = k * 2 + (player.longjump > 0.0f ? 1 : 0);
    k = k * 64 + taken;
    long long mask = 0;
    for (int i = 0; i < MAX_GOODIES; ++i)
        if (goodies[i].alive && is_fruit(goodies[i].kind))
            mask |= 1LL << i;
    return k * 1000003LL ^ mask;
}

bool search(int beam, std::vector<unsigned char> *keys)
{
    int start_fruit = fruit_left;
    int start_lives = player.lives;
    std::vector<std::vector<STEP_BACK>> history;
    std::vector<NODE> layer(1);
    save(&layer[0].snap);
    layer[0].parent = -1;
    bool won = false;
    for (int depth = 0; depth < MAX_DECISIONS && !won; ++depth) {
        std::vector<NODE> next;
        std::unordered_map<long long, int> seen;
        for (int p = 0; p < static_cast<int>(layer.size()) && !won; ++p) {
            for (int a = 0; a < ACTION_COUNT; ++a) {
                restore(layer[p].snap);
                bool dead = false;
                for (int s = 0; s < MACRO && !level_finished; ++s) {
                    play_world(replay_input(step_keys(static_cast<unsigned char>(a), s)));
                    if (!player.alive || player.lives < start_lives || game_over) {
                        dead = true;
                        break;
                    }
                }
                if (dead)
                    continue;
                NODE n;
                n.parent = p;
                n.action = static_cast<unsigned char>(a);
                if (level_finished) {
                    next.clear();
                    next.push_back(n);
                    won = true;
                    break;
                }
                int taken = taken_count(start_fruit);
                float h = remaining_distance();
                n.score = taken * 1000.0f - (h >= INF ? 500.0f : h * 10.0f) +
                          std::fabs(player.speed) * 20.0f;
                long long k = state_key(taken, 5);
                n.coarse = state_key(taken, 1);
                auto it = seen.find(k);
                if (it != seen.end() && next[it->second].score >= n.score)
                    continue;
                save(&n.snap);
                if (it == seen.end()) {
                    seen[k] = static_cast<int>(next.size());
                    next.push_back(n);
                } else {
                    next[it->second] = n;
                }
            }
        }
        if (next.empty())
            return false;
        if (!won) {
            std::sort(next.begin(), next.end(),
                      [](const NODE &a, const NODE &b) { return a.score > b.score; });
            std::unordered_map<long long, int> per_bucket;
            std::vector<NODE> kept;
            for (const NODE &n : next) {
                if (static_cast<int>(kept.size()) >= beam)
                    break;
                if (++per_bucket[n.coarse] <= PER_BUCKET)
                    kept.push_back(n);
            }
            next = std::move(kept);
        }
        std::vector<STEP_BACK> back;
        for (const NODE &n : next)
            back.push_back(STEP_BACK{n.parent, n.action});
        history.push_back(std::move(back));
        layer = std::move(next);
        if (depth % 50 == 0 && !won) {
            restore(layer[0].snap);
            std::fprintf(stderr, "  step %d: %d fruit left, best score %.1f at %.2f %.2f %.2f\n",
                         (depth + 1) * MACRO, fruit_left, layer[0].score, player.x, player.y,
                         player.z);
        }
    }
    if (!won)
        return false;
    // Back along the parents to the keys of every step.
    std::vector<unsigned char> actions;
    int at = 0;
    for (int d = static_cast<int>(history.size()) - 1; d >= 0; --d) {
        actions.push_back(history[d][at].action);
        at = history[d][at].parent;
    }
    std::reverse(actions.begin(), actions.end());
    keys->clear();
    for (unsigned char a : actions)
        for (int s = 0; s < MACRO; ++s)
            keys->push_back(step_keys(a, s));
    return true;
}

void fatal(const char *message)
{
    std::fprintf(stderr, "authorrun: %s\n", message);
    std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: authorrun LEVEL.lvl OUT.rpl [--beam N] [--seed S]\n");
        return 2;
    }
    int beam = 400;
    std::uint32_t seed = 1;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--beam") == 0)
            beam = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        fatal("unable to initialise Allegro");
    lum_critical_hook = fatal;
    lum_init_math();
    const char *level = argv[1];
    const int lives = 2; // a single level starts with two spare lives

    start_run(headless_start(level, seed, lives, false));

    build_graph();
    for (int i = 0; i < MAX_GOODIES; ++i) {
        if (goodies[i].alive && is_fruit(goodies[i].kind)) {
            distances_to(goodies[i], 0, &normal_field[i]);
            distances_to(goodies[i], 1, &long_field[i]);
        }
    }
    for (int i = 0; i < MAX_GOODIES && pad_count < MAX_PADS; ++i) {
        if (!goodies[i].alive || goodies[i].kind != GOODIE_LONGJUMP)
            continue;
        int p = pad_count++;
        distances_to(goodies[i], 0, &pad_normal[p]);
        distances_to(goodies[i], 1, &pad_long[p]);
        int c = land_cell(static_cast<int>(goodies[i].x), static_cast<int>(goodies[i].y),
                          goodies[i].z - 0.5f);
        for (int f = 0; f < MAX_GOODIES; ++f)
            pad_to[p][f] = c >= 0 && goodies[f].alive && is_fruit(goodies[f].kind)
                               ? long_field[f].d[c]
                               : INF;
    }

    std::vector<unsigned char> keys;
    if (!search(beam, &keys)) {
        std::fprintf(stderr, "authorrun: %s: no finishing run found (beam %d, seed %u)\n", level,
                     beam, seed);
        return 1;
    }
    static REPLAY run;
    simulate_run(level, seed, lives, false, keys.data(), static_cast<int>(keys.size()), &run);
    if (run.outcome != REPLAY_FINISHED || run.lives_lost != 0) {
        std::fprintf(stderr, "authorrun: %s: the run found does not finish when played afresh\n",
                     level);
        return 1;
    }
    if (!store_replay(argv[2], "author", run)) {
        std::fprintf(stderr, "authorrun: unable to write %s\n", argv[2]);
        return 1;
    }
    char time[32];
    steps_text(time, sizeof time, run.steps);
    std::printf("%s: finished %s (%d steps), %d fruit\n", level, time, run.steps, run.fruit_count);
    return 0;
}
