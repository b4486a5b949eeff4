// The world's global tables, their reset, and the level file (read and write).
#include "world/level.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <allegro.h>

#include "world/effects.h"
#include "world/enemies.h"
#include "world/goodies.h"
#include "world/level_file.h"
#include "world/player.h"
#include "world/skybox.h"
#include "world/tile_map.h"
#include "world/assets.h"
#include "world/kinds.h"
#include "lumenta/lum_bytes.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "lumenta/lum_paths.h"

// Holds the world's shared tables and moves them to and from the level file. Loading has two
// stages: read_level_file pulls the whole stream into a buffer and parse_level_stream checks it
// into a LEVEL_DATA, then apply_level_data empties the tables and fills them from that record.
// Saving goes the other way: build_level_stream encodes the tables and save_level_stream writes
// the bytes. Parser and builder must keep the same field order and widths. Problems travel as
// short phrases, null meaning none, and the outer functions turn them into a message, logged or
// fatal.
MAP_CELL level_map[11][11][11];
int tiles[MAX_TILES];
int tile_count = 0;
// The level file stores three components of each light; loading and saving leave the fourth alone.
float light0_diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float light1_diffuse[4] = {1.0f, 1.0f, 0.5f, 1.0f};
const float light_ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const float light0_position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float light1_position[4] = {-10.0f, 0.0f, 10.0f, 1.0f};
int skybox_index = 0;
SKYBOX *current_skybox = nullptr;
PLAYER player;
float player_start[4];
GOODIE goodies[MAX_GOODIES];
int fruit_left = 0;
ENEMY enemies[MAX_ENEMIES];
ENEMY_START enemy_starts[MAX_ENEMIES];
int hourglass_timer = 0;
char current_level_path[256];
bool free_play = false;
bool game_over = false;
std::atomic<bool> level_finished{false};
bool editor_mode = false;

namespace {

// Coordinates and colours far outside the world would overflow the float-to-int cell lookups.
bool sane(float v)
{
    return std::isfinite(v) && std::fabs(v) <= LEVEL_MAX_COORD;
}

// An empty table counts as identity too, since the loop finds no mismatch, and both mappings then
// hand numbers through unchanged.
bool tiles_are_identity()
{
    for (int i = 0; i < tile_count; i++)
        if (tiles[i] != i + 1)
            return false;
    return true;
}

} // namespace

int tile_name_to_stored(int texture)
{
    if (tiles_are_identity())
        return texture;
    // With tiles {7, 8, 9}, texture 8 is found at index 1 and stored as 2; stored_to_tile_name
    // turns 2 back into tiles[1], which is 8. A texture missing from the table passes through as
    // it is.
    for (int i = 0; i < tile_count; i++)
        if (tiles[i] == texture)
            return i + 1;
    return texture;
}

int stored_to_tile_name(int stored)
{
    if (tiles_are_identity())
        return stored;
    // Stored numbers start at 1, so 0 (no tile) and numbers past tile_count must stay out of the
    // table lookup.
    if (stored >= 1 && stored <= tile_count)
        return tiles[stored - 1];
    return stored;
}

