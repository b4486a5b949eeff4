// Full-screen pictures: the title (menu and console background), the credits shown on leaving,
// and the episode-complete panel. Each is designed on a canvas shaped like the screen area it
// covers and then shrunk to a power-of-two texture, which the game stretches back.
#include "tools/gen_images/draw.h"
#include "menus/title_area.h"

#include <cmath>
#include <stdexcept>

namespace {

// Paints three pictures in memory and writes them as logo.bmp, credits.bmp and
// episode_finished.tga under the graphics directory. The small helpers each add one ingredient, a
// sky, sparkles, cubes or a text style, and gen_screens stacks them from back to front, so the
// order of the calls decides what covers what. The sky overwrites its canvas and has to come
// first. Where lettering must keep clear of something, it goes on a transparent layer that is
// tested pixel by pixel before it is blended in, and a failed test throws before that picture is
// written.
std::string bold() { return font_path("DejaVuSans-Bold.ttf"); }
std::string sans() { return font_path("DejaVuSans.ttf"); }

// A floating block seen from above at an angle, faced with game tiles; haze blends it into the sky.
void draw_cube(Image &img, float cx, float cy, float s, const Image &top, const Image &side, float haze, Col haze_col) {
    // The point at a along the first edge and b along the second is origin + a * (ax, ay) + b *
    // (bx, by), and it lies on the face when both are within 0..1.
    struct Face {
        float ox, oy, ax, ay, bx, by; // origin and two edge vectors
        const Image *tex;
        float light;
    };
    // Half the cube's width, s times the cosine of 30 degrees. The outline is then a regular
    // hexagon reaching k to each side and s up and down.
    float k = 0.866f * s;
    Face faces[3] = {
        {cx - k, cy - 0.5f * s, k, -0.5f * s, k, 0.5f * s, &top, 1.0f},       // top
        {cx - k, cy - 0.5f * s, k, 0.5f * s, 0, s, &side, 0.78f},            // left
        {cx, cy, k, -0.5f * s, 0, s, &side, 0.58f},                           // right
    };
    // The two extra pixels leave room for the soft edge. The loops below clip this box to the
    // picture, so a cube may hang over the border.
    int x0 = int(cx - k - 2), x1 = int(cx + k + 2), y0 = int(cy - s - 2), y1 = int(cy + s + 2);
    for (auto &f : faces) {
        float det = f.ax * f.by - f.ay * f.bx;
        for (int y = std::max(0, y0); y < std::min(img.h, y1); y++)
            for (int x = std::max(0, x0); x < std::min(img.w, x1); x++) {
                float px = x + 0.5f - f.ox, py = y + 0.5f - f.oy;
                // Solves the two edge equations by Cramer's rule. For all three faces det comes to
                // k * s, so it is positive.
                float a = (px * f.by - py * f.bx) / det, b = (f.ax * py - f.ay * px) / det;
                // Turns the distance to the nearest edge into roughly pixels. Coverage is one half
                // on the edge itself and climbs from 0 to 1 over about 1.4 pixels, whatever the
                // size of the cube.
                float edge = std::min(std::min(a, 1 - a), std::min(b, 1 - b)) * s * 0.6f;
                float cov = clamp01(edge + 0.5f);
                if (cov <= 0) continue;
                Col c = f.tex->sample(a * f.tex->w, b * f.tex->h);
                c = scale(c, f.light);
                c = mix(c, haze_col, haze);
                // Coverage replaces whatever alpha the tile and the haze mix gave, so tiles are
                // drawn as opaque.
                c.a = cov;
                blend_over(img.at(x, y), c);
            }
    }
}

// Blends top to mid over the upper 60 percent and mid to bottom over the rest; both branches give
// mid at the joint. Each pixel is assigned rather than blended, so anything drawn earlier is lost.
void sky_background(Image &img, Col top, Col mid, Col bottom, uint32_t seed) {
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            float v = float(y) / img.h;
            Col c = v < 0.6f ? mix(top, mid, v / 0.6f) : mix(mid, bottom, (v - 0.6f) / 0.4f);
            // Soft clouds, denser low down.
            float n = fbm2(x / 180.0f, y / 90.0f, 1024, 5, seed);
            // The second factor is zero in the top 30 percent of the picture, which keeps clouds
            // out of there.
            float cl = smooth(0.5f, 0.75f, n) * smooth(0.3f, 0.9f, v);
            c = mix(c, {1, 1, 1, 1}, cl * 0.55f);
            img.at(x, y) = c;
        }
}

