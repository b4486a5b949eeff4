// Effect sprites (glows drawn additively, black = invisible), shadow, poison, the editor's cursor
// face, the HUD icons and the three state banners.
#include "tools/gen_images/draw.h"

#include <algorithm>
#include <cmath>

namespace {

const float PI = 3.14159265f;

// Fills an image from a function of the offset from the centre in units of the half-size.
template <class F> Image radial(int n, F f) {
    Image img(n, n, {0, 0, 0, 1});
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            Col c = f(dx, dy, r, std::atan2(dy, dx));
            // Everything fades to nothing before the rim: the textures are clamped.
            float fade = smooth(1.0f, 0.9f, r);
            c.a = clamp01(c.a) * fade;
            c.r = clamp01(c.r);
            c.g = clamp01(c.g);
            c.b = clamp01(c.b);
            img.at(x, y) = c;
        }
    return img;
}

// Additive sprites are stored with the glow already multiplied in (black = nothing).
Image premul(Image img) {
    for (auto &p : img.px) {
        p.r *= p.a;
        p.g *= p.a;
        p.b *= p.a;
        p.a = 1;
    }
    return img;
}

Col white(float k) { return {1, 1, 1, clamp01(k)}; }

// The heart of the life icon, filling a 32 x 32 screen area drawn eight times as large.
Image hud_heart() {
    const float k = 8;                              // canvas pixels per screen pixel
    const float s = 3.2f;                           // the heart's own details, scaled with it
    const float cx = 16.0f * k, cy = 16.8f * k;     // heart centre on the 32 x 32 area
    const float hw = 13.2f * k, hh = 14.6f * k;     // half width and height of the body
    Image img(int(32 * k), int(32 * k));
    auto heart = [&](float x, float y) {
        float u = (x - cx) / hw, v = (y - cy) / hh; // -1..1 across the body
        float lobes = std::min(std::hypot(u + 0.5f, v + 0.42f), std::hypot(u - 0.5f, v + 0.42f)) - 0.52f;
        // The point: the distance to a downward wedge whose sides touch the lobes.
        float wedge = std::max(std::fabs(u) * 0.83f + v * 0.55f - 0.46f, -v - 0.45f);
        return std::min(lobes, wedge) * hw;
    };
    Mask body = shape_mask(img.w, img.h, heart);
    Mask outline = dilate(body, 0.9f * k);
    paint_mask(img, blur(outline, 0.6f * k), {0, 0, 0, 0.45f}, int(0.4f * k), int(0.6f * k));
    paint_mask(img, outline, rgb(70, 0, 20));
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            float m = body.at(x, y);
            if (m <= 0) continue;
            float light = clamp01(1.15f - std::hypot((x - cx + 1.2f * s * k) / hw, (y - cy + 1.5f * s * k) / hh) * 0.9f);
            Col c = ramp({rgb(130, 0, 30), rgb(235, 30, 70), rgb(255, 140, 160)}, light);
            c.a = m;
            blend_over(img.at(x, y), c);
            Col hl{1, 1, 1, m * 0.9f * smooth(1.1f * s * k, 0.4f * s * k, std::hypot(x - (cx - 1.6f * s * k), y - (cy - 2.2f * s * k)))};
            blend_over(img.at(x, y), hl);
        }
    return img;
}