// Decodes the fields in file order and stops at the first problem. Values are read in groups, and
// r.ok is tested before a group is judged, so a short stream is reported as cut short and not as a
// bad value. After a failure out may be partly filled and must not be applied.
const char *parse_level_stream(const unsigned char *data, long size, LEVEL_DATA *out)
{
    LUM_READER r{data, size, 0, true};
    *out = LEVEL_DATA{};
    for (int i = 0; i < 3; i++)
        out->light0[i] = r.f32();
    for (int i = 0; i < 3; i++)
        out->light1[i] = r.f32();
    out->skybox = r.i32();
    for (int i = 0; i < 4; i++)
        out->start[i] = r.f32();
    if (!r.ok)
        return "is cut short";
    for (int i = 0; i < 3; i++)
        if (!sane(out->light0[i]) || !sane(out->light1[i]))
            return "has a broken light colour";
    // The stored index counts from 0, while the message counts skyboxes from 1.
    if (out->skybox < 0 || out->skybox > 4)
        return "names a skybox outside 1 to 5";
    for (int i = 0; i < 4; i++)
        if (!sane(out->start[i]))
            return "has a broken player start";

    out->goodie_count = r.i32();
    if (!r.ok)
        return "is cut short";
    // Checked before the loop because the count decides how far it writes into out->goodies, which
    // has 29 entries.
    if (out->goodie_count < 0 || out->goodie_count > LEVEL_MAX_GOODIES)
        return "holds a goodie count outside 0 to 29";
    for (int i = 0; i < out->goodie_count; i++) {
        LEVEL_ITEM &g = out->goodies[i];
        g.kind = r.i32();
        g.angle = r.f32();
        g.x = r.f32();
        g.y = r.f32();
        g.z = r.f32();
        if (!r.ok)
            return "is cut short";
        if (!goodie_kind_info(g.kind))
            return "holds a goodie of unknown kind";
        // The goodie's angle goes unchecked because apply_level_data never uses it; an enemy's
        // angle is passed on, so the enemy loop checks it as well.
        if (!sane(g.x) || !sane(g.y) || !sane(g.z))
            return "has a goodie at a broken position";
    }

    out->enemy_count = r.i32();
    if (!r.ok)
        return "is cut short";
    if (out->enemy_count < 0 || out->enemy_count > LEVEL_MAX_ENEMIES)
        return "holds an enemy count outside 0 to 15";
    for (int i = 0; i < out->enemy_count; i++) {
        LEVEL_ITEM &e = out->enemies[i];
        e.kind = r.i32();
        e.angle = r.f32();
        e.x = r.f32();
        e.y = r.f32();
        e.z = r.f32();
        if (!r.ok)
            return "is cut short";
        e.kind = enemy_kind_of(e.kind); // every unknown kind walks as the hopper
        if (!sane(e.angle) || !sane(e.x) || !sane(e.y) || !sane(e.z))
            return "has an enemy at a broken position";
    }

    // Cells run with x outermost and z innermost, five bytes each. The 1000 cells take 5000 of the
    // 5052 base bytes; the other 52 are 24 of light, 4 of skybox, 16 of player start and two
    // counts of 4.
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++) {
                out->cells[x][y][z].texture = r.i32();
                out->cells[x][y][z].solid = r.u8();
            }
    if (!r.ok)
        return "is cut short";
    // The counts fix the exact length: one goodie and no enemies make 5052 + 20 = 5072 bytes, so a
    // file of 5073 is refused.
    if (r.pos != size)
        return "has data after its last block";
    return nullptr;
}

long build_level_stream(unsigned char *data, long size, bool spins)
{
    LUM_WRITER w{data, size, 0};
    for (int i = 0; i < 3; i++)
        w.f32(light0_diffuse[i]);
    for (int i = 0; i < 3; i++)
        w.f32(light1_diffuse[i]);
    w.i32(skybox_index);
    // The start written is the player's present position and heading, not player_start.
    w.f32(player.x);
    w.f32(player.y);
    w.f32(player.z);
    w.f32(player.heading);
    // Each count stands before its items in the stream, so the living are counted first. The
    // writing loops must skip by the same alive test, or the count and the items would disagree.
    int g = 0, e = 0;
    for (const GOODIE &goodie : goodies)
        g += goodie.alive ? 1 : 0;
    for (const ENEMY &enemy : enemies)
        e += enemy.alive ? 1 : 0;
    w.i32(g);
    for (const GOODIE &goodie : goodies) {
        if (!goodie.alive)
            continue;
        w.i32(goodie.kind);
        // The field is written even without spins, since the parser expects an angle in every
        // item.
        w.f32(spins ? goodie.angle : 0.0f);
        w.f32(goodie.x);
        w.f32(goodie.y);
        w.f32(goodie.z);
    }
    w.i32(e);
    for (const ENEMY &enemy : enemies) {
        if (!enemy.alive)
            continue;
        w.i32(enemy.kind);
        w.f32(enemy.heading);
        w.f32(enemy.x);
        w.f32(enemy.y);
        w.f32(enemy.z);
    }
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++) {
                w.i32(tile_name_to_stored(level_map[x][y][z].texture));
                w.u8(level_map[x][y][z].solid);
            }
    return w.pos;
}

