// The readable text form of a level: lights, skybox, start, goodies, enemies and ten layers.
#include "tools/levelc/level_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>
#include "lumenta/lum_bytes.h"

#include "world/kinds.h"

namespace {


// The shortest decimal text that reads back as exactly the same float.
std::string number(float v)
{
    // Tries one digit more each time until the text reads back equal. 90 gives "9e+01" at one
    // digit, which the first pass refuses, then "90" at two; 1e10 still has an exponent at nine
    // digits, so the second pass returns "1e+10".
    char text[64];
    // Plain decimals first ("90", not "9e+01"); exponents only for the very large or small.
    for (int pass = 0; pass < 2; pass++)
        for (int precision = 1; precision <= 9; precision++) {
            std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(v));
            if (std::strtof(text, nullptr) == v && (pass == 1 || !std::strchr(text, 'e')))
                return text;
        }
    // Nine digits identify any finite float, so what gets here is NaN, which never compares equal
    // to itself.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

bool read_float(const std::string &token, float *out)
{
    char *end = nullptr;
    float v = std::strtof(token.c_str(), &end);
    // An empty token leaves end on the terminator and would pass the second test, hence the first.
    // strtof also accepts "nan" and "inf", which isfinite turns away. *out is written only on
    // success.
    if (token.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > LEVEL_MAX_COORD)
        return false;
    *out = v;
    return true;
}

// The game ignores a goodie's spin on load, so a file may hold any bits there (NaN, 1e7). Such
// a spin is written as its bits ("bits:7fc00000"), which compile back to the same bytes.
std::string spin_text(float v)
{
    float back = 0.0f;
    std::string plain = number(v);
    // Bits are compared, not values, so the plain form is used only if the parser would accept it
    // and restore it exactly. -0 passes as "-0", while NaN is refused by read_float and falls
    // through to the bits form.
    if (read_float(plain, &back) && lum_float_to_bits(back) == lum_float_to_bits(v))
        return plain;
    char text[32];
    std::snprintf(text, sizeof text, "bits:%08x", static_cast<unsigned>(lum_float_to_bits(v)));
    return text;
}

bool read_spin(const std::string &token, float *out)
{
    if (token.compare(0, 5, "bits:") != 0)
        return read_float(token, out);
    const std::string hex = token.substr(5);
    // The digits are checked first because strtoul would also take a sign, leading blanks or an
    // "0x" prefix.
    if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    *out = lum_bits_to_float(static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)));
    return true;
}

bool read_int(const std::string &token, int *out)
{
    char *end = nullptr;
    long v = std::strtol(token.c_str(), &end, 10);
    // The lower limit is written as a subtraction because 2147483648 does not fit a 32-bit long.
    if (token.empty() || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// The kind whose table row carries the name, or -1.
template <class ROW> int name_index(const std::string &name, const ROW *rows, int count)
{
    for (int i = 0; i < count; i++)
        if (name == rows[i].name)
            return i;
    return -1;
}

std::vector<std::string> split(const std::string &line)
{
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string t;
    while (in >> t)
        tokens.push_back(t);
    return tokens;
}

} // namespace

// Maps tiles 1 to 48 to one character each: 7 gives '7', 12 gives 'c' and 40 gives 'E'. level_text
// checks the range before calling, and char_tile rejects the '?' given for other values.
char tile_char(int tile)
{
    if (tile >= 1 && tile <= 9)
        return static_cast<char>('0' + tile);
    if (tile >= 10 && tile <= 35)
        return static_cast<char>('a' + tile - 10);
    if (tile >= 36 && tile <= 48)
        return static_cast<char>('A' + tile - 36);
    return '?';
}

// Inverse of tile_char: 'c' gives 12 and 'M' gives 48. '0' and 'N' to 'Z' give -1, as does '.',
// which the layer reader handles before calling.
int char_tile(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'M')
        return c - 'A' + 36;
    return -1;
}