// A wooden-framed hourglass with sand running down, on a 16 x 32 screen area drawn eight times
// as large.
Image hud_hourglass() {
    const float k = 8;
    Image img(int(16 * k), int(32 * k));
    float cx = 8 * k;
    // The glass: two bulbs meeting at a narrow waist.
    auto glass = [&](float x, float y) {
        float t = (y - 16 * k) / (11.5f * k); // -1 top .. 1 bottom
        float half = (1.2f + 5.0f * std::pow(std::fabs(t), 0.8f)) * k;
        float side = std::fabs(x - cx) - half;
        return std::max(side, std::fabs(y - 16 * k) - 11.5f * k);
    };
    Mask body = shape_mask(img.w, img.h, glass);
    paint_mask(img, dilate(body, 1.0f * k), rgb(20, 30, 60));
    paint_mask(img, body, rgb(190, 230, 255, 0.55f));
    // Sand: a heap in the lower bulb, a little left in the upper one, and the running thread.
    Mask sand = shape_mask(img.w, img.h, [&](float x, float y) {
        float lower = std::max(glass(x, y), (22.5f * k + std::fabs(x - cx) * 0.5f) - y);
        float upper = std::max(glass(x, y), std::max(y - 13.5f * k, 9.0f * k - y));
        float thread = std::max(std::fabs(x - cx) - 0.45f * k, std::fabs(y - 18 * k) - 5 * k);
        return std::min(std::min(lower, upper), thread);
    });
    paint_gradient(img, sand, 0, 0, rgb(255, 225, 120), rgb(220, 150, 40), 9 * k, 28 * k);
    // A highlight down the left of each bulb.
    Mask shine = shape_mask(img.w, img.h, [&](float x, float y) {
        return std::min(sd_segment(x, y, cx - 3.6f * k, 6.5f * k, cx - 2.2f * k, 11 * k, 0.5f * k),
                        sd_segment(x, y, cx - 2.2f * k, 21 * k, cx - 3.6f * k, 25.5f * k, 0.5f * k));
    });
    paint_mask(img, shine, {1, 1, 1, 0.7f});
    // Frame: a plate above and below, joined by two posts.
    Mask frame = shape_mask(img.w, img.h, [&](float x, float y) {
        float top = sd_round_rect(x, y, cx, 3.2f * k, 7.2f * k, 1.6f * k, 0.8f * k);
        float bottom = sd_round_rect(x, y, cx, 28.8f * k, 7.2f * k, 1.6f * k, 0.8f * k);
        float posts = std::min(sd_segment(x, y, cx - 6 * k, 3 * k, cx - 6 * k, 29 * k, 0.6f * k),
                               sd_segment(x, y, cx + 6 * k, 3 * k, cx + 6 * k, 29 * k, 0.6f * k));
        return std::min(std::min(top, bottom), posts);
    });
    paint_mask(img, dilate(frame, 0.7f * k), rgb(40, 15, 0));
    paint_gradient(img, frame, 0, 0, rgb(230, 160, 80), rgb(130, 70, 20), 1 * k, 31 * k);
    return img;
}

} // namespace

