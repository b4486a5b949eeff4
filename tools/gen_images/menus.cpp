// Menu pictures: the 256 x 64 buttons, the mouse pointer, the list scroll button, the check box
// and the free-play label.
#include "tools/gen_images/draw.h"

#include <cmath>

namespace {

const std::string bold() { return font_path("DejaVuSans-Bold.ttf"); }

TextStyle label_style() {
    TextStyle st;
    st.top = {1, 1, 1, 1};
    st.bottom = rgb(190, 235, 255);
    st.outline = rgb(0, 20, 30, 0.9f);
    st.outline_w = 2.2f;
    st.shadow = {0, 0, 0, 0.7f};
    st.shadow_blur = 2.5f;
    st.shadow_dx = 1;
    st.shadow_dy = 2;
    return st;
}

// The glass of a button, in pixels of its picture: a rounded body centred in the picture with a
// rim of the lightened accent and a soft drop shadow, shaded down its rows, and a highlight
// over its upper half.
struct Glass {
    float half_w, half_h, corner; // the body
    float rim, shadow_blur;
    int shadow_dy;
    float shade_top, shade_bottom; // rows the body's shading runs between
    float gloss_y, gloss_half_w, gloss_half_h, gloss_corner;
    float gloss_top, gloss_bottom;
};

void paint_glass(Image &img, const Glass &g, Col accent) {
    const float cx = 0.5f * img.w, cy = 0.5f * img.h;
    auto body = [&](float x, float y) { return sd_round_rect(x, y, cx, cy, g.half_w, g.half_h, g.corner); };
    Mask outer = shape_mask(img.w, img.h, [&](float x, float y) { return body(x, y) - g.rim; });
    Mask inner = shape_mask(img.w, img.h, [&](float x, float y) { return body(x, y) + g.rim; });
    paint_mask(img, blur(outer, g.shadow_blur), {0, 0, 0, 0.45f}, 0, g.shadow_dy);
    paint_mask(img, outer, mix(accent, {1, 1, 1, 1}, 0.45f));
    paint_gradient(img, inner, 0, 0, mix(accent, rgb(10, 20, 30), 0.35f), mix(accent, rgb(0, 0, 10), 0.75f),
                   g.shade_top, g.shade_bottom);
    Mask gloss = shape_mask(img.w, img.h, [&](float x, float y) {
        return sd_round_rect(x, y, cx, g.gloss_y, g.gloss_half_w, g.gloss_half_h, g.gloss_corner);
    });
    paint_gradient(img, gloss, 0, 0, {1, 1, 1, 0.30f}, {1, 1, 1, 0.04f}, g.gloss_top, g.gloss_bottom);
}

// The game clamps these textures: their outermost pixels stay clear.
void clear_border(Image &img) {
    for (int x = 0; x < img.w; x++) img.at(x, 0).a = img.at(x, img.h - 1).a = 0;
    for (int y = 0; y < img.h; y++) img.at(0, y).a = img.at(img.w - 1, y).a = 0;
}

// A rounded glassy button with an accent colour, and its label.
void button(const std::string &path, const std::string &text, Col accent) {
    Image img(256, 64);
    paint_glass(img, {122, 27, 14, 1.5f, 2.5f, 2, 6, 58, 19, 114, 11, 10, 8, 30}, accent);
    TextStyle st = label_style();
    draw_text(img, bold(), 27, text, 128, 33, st, 214, 1.5f);
    clear_border(img);
    write_tga(path, img);
}

// The small corner buttons of the main menu, 128 x 32: the same glass with a sign before the
// label, a cog (options) or a medal on its ribbon (records).
enum SMALL_SIGN { SIGN_COG, SIGN_MEDAL };

void small_button(const std::string &path, const std::string &text, Col accent, SMALL_SIGN sign) {
    Image img(128, 32);
    paint_glass(img, {61, 13, 8, 1.0f, 1.5f, 1, 3, 29, 10, 56, 5, 5, 4, 15}, accent);
    if (sign == SIGN_COG) {
        // A ring with eight teeth.
        auto cog = [](float x, float y) {
            float dx = x - 18, dy = y - 16, r = std::hypot(dx, dy);
            float a = std::atan2(dy, dx);
            float tooth = std::cos(a * 8) > 0.3f ? 1.8f : 0.0f;
            return std::max(r - (6.0f + tooth), 2.6f - r);
        };
        Mask c = shape_mask(128, 32, cog);
        paint_mask(img, dilate(c, 1.2f), rgb(0, 20, 30, 0.9f));
        paint_gradient(img, c, 0, 0, {1, 1, 1, 1}, rgb(190, 235, 255), 8, 24);
    } else {
        // A gold disc hanging from a two-strap ribbon.
        auto ribbon = [](float x, float y) {
            float band = std::min(std::fabs(x - 15 + (y - 5) * 0.35f), std::fabs(x - 21 - (y - 5) * 0.35f)) - 1.6f;
            return std::max(band, std::max(4.0f - y, y - 14.0f));
        };
        auto disc = [](float x, float y) { return std::hypot(x - 18, y - 19) - 6.5f; };
        Mask r = shape_mask(128, 32, ribbon), d = shape_mask(128, 32, disc);
        paint_mask(img, dilate(r, 1.0f), rgb(0, 20, 30, 0.9f));
        paint_gradient(img, r, 0, 0, rgb(230, 60, 60), rgb(150, 20, 30), 4, 14);
        paint_mask(img, dilate(d, 1.2f), rgb(40, 20, 0, 0.9f));
        paint_gradient(img, d, 0, 0, rgb(255, 235, 120), rgb(200, 130, 20), 12, 26);
    }
    TextStyle st = label_style();
    st.outline_w = 1.6f;
    st.shadow_blur = 1.5f;
    st.shadow_dy = 1;
    draw_text(img, bold(), 14, text, 74, 17, st, 90, 1.0f);
    clear_border(img);
    write_tga(path, img);
}

} // namespace

