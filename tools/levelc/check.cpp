// Playability check: the start, enemies and goodies are placed sensibly and every fruit can be
// reached by driving, falling and jumping, found by running the game's own player code.
#include "check.h"

#include <cstdio>
#include <vector>

#include "world/effects.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/level.h"
#include "world/player.h"
#include "world/tile_map.h"
#include "lumenta/lum_math.h"

namespace {

const char *const kind_names[6] = {"apple", "banana", "donut", "life", "long-jump pad", "hourglass"};

std::string cell_text(float x, float y, float z)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", static_cast<int>(x), static_cast<int>(y),
                  static_cast<int>(z));
    return text;
}

// A place the player can come to rest, with the long-jump power he has left there.
struct REST {
    float x, y, z;
    float longjump;
};

void start_player(const REST &at, float heading)
{
    reset_player(&player);
    player.max_speed = 0.2f;
    player.friction = 0.02f;
    player.x = at.x;
    player.y = at.y;
    player.z = at.z;
    player.heading = heading;
    player.longjump = at.longjump;
}

bool touching(const LEVEL_ITEM &g)
{
    return lum_distance_3d_sq(g.x, g.y, g.z, player.x, player.y, player.z) < 0.36f;
}

class REACH {
public:
    explicit REACH(const LEVEL_DATA &level) : level(level), reached(level.goodie_count, false)
    {
        for (auto &plane : best)
            for (auto &row : plane)
                for (float &v : row)
                    v = -1.0f;
    }

    // Breadth-first over resting places; every manoeuvre is played tick by tick through
    // update_player, so jump heights and run-up lengths are the game's own.
    void run(const REST &start, float heading)
    {
        start_heading = heading;
        visit(start);
        for (size_t i = 0; i < queue.size() && !all_fruit(); i++)
            expand(REST(queue[i])); // a copy: expanding grows the queue
    }

    bool fruit_reached(int i) const { return reached[i]; }

private:
    const LEVEL_DATA &level;
    std::vector<bool> reached;
    std::vector<REST> queue;
    float best[10][10][11];
    float start_heading = 0;

    bool all_fruit() const
    {
        for (int i = 0; i < level.goodie_count; i++)
            if (level.goodies[i].kind <= 2 && !reached[i])
                return false;
        return true;
    }

    void visit(const REST &r)
    {
        int x = static_cast<int>(r.x), y = static_cast<int>(r.y), z = static_cast<int>(r.z);
        if (x < 0 || x > 9 || y < 0 || y > 9 || z < 0 || z > 10)
            return;
        // A cell is worth another look only with clearly more long-jump power than before.
        if (best[x][y][z] >= 0.0f && r.longjump <= best[x][y][z] + 0.5f)
            return;
        best[x][y][z] = r.longjump;
        queue.push_back(r);
    }

    // Plays one manoeuvre: hold up for `release` ticks, press jump at tick `jump` (-1: never),
    // then let the player come to rest. Fruit touched on the way count as reached.
    void play(const REST &from, float heading, int release, int jump)
    {
        start_player(from, heading);
        for (int tick = 0; tick < 400; tick++) {
            if (tick < release)
                accelerate_player(&player, 0.04f);
            if (tick == jump)
                jump_player(&player, 0.4f, false);
            update_player(&player);
            if (!player.alive)
                return;
            for (int i = 0; i < level.goodie_count; i++) {
                const LEVEL_ITEM &g = level.goodies[i];
                if (!touching(g))
                    continue;
                if (g.kind == 4)
                    player.longjump = 5.0f;
                else
                    reached[i] = true;
            }
            if (tick >= release && tick > jump && player.speed == 0.0f && player.vz == 0.0f) {
                visit({player.x, player.y, player.z, player.longjump > 0 ? player.longjump : 0});
                return;
            }
        }
    }

    void expand(REST from)
    {
        for (int h = 0; h < 18 && !all_fruit(); h++) {
            // Turning is 5 degrees a tick on the spot, so these headings are all reachable.
            float heading = lum_angle_add(start_heading, 20.0f * h);
            if (heading >= 360.0f)
                heading -= 360.0f;
            for (int release = 1; release <= 60; release += 3) {
                play(from, heading, release, -1);
                for (int jump = 0; jump <= 60; jump += 4)
                    play(from, heading, release, jump);
            }
        }
    }
};

} // namespace

std::string check_level(const LEVEL_DATA &level)
{
    std::string problems;
    bool saved_editor = editor_mode;
    editor_mode = true;
    clear_particles();
    clear_explosions();
    clear_poison();
    apply_level_data(&level);
    editor_mode = saved_editor;
    hourglass_timer = 0;

    for (int i = 0; i < level.goodie_count; i++) {
        const LEVEL_ITEM &g = level.goodies[i];
        if (map_cell_solid(static_cast<int>(g.x), static_cast<int>(g.y), static_cast<int>(g.z)))
            problems += std::string(kind_names[g.kind]) + " at cell " +
                        cell_text(g.x, g.y, g.z) + " is inside a block\n";
    }

    // The start: not inside a block, and standing: a tick of gravity leaves him where he is.
    REST start = {level.start[0], level.start[1], level.start[2], 0.0f};
    std::string start_cell = cell_text(start.x, start.y, start.z);
    bool start_ok = true;
    if (map_cell_solid(static_cast<int>(start.x), static_cast<int>(start.y),
                       static_cast<int>(start.z))) {
        problems += "the start at cell " + start_cell + " is inside a block\n";
        start_ok = false;
    } else {
        start_player(start, level.start[3]);
        update_player(&player);
        if (!player.alive || player.z != start.z || player.vz != 0.0f) {
            problems += "the start at cell " + start_cell + " is not on solid ground\n";
            start_ok = false;
        }
    }

    // Enemies: each must be able to take at least one step. The player waits at the start, on
    // the square, so the blocks are there for them.
    start_player(start, level.start[3]);
    std::vector<bool> moved(level.enemy_count, false);
    for (int tick = 0; tick < 300; tick++) {
        accelerate_enemies();
        move_enemies();
        for (int i = 0; i < level.enemy_count; i++)
            if (enemies[i].x != enemy_starts[i].x || enemies[i].y != enemy_starts[i].y)
                moved[i] = true;
    }
    for (int i = 0; i < level.enemy_count; i++)
        if (!moved[i]) {
            const LEVEL_ITEM &e = level.enemies[i];
            problems += "enemy at cell " + cell_text(e.x, e.y, e.z) + " can never move\n";
        }

    if (start_ok) {
        REACH reach(level);
        reach.run(start, level.start[3]);
        for (int i = 0; i < level.goodie_count; i++) {
            const LEVEL_ITEM &g = level.goodies[i];
            if (g.kind <= 2 && !reach.fruit_reached(i))
                problems += std::string(kind_names[g.kind]) + " at cell " +
                            cell_text(g.x, g.y, g.z) + " cannot be reached from the start\n";
        }
    }
    return problems;
}