void gen_effects(const std::string &dir) {
    std::string g = dir + "/graphics/";
    // Long-jump flare: hot core, eight rays and a wide halo (tinted blue by the game).
    write_bmp(g + "longjump_flare.bmp", premul(radial(128, [](float, float, float r, float a) {
                  float rays = std::pow(std::fabs(std::cos(a * 4)), 40.0f) * std::exp(-r * 2.5f);
                  float rays2 = std::pow(std::fabs(std::cos(a * 4 + PI / 4)), 60.0f) * std::exp(-r * 4.0f) * 0.6f;
                  float core = std::exp(-r * r * 40);
                  float halo = std::exp(-r * r * 5) * 0.45f;
                  float ring = std::exp(-std::pow((r - 0.55f) * 14, 2.0f)) * 0.25f;
                  return white(core + halo + rays + rays2 + ring);
              })));
    // Spark of an enemy hit: a small bright point with a cross.
    write_bmp(g + "particle.bmp", premul(radial(64, [](float dx, float dy, float r, float) {
                  float core = std::exp(-r * r * 60);
                  float cross = (std::exp(-dx * dx * 400) + std::exp(-dy * dy * 400)) * std::exp(-r * 3) * 0.7f;
                  float halo = std::exp(-r * r * 8) * 0.35f;
                  return white(core + cross + halo);
              })));
    // Long-jump trail: a soft bubble with a bright rim.
    write_bmp(g + "longjump_particle.bmp", premul(radial(64, [](float, float, float r, float) {
                  float rim = std::exp(-std::pow((r - 0.55f) * 8, 2.0f)) * 0.8f;
                  float fill = std::exp(-r * r * 6) * 0.35f;
                  float core = std::exp(-r * r * 50) * 0.8f;
                  return white(rim + fill + core);
              })));
    // Glow under a goodie (tinted green by the game).
    write_bmp(g + "goodies_flare.bmp", premul(radial(128, [](float, float, float r, float a) {
                  float halo = std::exp(-r * r * 4) * 0.5f;
                  float ring = std::exp(-std::pow((r - 0.62f) * 10, 2.0f)) * 0.4f;
                  float shimmer = (0.85f + 0.15f * std::cos(a * 5)) * std::exp(-r * r * 12) * 0.3f;
                  return white(halo + ring + shimmer);
              })));
    // Fireball: turbulent, white-hot inside, orange and red outside.
    write_bmp(g + "explosion.bmp", premul(radial(128, [](float dx, float dy, float r, float) {
                  float n = fbm2((dx + 1) * 4, (dy + 1) * 4, 64, 5, 5);
                  float edge = 0.62f + 0.35f * (n - 0.5f) * 2;
                  float body = smooth(edge, edge - 0.45f, r);
                  float heat = clamp01(body * (0.6f + 0.8f * n));
                  Col c = ramp({rgb(120, 20, 0), rgb(230, 90, 10), rgb(255, 200, 60), rgb(255, 255, 230)}, heat);
                  c.a = clamp01(body * 1.2f + std::exp(-r * r * 6) * 0.25f);
                  return c;
              })));
    // Shock wave: a thin, slightly broken ring.
    write_bmp(g + "explosion_shockwave.bmp", premul(radial(128, [](float dx, float dy, float r, float) {
                  float n = fbm2((dx + 1) * 6, (dy + 1) * 6, 64, 4, 17);
                  float ring = std::exp(-std::pow((r - 0.72f) * 16, 2.0f));
                  float inner = std::exp(-std::pow((r - 0.6f) * 6, 2.0f)) * 0.3f;
                  return Col{1, 0.95f, 0.85f, (ring + inner) * (0.6f + 0.6f * n)};
              })));
    // Fragments: a few glowing shards.
    {
        Image img(128, 128, {0, 0, 0, 1});
        struct Shard {
            float x, y, a, len, w;
        } shards[] = {{40, 44, 0.6f, 16, 7}, {86, 38, 2.2f, 13, 6}, {78, 86, 1.2f, 18, 7}, {38, 86, 2.8f, 12, 5}, {63, 63, 0.1f, 10, 6}};
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 128; x++) {
                float best = 0;
                for (auto &s : shards) {
                    float dx = x + 0.5f - s.x, dy = y + 0.5f - s.y;
                    float u = dx * std::cos(s.a) + dy * std::sin(s.a), v = -dx * std::sin(s.a) + dy * std::cos(s.a);
                    // A lozenge with a soft hot glow around it.
                    float d = std::fabs(u) / s.len + std::fabs(v) / s.w;
                    float body = smooth(1.0f, 0.85f, d);
                    float glow = std::exp(-std::max(0.0f, d - 1) * 3.5f) * 0.35f * smooth(3.5f, 1.0f, d);
                    best = std::max(best, body * (0.7f + 0.3f * (1 - d)) + glow);
                }
                float dx = (x + 0.5f) / 64 - 1, dy = (y + 0.5f) / 64 - 1;
                float fade = smooth(1.0f, 0.85f, std::max(std::fabs(dx), std::fabs(dy)));
                Col c = ramp({rgb(140, 40, 0), rgb(255, 150, 40), rgb(255, 240, 200)}, clamp01(best));
                float k = clamp01(best) * fade;
                img.at(x, y) = {c.r * k, c.g * k, c.b * k, 1};
            }
        write_bmp(g + "explosion_parts.bmp", img);
    }
    // Blob shadow: black, soft.
    write_tga(g + "shadow.tga", radial(64, [](float, float, float r, float) {
                  return Col{0, 0, 0, 0.7f * smooth(0.95f, 0.15f, r)};
              }));
    // Poison puddle: an irregular green pool, lighter at the rim, with bubbles.
    write_tga(g + "poison.tga", radial(128, [](float dx, float dy, float r, float a) {
                  float wob = 0.72f + 0.1f * std::sin(a * 3 + 1) + 0.06f * std::sin(a * 5 + 2) + 0.04f * std::sin(a * 9);
                  float inside = smooth(wob, wob - 0.04f, r);
                  float n = fbm2((dx + 1) * 4, (dy + 1) * 4, 64, 4, 33);
                  float rim = smooth(wob - 0.25f, wob - 0.03f, r);
                  Col c = mix(rgb(40, 120, 20), rgb(170, 240, 60), clamp01(rim * 0.8f + n * 0.4f));
                  // Bubbles.
                  float b = 0;
                  const float bx[] = {-0.2f, 0.25f, 0.05f, -0.35f, 0.3f}, by[] = {-0.15f, 0.1f, 0.35f, 0.25f, -0.3f},
                              br[] = {0.09f, 0.07f, 0.06f, 0.05f, 0.045f};
                  for (int i = 0; i < 5; i++) {
                      float d = std::hypot(dx - bx[i], dy - by[i]);
                      b = std::max(b, smooth(br[i], br[i] - 0.02f, d) * (0.4f + 0.6f * smooth(br[i] * 0.2f, br[i] * 0.9f, d)));
                  }
                  c = mix(c, rgb(220, 255, 160), b);
                  // A highlight spot on each bubble.
                  c.a = inside * (0.85f + 0.15f * b);
                  return c;
              }));
    // Poison gas: a soft, uneven puff.
    write_tga(g + "poison_gas.tga", radial(64, [](float dx, float dy, float r, float) {
                  float n = fbm2((dx + 1) * 3, (dy + 1) * 3, 64, 4, 41);
                  Col c = mix(rgb(90, 170, 40), rgb(190, 240, 120), n);
                  c.a = smooth(0.95f, 0.2f, r) * (0.35f + 0.6f * n);
                  return c;
              }));
    // Editor cursor face: bright frame with corner marks around a faint tinted pane.
    {
        Image img(64, 64);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                float e = std::min(std::min(x + 0.5f, 63.5f - x), std::min(y + 0.5f, 63.5f - y));
                float frame = smooth(4.5f, 3.5f, e);
                float cx = std::min(x + 0.5f, 63.5f - x), cy = std::min(y + 0.5f, 63.5f - y);
                // L-shaped brackets in the corners.
                float corner = (cx < 20 && cy < 20) ? smooth(7.5f, 6.5f, std::min(cx, cy)) * smooth(20, 19, std::max(cx, cy)) : 0;
                Col c = mix(rgb(120, 230, 255, 0.18f), rgb(255, 255, 160, 0.95f), std::max(frame, corner * 0.9f));
                img.at(x, y) = c;
            }
        write_tga(g + "cursor.tga", img);
    }
}

