// Checks the written pictures: presence, format, power-of-two sizes, dark rims of additive
// sprites, clear rims of alpha sprites, skybox descriptions and seamless skybox edges.
#include "tools/gen_images/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "world/asset_manifest.h"

namespace {

bool pow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

enum Rim { ANY, BLACK, CLEAR };

struct Expect {
    std::string path;
    bool tga;
    int w, h; // 0 = any power of two
    Rim rim;
};

// What the list of start-up files does not say about a picture: its size (0 = any power of two)
// and what its outermost pixels must be. A picture the game loads but this table lacks is
// checked for presence, format and a power-of-two size only.
struct Looks {
    int w = 0, h = 0;
    Rim rim = ANY;
};

std::map<std::string, Looks> looks() {
    std::map<std::string, Looks> l;
    l["fonts/console_font.bmp"] = {256, 256, ANY};
    l["fonts/normal_font.bmp"] = {256, 256, ANY};
    for (int i = 1; i <= 48; i++) l["graphics/tiles/tile" + std::to_string(i) + ".bmp"] = {128, 128, ANY};
    // Additive sprites: black shows as nothing.
    for (const char *n : {"longjump_flare", "particle", "longjump_particle", "goodies_flare", "explosion",
                          "explosion_shockwave", "explosion_parts"})
        l[std::string("graphics/") + n + ".bmp"] = {0, 0, BLACK};
    for (const char *n : {"shadow", "poison", "poison_gas"}) l[std::string("graphics/") + n + ".tga"] = {0, 0, CLEAR};
    for (const char *n : {"start_game", "exit_game", "new_level", "save_level", "load_level", "exit_editor", "back",
                          "ok", "cancel", "single_level", "create_levels", "episode_1", "episode_2",
                          "external_episodes"})
        l[std::string("graphics/menus/") + n + ".tga"] = {256, 64, CLEAR};
    l["graphics/menus/options.tga"] = {128, 32, CLEAR};
    l["graphics/menus/records.tga"] = {128, 32, CLEAR};
    for (const char *n : {"cursor", "scroller", "checkbox_on", "checkbox_off", "free_play"})
        l[std::string("graphics/menus/") + n + ".tga"] = {0, 0, CLEAR};
    return l;
}

bool ends_with(const std::string &s, const char *tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

int check_file(const std::string &dir, const Expect &x) {
    Image img;
    int bits = 0;
    std::string p = dir + "/" + x.path;
    bool ok = x.tga ? read_tga(p, img, &bits) : read_bmp(p, img);
    if (!ok) {
        std::printf("%s: missing or not a valid %s\n", x.path.c_str(), x.tga ? "uncompressed 24/32-bit TGA" : "24-bit BMP");
        return 1;
    }
    int problems = 0;
    if (x.tga && bits != 32) {
        std::printf("%s: %d bits, pictures with alpha need 32\n", x.path.c_str(), bits);
        problems++;
    }
    if (!pow2(img.w) || !pow2(img.h) || (x.w && (img.w != x.w || img.h != x.h))) {
        std::printf("%s: size %dx%d\n", x.path.c_str(), img.w, img.h);
        problems++;
    }
    // The game clamps textures, so a sprite's outermost pixels show wherever it is drawn.
    float worst = 0;
    for (int i = 0; i < img.w; i++)
        for (int y : {0, img.h - 1}) {
            const Col &c = img.at(i, y);
            worst = std::max(worst, x.rim == BLACK ? std::max({c.r, c.g, c.b}) : x.rim == CLEAR ? c.a : 0.0f);
        }
    for (int i = 0; i < img.h; i++)
        for (int xx : {0, img.w - 1}) {
            const Col &c = img.at(xx, i);
            worst = std::max(worst, x.rim == BLACK ? std::max({c.r, c.g, c.b}) : x.rim == CLEAR ? c.a : 0.0f);
        }
    if (worst > 4 / 255.0f) {
        std::printf("%s: rim not %s (%.0f)\n", x.path.c_str(), x.rim == BLACK ? "black" : "transparent", worst * 255);
        problems++;
    }
    return problems;
}

// Reads "key = value" lines of section [skybox].
std::map<std::string, std::string> read_skybox_ini(const std::string &path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        auto trim = [](std::string s) {
            size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        size_t eq = line.find('=');
        if (section == "[skybox]" && eq != std::string::npos) keys[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return keys;
}

std::string skybox_ini(int sky) { return "skyboxes/skybox" + std::to_string(sky) + ".ini"; }

bool load_faces(const std::string &dir, const std::string &ini, Image faces[6]) {
    auto keys = read_skybox_ini(dir + "/" + ini);
    for (int f = 0; f < 6; f++) {
        auto it = keys.find(sky_faces[f].key);
        if (it == keys.end() || !read_bmp(dir + "/" + it->second, faces[f])) return false;
    }
    return true;
}

Col face_pixel(const Image &img, float s, float t) {
    return img.sample(s * (img.w - 1) + 0.5f, (1 - t) * (img.h - 1) + 0.5f);
}

} // namespace

int skybox_seam_error(const std::string &dir, const std::string &ini, std::string *where) {
    Image faces[6];
    if (!load_faces(dir, ini, faces)) return 255;
    int worst = 0;
    for (int a = 0; a < 6; a++)
        for (int b = a + 1; b < 6; b++) {
            // Shared corners of the two quads, if any: two of them make a shared edge.
            std::vector<int> shared;
            for (int i = 0; i < 4; i++)
                for (int j = 0; j < 4; j++)
                    if (std::equal(sky_faces[a].v[i], sky_faces[a].v[i] + 3, sky_faces[b].v[j])) shared.push_back(i);
            if (shared.size() != 2) continue;
            const float *p0 = sky_faces[a].v[shared[0]], *p1 = sky_faces[a].v[shared[1]];
            for (int k = 0; k <= 64; k++) {
                float q = k / 64.0f, p[3];
                for (int i = 0; i < 3; i++) p[i] = p0[i] + (p1[i] - p0[i]) * q;
                float sa, ta, sb, tb;
                if (!sky_face_coords(a, p, sa, ta) || !sky_face_coords(b, p, sb, tb)) return 255;
                Col ca = face_pixel(faces[a], sa, ta), cb = face_pixel(faces[b], sb, tb);
                int d = int(std::lround(255 * std::max({std::fabs(ca.r - cb.r), std::fabs(ca.g - cb.g), std::fabs(ca.b - cb.b)})));
                if (d > worst) {
                    worst = d;
                    if (where) {
                        char buf[160];
                        std::snprintf(buf, sizeof buf, " (at %.0f,%.0f on the first, %.0f,%.0f on the second)",
                                      sa * (faces[a].w - 1), (1 - ta) * (faces[a].h - 1), sb * (faces[b].w - 1),
                                      (1 - tb) * (faces[b].h - 1));
                        *where = std::string(sky_faces[a].key) + "/" + sky_faces[b].key + buf;
                    }
                }
            }
        }
    return worst;
}

Image skybox_panorama(const std::string &dir, int sky, int w, int h) {
    Image faces[6], out(w, h, {0, 0, 0, 1});
    if (!load_faces(dir, skybox_ini(sky), faces)) return out;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Heading 0 (towards world -y) in the middle, up at the top.
            float az = (x + 0.5f) / w * 6.2831853f - 3.14159265f, el = 1.5707963f - (y + 0.5f) / h * 3.14159265f;
            float wx = std::cos(el) * std::sin(az), wy = -std::cos(el) * std::cos(az), wz = std::sin(el);
            // Back into the cube's own frame (undo the 90 degree turn about x).
            float c[3] = {wx, wz, -wy};
            float m = std::max({std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])});
            float p[3] = {c[0] / m * 100, c[1] / m * 100, c[2] / m * 100};
            for (int f = 0; f < 6; f++) {
                float s, t;
                if (sky_face_coords(f, p, s, t)) {
                    out.at(x, y) = face_pixel(faces[f], std::clamp(s, 0.0f, 1.0f), std::clamp(t, 0.0f, 1.0f));
                    break;
                }
            }
        }
    return out;
}

