// Shape masks, gradients and styled lettering shared by the generated pictures.
#include "tools/gen_images/draw.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

// Turns signed distances in pixels, negative inside a shape, into coverage masks, and paints masks
// into images. Coverage is 0.5 minus the distance at the pixel's centre, so an edge through the
// centre gives 0.5 and a centre 0.25 outside gives 0.25. For lettering, draw_text fits and renders
// a label, and draw_label stacks its effects as masks derived from the letters.
Mask shape_mask(int w, int h, const std::function<float(float, float)> &sd) {
    Mask m(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) m.at(x, y) = clamp01(0.5f - sd(x + 0.5f, y + 0.5f));
    return m;
}

float sd_round_rect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // Measures against the box shrunk by r, then takes r off again to round the corners. With hw
    // 10, hh 6 and r 2, a point 3 to the right of the side has qx 5 and qy -4, giving 5 - 2 = 3.
    float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sd_circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float sd_segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Clamping t to the segment makes the ends round. The two ends must differ, since the squared
    // length is the divisor.
    float t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - dx * t, py - dy * t) - r;
}

float sd_polygon(float x, float y, const std::vector<std::pair<float, float>> &pts) {
    bool in = false;
    float d = 1e9f;
    size_t n = pts.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = pts[i].first, yi = pts[i].second, xj = pts[j].first, yj = pts[j].second;
        // Even-odd test: each edge crossed to the right of the point flips in. Horizontal edges
        // fail the first condition, so yj - yi is never zero in the division. The list closes
        // itself, as j starts at the last point.
        if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) in = !in;
        d = std::min(d, sd_segment(x, y, xi, yi, xj, yj, 0));
    }
    return in ? -d : d;
}

float sd_triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Distance to the edges, negative inside (either winding).
    auto edge = [&](float x0, float y0, float x1, float y1) {
        return sd_segment(x, y, x0, y0, x1, y1, 0);
    };
    float d = std::min({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
    auto cross = [](float x0, float y0, float x1, float y1, float px, float py) {
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    };
    float c1 = cross(ax, ay, bx, by, x, y), c2 = cross(bx, by, cx, cy, x, y), c3 = cross(cx, cy, ax, ay, x, y);
    bool inside = (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
    return inside ? -d : d;
}

void paint_gradient(Image &img, const Mask &m, int ox, int oy, Col top, Col bottom, float y0, float y1) {
    for (int y = 0; y < m.h; y++) {
        int Y = y + oy;
        if (Y < 0 || Y >= img.h) continue;
        // y0 and y1 are image rows, not mask rows. The divisor is at least 1, so a gradient of no
        // height still works.
        Col c = mix(top, bottom, clamp01((Y - y0) / std::max(1.0f, y1 - y0)));
        for (int x = 0; x < m.w; x++) {
            int X = x + ox;
            if (X < 0 || X >= img.w || m.at(x, y) <= 0) continue;
            Col s = c;
            s.a *= clamp01(m.at(x, y));
            blend_over(img.at(X, Y), s);
        }
    }
}

void draw_label(Image &img, const Label &l, float cx, float cy, const TextStyle &st) {
    // Pad the mask so outline, glow and shadow have room.
    int extra = int(std::ceil(st.outline_w + st.glow_r + st.shadow_blur * 2 + std::fabs(st.shadow_dx) +
                              std::fabs(st.shadow_dy))) + 2;
    Mask m(l.mask.w + 2 * extra, l.mask.h + 2 * extra);
    for (int y = 0; y < l.mask.h; y++)
        for (int x = 0; x < l.mask.w; x++) m.at(x + extra, y + extra) = l.mask.at(x, y);
    // Ink box centre inside m.
    int minx = m.w, maxx = 0;
    // Centres on the visible columns, ignoring faint edge pixels: ink in columns 24 to 63 gives
    // 44. A blank label leaves minx at m.w and maxx at 0, which still lands near the middle.
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            if (m.at(x, y) > 0.1f) {
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
            }
    float icx = (minx + maxx + 1) * 0.5f, icy = (l.ink_top + l.ink_bottom + 1) * 0.5f + extra;
    int ox = int(std::lround(cx - icx)), oy = int(std::lround(cy - icy));
    float top_row = float(oy + l.ink_top + extra), bottom_row = float(oy + l.ink_bottom + extra);

    // Layers go from back to front. The outline is the whole widened letter shape, not a ring, so
    // the gradient fill has to be painted after it. Without an outline, shadow and glow grow from
    // the plain letters.
    Mask outer = st.outline_w > 0 ? dilate(m, st.outline_w) : m;
    if (st.shadow_blur > 0) {
        Mask sh = blur(outer, st.shadow_blur);
        paint_mask(img, sh, st.shadow, ox + int(st.shadow_dx), oy + int(st.shadow_dy));
    }
    if (st.glow.a > 0 && st.glow_r > 0) paint_mask(img, blur(dilate(outer, st.glow_r * 0.5f), st.glow_r), st.glow, ox, oy);
    if (st.outline_w > 0) paint_mask(img, outer, st.outline, ox, oy);
    paint_gradient(img, m, ox, oy, st.top, st.bottom, top_row, bottom_row);
    if (st.shine > 0) {
        // A soft light band over the upper part of the letters.
        Mask band(m.w, m.h);
        for (int y = 0; y < m.h; y++) {
            float t = (y + oy - top_row) / std::max(1.0f, bottom_row - top_row);
            float k = st.shine * (1.0f - smooth(0.30f, 0.48f, t)) * smooth(-0.1f, 0.15f, t);
            // Multiplying by the letter mask keeps the light inside the letters.
            for (int x = 0; x < m.w; x++) band.at(x, y) = m.at(x, y) * k;
        }
        paint_mask(img, band, {1, 1, 1, 1}, ox, oy);
    }
}

void draw_text(Image &img, const std::string &font, float px, const std::string &text, float cx, float cy,
               const TextStyle &st, float max_width, float tracking, float xscale) {
    float size = fit_size(font, px, text, max_width, tracking, xscale);
    // Tracking is given for size px and shrinks with the fitted size: 4 at px 40 becomes 3 when
    // the text is fitted to 30.
    Label l = render_label(font, size, text, tracking * size / px, xscale);
    draw_label(img, l, cx, cy, st);
}

void run_parallel(const std::vector<std::function<void()>> &jobs) {
    std::vector<std::exception_ptr> errors(jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); i++)
        threads.emplace_back([&, i] {
            try {
                jobs[i]();
            } catch (...) {
                errors[i] = std::current_exception();
            }
        });
    // All threads are joined before anything is rethrown, because destroying a joinable thread
    // terminates the program. Only the error of the lowest-numbered failed job reaches the caller.
    for (auto &t : threads) t.join();
    for (auto &e : errors)
        if (e) std::rethrow_exception(e);
}