void gen_menus(const std::string &dir) {
    std::string m = dir + "/graphics/menus/";
    const Col green = rgb(40, 170, 90), teal = rgb(20, 150, 170), violet = rgb(130, 80, 200), red = rgb(200, 50, 50),
              orange = rgb(220, 120, 30), blue = rgb(40, 100, 210);
    button(m + "start_game.tga", "START GAME", green);
    button(m + "single_level.tga", "SINGLE LEVEL", teal);
    button(m + "create_levels.tga", "CREATE LEVELS", violet);
    button(m + "exit_game.tga", "EXIT GAME", red);
    button(m + "episode_1.tga", "EPISODE 1", orange);
    button(m + "episode_2.tga", "EPISODE 2", orange);
    button(m + "external_episodes.tga", "OTHER EPISODES", teal);
    button(m + "ok.tga", "OK", green);
    button(m + "cancel.tga", "CANCEL", red);
    button(m + "new_level.tga", "NEW LEVEL", blue);
    button(m + "save_level.tga", "SAVE LEVEL", blue);
    button(m + "load_level.tga", "LOAD LEVEL", blue);
    button(m + "back.tga", "BACK", teal);
    button(m + "exit_editor.tga", "EXIT EDITOR", red);
    small_button(m + "options.tga", "OPTIONS", blue, SIGN_COG);
    small_button(m + "records.tga", "RECORDS", orange, SIGN_MEDAL);

    // Mouse pointer: an arrow with its tip at the top-left corner (the hot spot).
    {
        Image img(64, 64);
        const std::vector<std::pair<float, float>> pts = {{3, 3}, {3, 44}, {13, 35}, {21, 52}, {29, 48}, {21, 32}, {35, 31}};
        auto arrow = [&](float x, float y) { return sd_polygon(x, y, pts); };
        Mask body = shape_mask(64, 64, [&](float x, float y) { return arrow(x, y) + 0.6f; });
        Mask outline = shape_mask(64, 64, [&](float x, float y) { return arrow(x, y) - 1.4f; });
        paint_mask(img, blur(outline, 2.5f), {0, 0, 0, 0.5f}, 3, 4);
        paint_mask(img, outline, rgb(0, 30, 40));
        paint_gradient(img, body, 0, 0, {1, 1, 1, 1}, rgb(120, 220, 255), 3, 50);
        clear_border(img);
        write_tga(m + "cursor.tga", img);
    }
    // Scroll button: a round-cornered key with an up arrow (drawn upside down for "down"), lit
    // evenly so that the flipped copy looks the same.
    {
        Image img(64, 64);
        Mask outer = shape_mask(64, 64, [](float x, float y) { return sd_round_rect(x, y, 32, 32, 29, 29, 12); });
        Mask inner = shape_mask(64, 64, [](float x, float y) { return sd_round_rect(x, y, 32, 32, 26, 26, 10); });
        paint_mask(img, outer, rgb(150, 240, 255));
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                float r = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 36;
                Col c = mix(rgb(20, 130, 150), rgb(0, 50, 70), clamp01(r));
                c.a = inner.at(x, y) * 0.95f;
                blend_over(img.at(x, y), c);
            }
        Mask tri = shape_mask(64, 64, [](float x, float y) { return sd_triangle(x, y, 32, 15, 50, 43, 14, 43) - 1; });
        paint_mask(img, dilate(tri, 2), rgb(0, 30, 40));
        paint_mask(img, tri, {1, 1, 1, 1});
        write_tga(m + "scroller.tga", img);
    }
    // Check box, empty and ticked.
    for (int on = 0; on < 2; on++) {
        Image img(64, 64);
        Mask outer = shape_mask(64, 64, [](float x, float y) { return sd_round_rect(x, y, 32, 32, 28, 28, 9); });
        Mask inner = shape_mask(64, 64, [](float x, float y) { return sd_round_rect(x, y, 32, 32, 24, 24, 6); });
        paint_mask(img, outer, rgb(150, 240, 255));
        paint_gradient(img, inner, 0, 0, rgb(0, 60, 80, 0.9f), rgb(0, 30, 45, 0.9f), 8, 56);
        if (on) {
            auto tick = [](float x, float y) {
                return std::min(sd_segment(x, y, 17, 33, 28, 45, 5), sd_segment(x, y, 28, 45, 49, 17, 5));
            };
            Mask t = shape_mask(64, 64, tick);
            paint_mask(img, blur(dilate(t, 2), 2.5f), rgb(120, 255, 120, 0.6f));
            paint_mask(img, dilate(t, 1.5f), rgb(0, 60, 0));
            paint_gradient(img, t, 0, 0, rgb(200, 255, 170), rgb(40, 200, 60), 15, 50);
        }
        write_tga(m + (on ? "checkbox_on.tga" : "checkbox_off.tga"), img);
    }
    // Free-play label, shown beside the check box (the box covers rows 32 to 96 of 128).
    {
        Image img(256, 128);
        TextStyle st = label_style();
        st.outline_w = 3.5f;
        st.shadow_blur = 4;
        st.shadow_dx = 2;
        st.shadow_dy = 3;
        float size = fit_size(bold(), 56, "FREE PLAY", 236, 2);
        Label l = render_label(bold(), size, "FREE PLAY", 2);
        float w = label_width(bold(), size, "FREE PLAY", 2);
        draw_label(img, l, 10 + w / 2, 64, st);
        write_tga(m + "free_play.tga", img);
    }
}