// Reads the text line by line, choosing a branch by the first word. On failure it returns false
// with *error set and *out holding whatever was read up to then; on success *error is left alone.
// Light and skybox lines may be left out, but the start line and the ten layers may not.
bool parse_level_text(const std::string &text, LEVEL_DATA *out, std::string *error)
{
    *out = LEVEL_DATA{};
    // Defaults of a fresh world: white and yellowish light, first skybox.
    const float light0[3] = {1.0f, 1.0f, 1.0f}, light1[3] = {1.0f, 1.0f, 0.5f};
    std::memcpy(out->light0, light0, sizeof light0);
    std::memcpy(out->light1, light1, sizeof light1);

    // The text is split up front so that a layer line can reach its ten rows by index.
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // Layer rows must be exactly 10 characters long, so a carriage return left from a
            // Windows line ending would make each of them 11.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }

    // Takes a zero-based index and reports it counted from 1. It returns false so that callers can
    // return its result directly.
    auto fail = [&](size_t index, const std::string &why) {
        *error = "line " + std::to_string(index + 1) + ": " + why;
        return false;
    };

    int next_layer = 0;
    bool seen_start = false;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string line = lines[i];
        size_t hash = line.find('#');
        // Only this copy is cut. Layer rows are read from lines itself, so a '#' or a trailing
        // blank in a row is an error there, not a comment.
        if (hash != std::string::npos)
            line.erase(hash);
        std::vector<std::string> t = split(line);
        if (t.empty())
            continue;
        const std::string &key = t[0];
        if (key == "light0" || key == "light1") {
            float *rgb = key == "light0" ? out->light0 : out->light1;
            if (t.size() != 4 || !read_float(t[1], &rgb[0]) || !read_float(t[2], &rgb[1]) ||
                !read_float(t[3], &rgb[2]))
                return fail(i, key + " needs three numbers: red green blue");
        } else if (key == "skybox") {
            if (t.size() != 2 || !read_int(t[1], &out->skybox) || out->skybox < 0 ||
                out->skybox > 4)
                return fail(i, "skybox needs a number from 0 to 4");
        } else if (key == "start") {
            if (t.size() != 5 || !read_float(t[1], &out->start[0]) ||
                !read_float(t[2], &out->start[1]) || !read_float(t[3], &out->start[2]) ||
                !read_float(t[4], &out->start[3]))
                return fail(i, "start needs x y z heading");
            seen_start = true;
        } else if (key == "goodie") {
            if (out->goodie_count >= LEVEL_MAX_GOODIES)
                return fail(i, "more than 29 goodies");
            // The slot is filled in place but counted only once the whole line has been read.
            // Without a sixth token the angle keeps its value from the reset at the top.
            LEVEL_ITEM &g = out->goodies[out->goodie_count];
            if (t.size() < 5 || t.size() > 6)
                return fail(i, "goodie needs a kind, x y z and an optional spin angle");
            g.kind = name_index(t[1], goodie_kinds, GOODIE_KIND_COUNT);
            if (g.kind < 0)
                return fail(i, "unknown goodie kind \"" + t[1] +
                                   "\" (apple banana donut life longjump hourglass)");
            if (!read_float(t[2], &g.x) || !read_float(t[3], &g.y) || !read_float(t[4], &g.z) ||
                (t.size() == 6 && !read_spin(t[5], &g.angle)))
                return fail(i, "goodie position is not a number");
            out->goodie_count++;
        } else if (key == "enemy") {
            if (out->enemy_count >= LEVEL_MAX_ENEMIES)
                return fail(i, "more than 15 enemies");
            LEVEL_ITEM &e = out->enemies[out->enemy_count];
            if (t.size() != 6)
                return fail(i, "enemy needs a kind, x y z and a heading");
            e.kind = name_index(t[1], enemy_kinds, ENEMY_KIND_COUNT);
            if (e.kind < 0)
                return fail(i, "unknown enemy kind \"" + t[1] + "\" (walker poisoner hopper)");
            if (!read_float(t[2], &e.x) || !read_float(t[3], &e.y) || !read_float(t[4], &e.z) ||
                !read_float(t[5], &e.angle))
                return fail(i, "enemy position or heading is not a number");
            out->enemy_count++;
        } else if (key == "layer") {
            int z = -1;
            if (t.size() != 2 || !read_int(t[1], &z) || z != next_layer)
                return fail(i, "expected \"layer " + std::to_string(next_layer) + "\"");
            for (int row = 0; row < 10; row++) {
                size_t index = i + 1 + row;
                // Rows must follow the layer line directly; a blank line between them fails the
                // length test below.
                if (index >= lines.size())
                    return fail(index, "layer " + std::to_string(z) + " needs 10 rows");
                const std::string &r = lines[index];
                if (r.size() != 10)
                    return fail(index, "a layer row is exactly 10 characters");
                int y = 9 - row; // the top row is the far side, y = 9
                for (int x = 0; x < 10; x++) {
                    MAP_CELL &cell = out->cells[x][y][z];
                    if (r[x] == '.') {
                        cell = MAP_CELL{};
                        continue;
                    }
                    int tile = char_tile(r[x]);
                    if (tile < 0)
                        return fail(index, std::string("'") + r[x] + "' names no tile");
                    cell.texture = tile;
                    cell.solid = 1;
                }
            }
            // Skips the rows just read, and the loop's own i++ steps past the layer line: with the
            // header at index 4, rows are 5 to 14 and reading goes on at 15.
            i += 10;
            next_layer++;
        } else if (key == "cell") {
            int x, y, z, texture, solid;
            // The texture may be any int, since level_text uses these lines for cells whose
            // texture is outside 1 to 48. solid is read as an int and checked so that the cast to
            // a byte below loses nothing.
            if (t.size() != 6 || !read_int(t[1], &x) || !read_int(t[2], &y) ||
                !read_int(t[3], &z) || !read_int(t[4], &texture) || !read_int(t[5], &solid) ||
                x < 0 || x > 9 || y < 0 || y > 9 || z < 0 || z > 9 || solid < 0 || solid > 255)
                return fail(i, "cell needs x y z (0 to 9), a texture and a solid byte (0 to 255)");
            // A layer row sets both texture and solid of its cells, so a cell line placed earlier
            // would be overwritten.
            if (next_layer != 10)
                return fail(i, "cell lines come after the ten layers");
            out->cells[x][y][z].texture = texture;
            out->cells[x][y][z].solid = static_cast<unsigned char>(solid);
        } else {
            return fail(i, "unknown line \"" + key + "\"");
        }
    }
    // Blames the last line. Empty text has no lines, so index 0 is used instead of letting the
    // unsigned size - 1 wrap round.
    if (!seen_start)
        return fail(lines.size() ? lines.size() - 1 : 0, "no start line");
    if (next_layer != 10)
        return fail(lines.size() ? lines.size() - 1 : 0,
                    "expected layers 0 to 9, found " + std::to_string(next_layer));
    return true;
}