void clear_enemy_starts()
{
    for (ENEMY_START &s : enemy_starts)
        s = ENEMY_START{};
}

// Puts back position and heading only; speed, kind and alive stay as they are. Slot i of both
// tables must mean the same enemy, and a slot with no recorded start goes to zero.
void restore_enemy_starts()
{
    for (int i = 0; i < MAX_ENEMIES; i++) {
        enemies[i].x = enemy_starts[i].x;
        enemies[i].y = enemy_starts[i].y;
        enemies[i].z = enemy_starts[i].z;
        enemies[i].heading = enemy_starts[i].heading;
    }
}

void reset_world()
{
    clear_map();
    clear_goodies();
    clear_enemies();
    clear_enemy_starts();
    clear_particles();
    clear_explosions();
    clear_poison();
    hourglass_timer = 0;
}

void apply_level_data(const LEVEL_DATA *level)
{
    // Has to come first: the goodies and enemies added below would otherwise join those of the old
    // level.
    reset_world();

    // The colours reach OpenGL as the next frame is drawn.
    for (int i = 0; i < 3; i++) {
        light0_diffuse[i] = level->light0[i];
        light1_diffuse[i] = level->light1[i];
    }

    skybox_index = level->skybox;
    // The index is not checked here; parse_level_stream has limited it to 0 to 4, and a record
    // filled any other way must keep to that.
    current_skybox = &skyboxes[skybox_index];

    player.x = level->start[0];
    player.y = level->start[1];
    player.z = level->start[2];
    player.heading = level->start[3];

    if (debug_log)
        lum_print("Loading %d goodies...", level->goodie_count);
    for (int i = 0; i < level->goodie_count; i++) {
        const LEVEL_ITEM &g = level->goodies[i];
        add_goodie(g.kind, g.x, g.y, g.z);
    }

    if (debug_log)
        lum_print("Loading %d enemies...", level->enemy_count);
    for (int i = 0; i < level->enemy_count; i++) {
        const LEVEL_ITEM &e = level->enemies[i];
        const ENEMY_KIND_INFO &kind = enemy_kinds[enemy_kind_of(e.kind)];
        // The kind table holds the address of the model pointer, so the model is looked up at this
        // moment, not when the table was set up.
        add_enemy(*kind.model, e.kind, e.x, e.y, e.z, e.angle, kind.max_speed, 0.01f);
        // Relies on add_enemy having put this enemy in slot i, that is, on slots being filled in
        // order from 0 after the reset.
        enemy_starts[i].x = enemies[i].x;
        enemy_starts[i].y = enemies[i].y;
        enemy_starts[i].z = enemies[i].z;
        enemy_starts[i].heading = enemies[i].heading;
    }

    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++)
                set_map_cell(x, y, z, stored_to_tile_name(level->cells[x][y][z].texture),
                             level->cells[x][y][z].solid);
}

// Callers recognise this result by its address, not its text, so a failed open must return this
// very array.
const char LEVEL_UNOPENED[] = "cannot be opened";

const char *read_level_file(const char *path, LEVEL_DATA *out)
{
    char real[LUM_PATH_SIZE];
    // Only a regular file is opened: a pipe or a device would hang the start of the level.
    PACKFILE *f = lum_open_regular_packfile(lum_read_path(path, real, sizeof real), true);
    if (!f)
        return LEVEL_UNOPENED;

    // The whole stream is read and checked before anything uses it. One byte more than the
    // largest level tells a file with trailing data from a full one.
    static unsigned char buffer[LEVEL_MAX_STREAM + 1];
    long size = 0;
    // A read may deliver less than was asked for, so reading goes on until nothing more comes or
    // the buffer is full. The buffer is static, so calls must not overlap.
    for (;;) {
        long n = pack_fread(buffer + size, static_cast<long>(sizeof buffer) - size, f);
        if (n <= 0)
            break;
        size += n;
        if (size >= static_cast<long>(sizeof buffer))
            break;
    }
    // The error state belongs to the open file and has to be taken before it is closed. A read
    // error outranks the parser, which would see only a short stream.
    bool read_error = pack_ferror(f) != 0;
    pack_fclose(f);
    return read_error ? "cannot be read" : parse_level_stream(buffer, size, out);
}