// Adds light to what is already there and leaves alpha alone. Each sparkle takes three consecutive
// hash inputs, for x, y and size, so the same seed gives the same pattern. A max_y of 0.5 keeps
// the centres in the upper half.
void sparkles(Image &img, int count, uint32_t seed, float max_y = 1.0f) {
    for (int i = 0; i < count; i++) {
        float x = hashf(seed + i * 3) * img.w, y = hashf(seed + i * 3 + 1) * img.h * max_y;
        // The fourth power makes large sparkles rare: a hash of 0.5 gives a radius of about 1.19,
        // while one near 1 gives almost 4.
        float r = 1 + 3 * std::pow(hashf(seed + i * 3 + 2), 4.0f);
        for (int dy = -int(r * 4); dy <= int(r * 4); dy++)
            for (int dx = -int(r * 4); dx <= int(r * 4); dx++) {
                int X = int(x) + dx, Y = int(y) + dy;
                if (X < 0 || Y < 0 || X >= img.w || Y >= img.h) continue;
                float d = std::hypot(float(dx), float(dy));
                // A round core plus a thin vertical and a thin horizontal arm, which fade with
                // distance from the centre.
                float k = std::exp(-d * d / (r * r)) + (std::exp(-dx * dx / 1.5f) + std::exp(-dy * dy / 1.5f)) *
                                                           std::exp(-d / (r * 2.5f)) * 0.35f;
                Col &c = img.at(X, Y);
                c.r = clamp01(c.r + k);
                c.g = clamp01(c.g + k);
                c.b = clamp01(c.b + k * 0.9f);
            }
    }
}

TextStyle title_style(float scale_k) {
    TextStyle st;
    st.top = rgb(255, 245, 150);
    st.bottom = rgb(255, 110, 20);
    st.outline = rgb(50, 10, 70);
    st.outline_w = 9 * scale_k;
    st.glow = rgb(255, 200, 120, 0.55f);
    st.glow_r = 24 * scale_k;
    st.shadow = {0, 0, 20 / 255.0f, 0.6f};
    st.shadow_blur = 8 * scale_k;
    st.shadow_dx = 6 * scale_k;
    st.shadow_dy = 10 * scale_k;
    st.shine = 0.35f;
    return st;
}

TextStyle plain_style(Col c, float outline = 2.5f) {
    TextStyle st;
    st.top = c;
    st.bottom = mix(c, {0.6f, 0.7f, 0.9f, 1}, 0.35f);
    st.outline = rgb(10, 10, 40, 0.9f);
    st.outline_w = outline;
    st.shadow = {0, 0, 0, 0.6f};
    st.shadow_blur = 3;
    st.shadow_dx = 2;
    st.shadow_dy = 3;
    return st;
}

// Positions are fractions of the canvas and sizes are meant for a width of 1024, so the scene
// scales with the picture. The entries are drawn in list order.
void cube_scene(Image &img, Col haze_col, float left_only = false) {
    Image grass = tile_image(1), earth = tile_image(2), brick = tile_image(4), crystal = tile_image(8),
          ice = tile_image(7), lava = tile_image(9), checker = tile_image(11), wood = tile_image(5);
    float W = float(img.w), H = float(img.h);
    struct C {
        float x, y, s, haze;
        const Image *top, *side;
    } cubes[] = {
        {0.10f, 0.47f, 34, 0.45f, &crystal, &crystal}, {0.93f, 0.42f, 30, 0.5f, &lava, &lava},
        {0.20f, 0.60f, 44, 0.3f, &checker, &checker},  {0.84f, 0.50f, 50, 0.25f, &ice, &ice},
        {0.08f, 0.80f, 78, 0.0f, &grass, &earth},      {0.22f, 0.90f, 60, 0.05f, &brick, &brick},
        {0.90f, 0.70f, 82, 0.0f, &grass, &earth},      {0.94f, 0.22f, 40, 0.3f, &wood, &wood},
    };
    for (auto &c : cubes) {
        if (left_only && c.x > 0.5f) continue;
        draw_cube(img, c.x * W, c.y * H, c.s * W / 1024, *c.top, *c.side, c.haze, haze_col);
    }
}

} // namespace