// Glyph sheets: 16 x 16 cells whose outermost rows and columns stay black, since scaled text
// samples a little beyond its cell; the glyphs of both sets must be there.
int check_font(const std::string &dir, const char *file) {
    Image img;
    if (!read_bmp(dir + "/" + file, img) || img.w != 256 || img.h != 256) return 0; // reported above
    int problems = 0;
    for (int i = 0; i < 256; i++) {
        int cx = (i % 16) * 16, cy = (i / 16) * 16;
        float rim = 0, ink = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                float v = img.at(cx + x, cy + y).r;
                if (x == 0 || y == 0 || x == 15 || y == 15) rim = std::max(rim, v);
                ink += v;
            }
        int code = 32 + i % 128;
        if (rim > 4 / 255.0f) {
            std::printf("%s: glyph cell %d touches its rim\n", file, i);
            problems++;
        }
        if (code > 32 && code < 127 && ink < 1) {
            std::printf("%s: glyph cell %d (character %d of set %d) is empty\n", file, i, code, i / 128);
            problems++;
        }
    }
    return problems;
}

// A skybox description names its six faces; each must be a 256 x 256 BMP, and neighbouring
// faces must agree along the edge they share.
static int check_skybox(const std::string &dir, const std::string &ini) {
    int problems = 0;
    auto keys = read_skybox_ini(dir + "/" + ini);
    for (const SkyFace &f : sky_faces) {
        auto it = keys.find(f.key);
        if (it == keys.end()) {
            std::printf("%s: no key %s\n", ini.c_str(), f.key);
            problems++;
        } else {
            problems += check_file(dir, {it->second, false, 256, 256, ANY});
        }
    }
    std::string where;
    int seam = skybox_seam_error(dir, ini, &where);
    if (seam > 24) {
        std::printf("%s: faces %s differ by %d along their shared edge\n", ini.c_str(), where.c_str(), seam);
        problems++;
    }
    return problems;
}

int check_images(const std::string &dir) {
    int problems = 0;
    std::map<std::string, Looks> table = looks();
    std::set<std::string> listed;
    for (int i = 0; i < asset_file_count; i++) {
        const ASSET_FILE &a = asset_files[i];
        if (a.type == ASSET_BMP || a.type == ASSET_TGA) {
            auto it = table.find(a.file);
            Looks l = it == table.end() ? Looks{} : it->second;
            problems += check_file(dir, {a.file, a.type == ASSET_TGA, l.w, l.h, l.rim});
            listed.insert(a.file);
        } else if (a.type == ASSET_SKYBOX) {
            problems += check_skybox(dir, a.file);
        }
    }
    // Pictures that are made but not loaded at start-up keep their checks all the same.
    for (const auto &[file, l] : table)
        if (!listed.count(file)) problems += check_file(dir, {file, ends_with(file, ".tga"), l.w, l.h, l.rim});
    problems += check_font(dir, "fonts/console_font.bmp") + check_font(dir, "fonts/normal_font.bmp");
    return problems;
}