namespace {

// Reads and applies the level; on failure the world is untouched and message holds the
// loader's words, with the function's name before them when fatal asks for it.
bool load_level_into_world(const char *path, char *message, std::size_t size, bool fatal)
{
    const char *name = get_filename(path);
    if (debug_log)
        lum_print("Loading level from \"%s\"", name);

    // Nothing in the world changes until the whole file has been read and checked, so a damaged
    // file never leaves a half-loaded level behind.
    static LEVEL_DATA level;
    const char *problem = read_level_file(path, &level);
    if (problem == LEVEL_UNOPENED) {
        std::snprintf(message, size, "Unable to load level from a file \"%s\"!", name);
        return false;
    }
    if (problem) {
        // For a stream cut short, a fatal load gives "load_level():" on its own line and then the
        // sentence; a checked load gives the sentence alone.
        std::snprintf(message, size, "%sLevel file \"%s\" %s!", fatal ? "load_level():\n" : "",
                      name, problem);
        return false;
    }

    apply_level_data(&level);

    if (debug_log)
        lum_print("Level \"%s\" loaded successfully.", name);
    // Set last, so a refused file leaves the path of the level still in the world.
    lum_copy(current_level_path, path, sizeof current_level_path);
    return true;
}

} // namespace

void load_level(const char *path)
{
    char message[600];
    if (!load_level_into_world(path, message, sizeof message, true))
        lum_critical("%s", message);
}

bool load_level_checked(const char *path, char *message, std::size_t size)
{
    // The words are built in a local buffer, so they reach the log whole even when the caller
    // passes no message or a small one.
    char text[600];
    if (load_level_into_world(path, text, sizeof text, false))
        return true;
    lum_print("%s", text);
    if (message && size > 0)
        lum_copy(message, text, size);
    return false;
}

const char *level_file_problem(const char *path)
{
    // The decoded level is thrown away; only the verdict is returned, and the world tables are not
    // touched.
    static LEVEL_DATA level;
    return read_level_file(path, &level);
}

bool level_file_refused(const char *path, char *message, std::size_t size)
{
    const char *problem = level_file_problem(path);
    if (!problem)
        return false;
    const char *name = get_filename(path);
    char text[600];
    if (problem == LEVEL_UNOPENED)
        std::snprintf(text, sizeof text, "Unable to load level from a file \"%s\"!", name);
    else
        std::snprintf(text, sizeof text, "Level file \"%s\" %s!", name, problem);
    lum_print("%s", text);
    if (message && size > 0)
        lum_copy(message, text, size);
    return true;
}

bool save_level_checked(const char *path, char *message, std::size_t size)
{
    // Large enough for every slot of both tables: 5052 + 20 * (30 + 16) = 5972 bytes.
    static unsigned char buffer[LEVEL_MAX_STREAM];
    long length = build_level_stream(buffer, sizeof buffer);
    return save_level_stream(path, buffer, length, message, size);
}

bool save_level_stream(const char *path, const unsigned char *stream, long length, char *message,
                       std::size_t size)
{
    const char *name = get_filename(path);
    if (debug_log)
        lum_print("Saving level to \"%s\"", name);

    // The safe write keeps the old file whole until the new one is on the disk and checked.
    char real[LUM_PATH_SIZE];
    // This reason stands when the length test fails, because the write that could replace it is
    // then never called.
    char why[128] = "the level does not fit its file";
    // The length test must come before the write: a negative length would turn into a huge size in
    // the cast.
    if (length < 0 || length > LEVEL_MAX_STREAM ||
        !lum_safe_write_packed(lum_write_path(path, real, sizeof real), stream, static_cast<std::size_t>(length), why, sizeof why)) {
        char text[600];
        std::snprintf(text, sizeof text, "Unable to save level to file \"%s\": %s", name, why);
        lum_print("%s", text);
        if (message && size > 0)
            lum_copy(message, text, size);
        return false;
    }

    if (debug_log)
        lum_print("Level \"%s\" saved successfully.", name);
    return true;
}

void save_level(const char *path)
{
    char message[600];
    if (!save_level_checked(path, message, sizeof message))
        lum_critical("%s", message);
}