// Writes the form parse_level_text reads. Goodie and enemy kinds index the name tables directly,
// so they must be valid rows of those tables.
std::string level_text(const LEVEL_DATA &level)
{
    std::string s;
    s += "light0 " + number(level.light0[0]) + " " + number(level.light0[1]) + " " +
         number(level.light0[2]) + "\n";
    s += "light1 " + number(level.light1[0]) + " " + number(level.light1[1]) + " " +
         number(level.light1[2]) + "\n";
    s += "skybox " + std::to_string(level.skybox) + "\n";
    s += "start " + number(level.start[0]) + " " + number(level.start[1]) + " " +
         number(level.start[2]) + " " + number(level.start[3]) + "\n";
    for (int i = 0; i < level.goodie_count; i++) {
        const LEVEL_ITEM &g = level.goodies[i];
        s += std::string("goodie ") + goodie_kinds[g.kind].name + " " + number(g.x) + " " +
             number(g.y) + " " + number(g.z);
        // A plain zero spin is left out. Negative zero compares equal to 0.0f, so its sign bit is
        // tested separately, or the spin would come back with different bytes.
        if (g.angle != 0.0f || std::signbit(g.angle))
            s += " " + spin_text(g.angle);
        s += "\n";
    }
    for (int i = 0; i < level.enemy_count; i++) {
        const LEVEL_ITEM &e = level.enemies[i];
        s += std::string("enemy ") + enemy_kinds[e.kind].name + " " + number(e.x) + " " +
             number(e.y) + " " + number(e.z) + " " + number(e.angle) + "\n";
    }
    std::string odd;
    for (int z = 0; z < 10; z++) {
        s += "layer " + std::to_string(z) + "\n";
        // Rows go out from y = 9 down, matching the parser's y = 9 - row.
        for (int y = 9; y >= 0; y--) {
            for (int x = 0; x < 10; x++) {
                const MAP_CELL &cell = level.cells[x][y][z];
                // A layer character can only stand for solid 1 with a texture from 1 to 48.
                // Anything else shows as '.', and unless both fields are zero it also gets a cell
                // line: texture 60 with solid 1 at (3, 4, 2) adds "cell 3 4 2 60 1".
                bool block = cell.solid == 1 && cell.texture >= 1 && cell.texture <= 48;
                s += block ? tile_char(cell.texture) : '.';
                if (!block && (cell.solid != 0 || cell.texture != 0))
                    odd += "cell " + std::to_string(x) + " " + std::to_string(y) + " " +
                           std::to_string(z) + " " + std::to_string(cell.texture) + " " +
                           std::to_string(cell.solid) + "\n";
            }
            s += "\n";
        }
    }
    // The cell lines are gathered apart and put last because the parser refuses them before the
    // tenth layer.
    return s + odd;
}
