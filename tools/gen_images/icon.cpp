// The game's icon: the creature seen from the front, as PNG files of the icon theme's sizes and
// as the XPM source the game hands to the window manager.
#include "tools/gen_images/draw.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "tools/common/png.h"

namespace {

bool in_ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1;
}

// The creature on a 256 x 256 canvas: straight-alpha colour at one point.
Col creature_at(float x, float y) {
    const Col outline = rgb(90, 30, 8);
    const Col limb = {0.85f, 0.32f, 0.06f, 1};
    Col out{0, 0, 0, 0};
    if (in_ellipse(x, y, 128, 238, 84, 12)) blend_over(out, {0, 0, 0, 0.3f});
    // Feet and stubby arms, each with a dark rim that keeps the shape at 32 pixels.
    const float limbs[4][4] = {{88, 222, 34, 18}, {168, 222, 34, 18}, {30, 146, 18, 30}, {226, 146, 18, 30}};
    for (const auto &l : limbs) {
        if (in_ellipse(x, y, l[0], l[1], l[2] + 5, l[3] + 5)) blend_over(out, outline);
        if (in_ellipse(x, y, l[0], l[1], l[2], l[3]))
            blend_over(out, scale(limb, 0.8f + 0.3f * clamp01((l[1] - y) / l[3] + 0.5f)));
    }
    // Antenna and its glowing bulb, behind the body's top.
    if (sd_segment(x, y, 130, 60, 150, 20, 6) <= 0) blend_over(out, outline);
    if (sd_segment(x, y, 130, 60, 150, 20, 3.5f) <= 0) blend_over(out, rgb(230, 115, 25));
    if (sd_circle(x, y, 152, 18, 17) <= 0) blend_over(out, outline);
    if (sd_circle(x, y, 152, 18, 13) <= 0) {
        float k = clamp01(1 - std::hypot(x - 147, y - 13) / 14);
        blend_over(out, mix(rgb(255, 220, 60), rgb(255, 255, 210), k));
    }
    // The round body, lit from the upper left, with its cream belly.
    float bx = (x - 128) / 100, by = (y - 140) / 92;
    float d = bx * bx + by * by;
    if (std::sqrt(d) <= 1 + 5.0f / 95) blend_over(out, outline);
    if (d <= 1) {
        float nz = std::sqrt(1 - d);
        float light = clamp01(0.55f + 0.5f * (-0.45f * bx - 0.55f * by + 0.7f * nz));
        Col skin = mix(rgb(235, 110, 20), rgb(255, 175, 60), light);
        if (in_ellipse(x, y, 128, 182, 58, 44))
            skin = mix(skin, rgb(255, 232, 160), 0.85f);
        for (float cx : {64.0f, 192.0f})
            if (in_ellipse(x, y, cx, 152, 15, 10)) skin = mix(skin, rgb(255, 115, 115), 0.8f);
        blend_over(out, skin);
        // A small smile under the eyes.
        float sx = (x - 128) / 22;
        if (std::fabs(sx) < 1 && std::fabs(y - (150 + 9 * (1 - sx * sx))) < 3.5f) blend_over(out, rgb(90, 25, 12));
    }
    // Two big eyes looking up at the player, each with a glint.
    for (float ex : {94.0f, 162.0f}) {
        if (sd_circle(x, y, ex, 104, 33) <= 0) blend_over(out, outline);
        if (sd_circle(x, y, ex, 104, 29) <= 0) blend_over(out, rgb(250, 250, 250));
        if (sd_circle(x, y, ex + 4, 100, 15) <= 0) blend_over(out, rgb(12, 12, 28));
        if (sd_circle(x, y, ex - 2, 94, 5) <= 0) blend_over(out, rgb(255, 255, 255));
    }
    return out;
}

// The creature at size x size pixels, four by four samples a pixel.
Image creature_icon(int size) {
    Image img(size, size);
    const int n = 4;
    for (int py = 0; py < size; py++)
        for (int px = 0; px < size; px++) {
            Col sum{0, 0, 0, 0};
            for (int j = 0; j < n; j++)
                for (int i = 0; i < n; i++) {
                    Col c = creature_at((px + (i + 0.5f) / n) * 256 / size, (py + (j + 0.5f) / n) * 256 / size);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            float a = sum.a / (n * n);
            img.at(px, py) = a > 0 ? Col{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, a} : Col{0, 0, 0, 0};
        }
    return img;
}

} // namespace

// The sizes of the icon theme's files, which the window icon carries as well.
const int icon_sizes[] = {32, 48, 64, 128, 256};

void gen_icons(const std::string &dir) {
    for (int size : icon_sizes) {
        std::string sub = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(sub);
        if (!write_png(sub + "/vorlan.png", to_bytes(creature_icon(size)), true))
            throw std::runtime_error("cannot write " + sub + "/vorlan.png");
    }
}

void write_icon_xpm(const std::string &path) {
    const int size = 48;
    ByteImage img = to_bytes(creature_icon(size));
    // Colours kept to four bits a channel; two characters a pixel name them, ".." is clear.
    const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
    std::map<int, std::string> names;
    std::vector<std::string> rows(size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const Rgba8 &p = img.at(x, y);
            if (p.a < 128) {
                rows[y] += "..";
                continue;
            }
            int key = ((p.r >> 4) << 8) | ((p.g >> 4) << 4) | (p.b >> 4);
            auto it = names.find(key);
            if (it == names.end()) {
                int n = int(names.size());
                it = names.emplace(key, std::string{digits[n / 64], digits[n % 64]}).first;
            }
            rows[y] += it->second;
        }
    std::string text = "// The window icon, written by gen_images --icon-xpm.\nconst char *vorlan_icon_xpm[] = {\n";
    text += "\"" + std::to_string(size) + " " + std::to_string(size) + " " + std::to_string(names.size() + 1) + " 2\",\n";
    text += "\".. c None\",\n";
    for (const auto &[key, name] : names) {
        char line[32];
        std::snprintf(line, sizeof line, "\"%s c #%02X%02X%02X\",\n", name.c_str(), ((key >> 8) & 15) * 17,
                      ((key >> 4) & 15) * 17, (key & 15) * 17);
        text += line;
    }
    for (const std::string &row : rows) text += "\"" + row + "\",\n";
    text += "};\n";
    // _NET_WM_ICON: for each size its width, its height and its pixels as 0xAARRGGBB, row by
    // row, not premultiplied; Xlib takes 32-bit properties as longs.
    text += "// The window manager's icon (_NET_WM_ICON) in every size the icon theme has.\n";
    text += "extern const unsigned long vorlan_icon_argb[] = {\n";
    std::size_t longs = 0;
    for (int s : icon_sizes) {
        ByteImage px = to_bytes(creature_icon(s));
        text += std::to_string(s) + "ul, " + std::to_string(s) + "ul,\n";
        longs += 2;
        for (int y = 0; y < s; y++) {
            for (int x = 0; x < s; x++) {
                const Rgba8 &p = px.at(x, y);
                char v[16];
                std::snprintf(v, sizeof v, "0x%02X%02X%02X%02Xul,", p.a, p.r, p.g, p.b);
                text += v;
                longs++;
            }
            text += "\n";
        }
    }
    text += "};\nextern const int vorlan_icon_argb_longs = " + std::to_string(longs) + ";\n";
    if (!write_file(path, std::vector<uint8_t>(text.begin(), text.end())))
        throw std::runtime_error("cannot write " + path);
}