void gen_screens(const std::string &dir) {
    std::string g = dir + "/graphics/";
    // Title: sky, floating blocks at the sides and the name in the bottom-right corner, where no
    // menu screen puts a widget (menus/title_area.h); the canvas is the screen at 1.6 times.
    {
        const float k = 1024.0f / 640;
        // The corner is given in 640 x 480 screen units. 768 / 480 is also 1.6, so one factor
        // serves both axes.
        const float ax1 = TITLE_AREA_X1 * k, ay1 = TITLE_AREA_Y1 * k, ax2 = TITLE_AREA_X2 * k,
                    ay2 = TITLE_AREA_Y2 * k;
        const float tx = (ax1 + ax2) / 2, ty = (ay1 + ay2) / 2;
        Image img(1024, 768);
        sky_background(img, rgb(30, 20, 90), rgb(70, 130, 230), rgb(255, 190, 140), 3);
        // Light rays from high in the sky, and a warm glow behind the title.
        for (int y = 0; y < img.h; y++)
            for (int x = 0; x < img.w; x++) {
                float a = std::atan2(y - 100.0f, x - 512.0f), r = std::hypot(x - 512.0f, y - 100.0f);
                // Fourteen whole waves fit around the circle, so the rays have no break where
                // atan2 jumps from pi to -pi. The sixth power narrows them.
                float ray = std::pow(0.5f + 0.5f * std::sin(a * 14), 6.0f) * std::exp(-r / 500) * 0.25f;
                // Measured in widths and heights of the corner, so the glow takes the corner's
                // proportions.
                float dx = (x - tx) / (ax2 - ax1), dy = (y - ty) / (ay2 - ay1);
                float glow = std::exp(-(dx * dx + dy * dy) * 1.5f) * 0.3f + std::exp(-r * r / (200.0f * 200.0f)) * 0.25f;
                Col &c = img.at(x, y);
                c = add(c, scale(rgb(255, 230, 170), ray + glow));
                c.r = clamp01(c.r);
                c.g = clamp01(c.g);
                c.b = clamp01(c.b);
            }
        sparkles(img, 60, 7, 0.5f);
        cube_scene(img, rgb(120, 160, 230));
        // The lettering on a layer of its own, so its reach can be held to the corner.
        Image letters(1024, 768);
        TextStyle st = title_style(0.38f);
        // The style's own glow radius would be 9.12 here; the smaller one helps the lettering pass
        // the check below.
        st.glow_r = 6;
        draw_text(letters, bold(), 44, "VORLAN", tx, ty, st, ax2 - ax1 - 16, 8, 1.3f);
        for (int y = 0; y < img.h; y++)
            for (int x = 0; x < img.w; x++) {
                const Col &c = letters.at(x, y);
                // Alpha up to 0.05 is let through as invisible fringe. Moving the area or changing
                // the font, size or style can trip this, and logo.bmp is then not written.
                if (c.a > 0.05f && (x < ax1 || x >= ax2 || y < ay1 || y >= ay2))
                    throw std::runtime_error("the title's lettering leaves its corner at " +
                                             std::to_string(x) + "," + std::to_string(y));
                blend_over(img.at(x, y), c);
            }
        write_bmp(g + "logo.bmp", resize(img, 1024, 512));
    }
    // Credits, shown on a 540 x 380 area of a 640 x 480 screen. The words and the cubes are
    // drawn on layers of their own, so that no cube can be placed over a word, nor close to one.
    {
        Image img(1080, 760);
        sky_background(img, rgb(8, 10, 40), rgb(40, 50, 130), rgb(120, 80, 150), 11);
        sparkles(img, 140, 13);
        Image words(1080, 760);
        draw_text(words, bold(), 62, "Thanks for playing", 540, 100, plain_style({1, 1, 1, 1}, 3), 900);
        draw_text(words, bold(), 150, "VORLAN", 540, 230, title_style(0.9f), 700, 6);
        draw_text(words, sans(), 36, "a game by", 540, 345, plain_style(rgb(200, 220, 255)), 900);
        draw_text(words, bold(), 50, "the Vorlan developers", 540, 400, plain_style(rgb(255, 230, 140), 3), 900);
        // The hex escape must be followed by something that is not a hex digit, here a space, or
        // the compiler would read that character as part of the escape.
        draw_text(words, sans(), 30, "programming  \xb7  graphics  \xb7  sound  \xb7  music  \xb7  levels", 540, 470,
                  plain_style(rgb(200, 220, 255)), 760);
        draw_text(words, sans(), 28, "made with Allegro, AllegroGL and OpenGL", 540, 530, plain_style(rgb(180, 200, 240)), 760);
        draw_text(words, bold(), 30, "PRESS ESC, SPACE OR ENTER", 540, 700, plain_style(rgb(140, 255, 230)), 760, 2);

        Image grass = tile_image(1), earth = tile_image(2), brick = tile_image(4),
              crystal = tile_image(8), ice = tile_image(7), lava = tile_image(9),
              checker = tile_image(11), wood = tile_image(5);
        struct C {
            float x, y, s, haze;
            const Image *top, *side;
        } cubes[] = {
            {0.07f, 0.45f, 34, 0.45f, &crystal, &crystal}, {0.94f, 0.42f, 30, 0.5f, &lava, &lava},
            {0.07f, 0.13f, 40, 0.3f, &checker, &checker},  {0.95f, 0.58f, 44, 0.25f, &ice, &ice},
            {0.08f, 0.78f, 74, 0.0f, &grass, &earth},      {0.12f, 0.95f, 40, 0.05f, &brick, &brick},
            {0.92f, 0.82f, 74, 0.0f, &grass, &earth},      {0.94f, 0.22f, 40, 0.3f, &wood, &wood},
        };
        Image blocks(1080, 760);
        for (auto &c : cubes)
            draw_cube(blocks, c.x * 1080, c.y * 760, c.s * 1080 / 1024, *c.top, *c.side, c.haze,
                      rgb(60, 70, 140));
        // Shadows and glows count as ink too wherever their alpha exceeds 0.05.
        Mask inked(1080, 760);
        for (int y = 0; y < 760; y++)
            for (int x = 0; x < 1080; x++)
                inked.at(x, y) = words.at(x, y).a > 0.05f ? 1.0f : 0.0f;
        // Widens the ink by 10 canvas pixels, which is 5 on the 640 x 480 screen, as this canvas
        // is twice the area shown.
        Mask near_words = dilate(inked, 10);
        for (int y = 0; y < 760; y++)
            for (int x = 0; x < 1080; x++) {
                if (blocks.at(x, y).a > 0.05f && near_words.at(x, y) > 0.05f)
                    throw std::runtime_error("a credits cube reaches the words at " +
                                             std::to_string(x) + "," + std::to_string(y));
                blend_over(img.at(x, y), blocks.at(x, y));
                blend_over(img.at(x, y), words.at(x, y));
            }
        write_bmp(g + "credits.bmp", resize(img, 1024, 512));
    }
    // Episode complete: a translucent panel over the title picture.
    {
        // Starts fully transparent, and what lies outside the panel stays so. The picture is saved
        // as TGA because the BMP writer drops alpha.
        Image img(1080, 760);
        Mask panel = shape_mask(1080, 760, [](float x, float y) { return sd_round_rect(x, y, 540, 380, 520, 360, 50); });
        Mask inner = shape_mask(1080, 760, [](float x, float y) { return sd_round_rect(x, y, 540, 380, 512, 352, 44); });
        paint_mask(img, panel, rgb(255, 220, 120, 0.95f));
        paint_gradient(img, inner, 0, 0, rgb(20, 20, 80, 0.82f), rgb(40, 10, 60, 0.82f), 20, 740);
        // Three stars.
        for (int i = 0; i < 3; i++) {
            float cx = 540 + (i - 1) * 150.0f, cy = i == 1 ? 150.0f : 175.0f, R = i == 1 ? 62.0f : 48.0f;
            std::vector<std::pair<float, float>> pts;
            for (int k = 0; k < 10; k++) {
                // Ten corners 36 degrees apart, starting straight up because y grows downwards.
                // Even ones are tips and odd ones notches: for the middle star, k = 1 gives radius
                // 27.9 at -54 degrees, about (556.4, 127.4).
                float a = -1.5707963f + k * 3.14159265f / 5, r = (k % 2) ? R * 0.45f : R;
                pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
            }
            Mask star = shape_mask(1080, 760, [&](float x, float y) { return sd_polygon(x, y, pts); });
            // Glow, dark outline and fill go on in this order, each narrower than the last, so a
            // rim of the earlier one stays visible.
            paint_mask(img, blur(dilate(star, 6), 10), rgb(255, 220, 100, 0.5f));
            paint_mask(img, dilate(star, 4), rgb(90, 40, 0));
            paint_gradient(img, star, 0, 0, rgb(255, 250, 180), rgb(240, 150, 20), cy - R, cy + R);
        }
        draw_text(img, bold(), 100, "EPISODE COMPLETE!", 540, 330, title_style(0.7f), 960, 3);
        draw_text(img, bold(), 52, "Congratulations!", 540, 450, plain_style({1, 1, 1, 1}, 3), 900);
        draw_text(img, sans(), 36, "You have finished every level of this episode.", 540, 530,
                  plain_style(rgb(200, 220, 255)), 940);
        draw_text(img, bold(), 32, "PRESS ENTER", 540, 650, plain_style(rgb(140, 255, 230)), 900, 2);
        write_tga(g + "episode_finished.tga", resize(img, 1024, 512));
    }
}