void gen_hud(const std::string &dir) {
    std::string g = dir + "/graphics/";
    // Fruit icon: a shiny apple with stem and leaf (drawn 75 x 65, so drawn a little narrow).
    {
        Image img(128, 128);
        auto apple = [](float x, float y) {
            float dx = (x - 64) / 0.9f, dy = y - 70;
            // Two overlapping lobes make the apple's shoulders.
            float a = sd_circle(dx, dy, -14, 0, 42), b = sd_circle(dx, dy, 14, 0, 42);
            float body = std::min(a, b);
            float dip = sd_circle(dx, dy, 0, -50, 14); // notch at the top
            return std::max(body, -dip);
        };
        Mask body = shape_mask(128, 128, apple);
        Mask outline = dilate(body, 3);
        paint_mask(img, blur(outline, 3), {0, 0, 0, 0.5f}, 2, 3);
        paint_mask(img, outline, rgb(60, 0, 0));
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 128; x++) {
                float k = body.at(x, y);
                if (k <= 0) continue;
                float dx = (x - 50.0f) / 50, dy = (y - 52.0f) / 50;
                float light = clamp01(1.1f - std::sqrt(dx * dx + dy * dy) * 0.8f);
                Col c = ramp({rgb(110, 0, 10), rgb(210, 20, 30), rgb(255, 90, 70)}, light);
                Col hl = {1, 1, 1, clamp01(smooth(16, 6, std::hypot(x - 46.0f, y - 50.0f)) * 0.8f)};
                c.a = k;
                blend_over(img.at(x, y), c);
                hl.a *= k;
                blend_over(img.at(x, y), hl);
            }
        Mask stem = shape_mask(128, 128, [](float x, float y) { return sd_segment(x, y, 64, 30, 70, 12, 3.5f); });
        paint_mask(img, dilate(stem, 2), rgb(40, 20, 0));
        paint_mask(img, stem, rgb(110, 70, 30));
        Mask leaf = shape_mask(128, 128, [](float x, float y) {
            float u = (x - 84) * 0.8f + (y - 20) * 0.6f, v = -(x - 84) * 0.6f + (y - 20) * 0.8f;
            return (std::hypot(u / 16, v / 7) - 1) * 7;
        });
        paint_mask(img, dilate(leaf, 2), rgb(10, 50, 0));
        paint_gradient(img, leaf, 0, 0, rgb(120, 210, 60), rgb(40, 130, 20), 10, 30);
        write_tga(g + "fruits.tga", img);
    }
    // Life icon: a glossy heart filling its square; the HUD draws each spare life 26 pixels
    // wide, in rows of three at the right end of the bar. Designed at eight times the screen
    // size, then shrunk to the texture the game stretches back.
    write_tga(g + "lifes.tga", resize(hud_heart(), 64, 64));
    // Hourglass: the HUD's sign that the enemies stand still (drawn about 20 x 30).
    write_tga(g + "hourglass.tga", resize(hud_hourglass(), 64, 128));

    // Banners: designed on a 4:3 canvas (the shape of the screen area they cover) and shrunk to
    // a power-of-two texture; everything but the lettering is transparent.
    auto banner = [&](const char *file, std::vector<std::string> lines, Col top, Col bottom, Col outline, Col glow,
                      float canvas_w, float canvas_h) {
        Image img{int(canvas_w), int(canvas_h)};
        float px = lines.size() == 1 ? 190 : 170;
        float y = canvas_h / 2 - (lines.size() - 1) * px * 0.55f;
        for (auto &l : lines) {
            TextStyle st;
            st.top = top;
            st.bottom = bottom;
            st.outline = outline;
            st.outline_w = 9;
            st.glow = glow;
            st.glow_r = 26;
            st.shadow_blur = 10;
            st.shadow_dx = 8;
            st.shadow_dy = 12;
            st.shadow = {0, 0, 0, 0.6f};
            st.shine = 0.35f;
            draw_text(img, font_path("DejaVuSans-Bold.ttf"), px, l, canvas_w / 2, y, st, canvas_w * 0.9f, 4);
            y += px * 1.1f;
        }
        write_tga(g + file, resize(img, 512, 512));
    };
    banner("gameover.tga", {"GAME OVER"}, rgb(255, 120, 90), rgb(170, 10, 20), rgb(50, 0, 10), rgb(255, 40, 20, 0.5f), 1024, 768);
    banner("level_finished.tga", {"LEVEL", "FINISHED"}, rgb(255, 250, 170), rgb(240, 150, 20), rgb(70, 30, 0),
           rgb(255, 200, 60, 0.5f), 1024, 768);
    banner("get_ready.tga", {"GET READY"}, rgb(200, 255, 210), rgb(30, 170, 90), rgb(0, 50, 30), rgb(60, 255, 160, 0.45f),
           1080, 760);
}
