// The 48 block faces: seamless 128 x 128 textures built from wrapped noise, cells and patterns.
//
// Catalogue (file tileN.bmp, tile texture N-1 in the game):
//  1 meadow grass      2 earth             3 cobblestones      4 red bricks
//  5 oak planks        6 steel plate       7 ice               8 amethyst crystal
//  9 lava             10 sand             11 black/white check 12 white marble
// 13 blue tiles       14 dry grass        15 mossy cobbles    16 grey stone blocks
// 17 dark walnut      18 rusty plate      19 snow             20 emerald crystal
// 21 obsidian         22 red desert sand  23 red/yellow check 24 green marble
// 25 terracotta tiles 26 gold plate       27 tread plate      28 wooden crate
// 29 stone slabs      30 hexagon tiles    31 water            32 hedge leaves
// 33 granite          34 blue bricks      35 birch planks     36 copper patina
// 37 glass block      38 amber crystal    39 toxic slime      40 gravel
// 41 blue/white check 42 black marble     43 mosaic           44 circuit panel
// 45 candy stripes    46 parquet          47 chocolate        48 neon grid
#include "tools/gen_images/draw.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Side of a tile in pixels. Some designs also hold plain pixel numbers, such as rivets at 10, 64
// and 118 or squares of 32, so changing N alone would spoil them.
const int N = 128;
const float PI = 3.14159265f;

// Periodic value noise on [0,1)^2 with fx by fy lattice cells.
float lat(int x, int y, int fx, int fy, uint32_t seed) {
    // C++ keeps the sign of a remainder, so fx is added before the second one: with fx 4, x = -1
    // gives 3 and x = 4 gives 0. The right edge thus uses the same lattice values as the left,
    // which is what lets the noise repeat.
    x = ((x % fx) + fx) % fx;
    y = ((y % fy) + fy) % fy;
    return hashf(uint32_t(x) * 73856093U ^ uint32_t(y) * 19349663U ^ hash32(seed * 31U + 5U));
}
// Blends the four lattice values around the point. u and v may lie outside 0..1, since lat wraps
// the cells. With 128 cells each pixel centre falls midway between lattice points, so the result
// there is a plain average in that direction.
float n2(float u, float v, int fx, int fy, uint32_t seed) {
    float x = u * fx, y = v * fy;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float tx = x - x0, ty = y - y0;
    // Eases the weight so that its slope is zero at both ends; straight weights would show creases
    // along the lattice lines.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    return lerpf(lerpf(lat(x0, y0, fx, fy, seed), lat(x0 + 1, y0, fx, fy, seed), tx),
                 lerpf(lat(x0, y0 + 1, fx, fy, seed), lat(x0 + 1, y0 + 1, fx, fy, seed), tx), ty);
}
// Fractal sum with base frequency f, 0..1.
float fb(float u, float v, int f, int oct, uint32_t seed, float gain = 0.5f, int fy = 0) {
    if (!fy) fy = f;
    float s = 0, a = 1, n = 0;
    for (int o = 0; o < oct; o++) {
        // Each octave doubles the cell count, which stays a whole number, so the sum still tiles.
        // f = 4 with three octaves uses 4, 8 and 16 cells at weights 1, 0.5 and 0.25, and the
        // division by 1.75 below restores the range of a single layer.
        s += a * n2(u, v, f << o, fy << o, seed + uint32_t(o) * 101U);
        n += a;
        a *= gain;
    }
    return s / n;
}
// Cells over [0,1)^2 with period p.
void cl(float u, float v, int p, uint32_t seed, float &f1, float &f2, uint32_t &id) {
    // The scale and the period are both p; if they differed, the cells would not meet at the tile
    // edge.
    cells2(u * p, v * p, p, seed, f1, f2, id);
}

// The layers a design fills before shade lights them. A layer that a design leaves alone keeps its
// default: mid grey, flat, matt and fully subject to the relief.
struct Tile {
    Image albedo{N, N, {0.5f, 0.5f, 0.5f, 1}};
    Mask height{N, N, 0.5f};
    Mask gloss{N, N, 0.0f}; // specular strength
    Mask glow{N, N, 0.0f};  // self-lit part, not darkened by the relief
    float bump = 3.0f;      // relief strength
};

// Calls f once per pixel, row by row, with u and v at the pixel centre. They run from 0.0039 to
// 0.9961 and never reach 0 or 1, so int(u * n) gives a cell from 0 to n - 1. f writes to the tile
// through its own capture.
template <class F> void each(Tile &, F f) {
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            float u = (x + 0.5f) / N, v = (y + 0.5f) / N;
            f(x, y, u, v);
        }
}

// Lights the relief from the upper left, keeping a flat area at its albedo.
Image shade(const Tile &t) {
    Image out(N, N);
    float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll;
    ly /= ll;
    lz /= ll;
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
            // Slopes are taken across the tile edge as well, so the lighting shows no seam where
            // two blocks meet.
            float dx = (t.height.wrap(x + 1, y) - t.height.wrap(x - 1, y)) * t.bump;
            float dy = (t.height.wrap(x, y + 1) - t.height.wrap(x, y - 1)) * t.bump;
            float nx = -dx, ny = -dy, nz = 1;
            float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl;
            ny /= nl;
            nz /= nl;
            // Dividing by lz makes a flat pixel come out at 1: its normal is (0, 0, 1), the dot
            // product is lz, and 0.35 + 0.65 leaves the albedo as it is. The lower clamp holds
            // slopes facing away from the light at a quarter of their brightness.
            float d = (nx * lx + ny * ly + nz * lz) / lz;
            d = std::clamp(0.35f + 0.65f * d, 0.25f, 1.45f);
            // Blinn highlight towards a viewer straight above.
            float hx = lx, hy = ly, hz = lz + 1;
            float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            float shine = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), 40.0f) * t.gloss.at(x, y);
            Col a = t.albedo.at(x, y);
            float g = t.glow.at(x, y);
            // A glow of 1 cancels the relief shading entirely, while the highlight is still added
            // on top.
            float k = lerpf(d, 1.0f, g);
            out.at(x, y) = {clamp01(a.r * k + shine), clamp01(a.g * k + shine), clamp01(a.b * k + shine), 1};
        }
    return out;
}

// ---- families -------------------------------------------------------------------------------

Tile grass(Col dark, Col light, Col tip, uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float base = fb(u, v, 4, 4, seed);
        // Four times as many cells across as down: at 64 by 16 a blade is 2 pixels wide and 8
        // tall, which gives upright streaks.
        float blades = n2(u, v, 64, 16, seed + 1) * 0.6f + n2(u, v, 128, 32, seed + 2) * 0.4f;
        float c = clamp01(base * 0.6f + blades * 0.7f - 0.15f);
        Col col = ramp({dark, light, tip}, c);
        // Sparse lighter clumps.
        float clump = smooth(0.62f, 0.75f, fb(u, v, 8, 3, seed + 3));
        col = mix(col, tip, clump * 0.35f);
        t.albedo.at(x, y) = col;
        t.height.at(x, y) = blades * 0.8f + base * 0.2f;
    });
    t.bump = 2.5f;
    return t;
}

// The colour is built up in order, soil, then roots, then pebbles, so a pebble covers any root
// that crosses it.
Tile earth(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float n = fb(u, v, 4, 6, seed, 0.55f);
        float f1, f2;
        uint32_t id;
        cl(u, v, 4, seed + 4, f1, f2, id);
        // Multiplying the cell id by different numbers draws several unrelated values from it:
        // here the radius, 0.22 to 0.38, and below the presence and the colour of the pebble.
        float r = 0.22f + 0.16f * hashf(id * 5);
        float pebble = (hashf(id) > 0.6f) ? smooth(r, r - 0.1f, f1 + (fb(u, v, 16, 2, seed + 6) - 0.5f) * 0.25f) : 0;
        Col c = ramp({rgb(62, 40, 24), rgb(110, 74, 44), rgb(146, 104, 66)}, n);
        // The sine is zero along winding curves, where the base is 1, and the 24th power leaves
        // just a thin line around them: 0.9 already falls to 0.08. Two whole turns across u keep
        // the lines joined at the edges.
        float roots = std::pow(1 - std::fabs(std::sin(2 * PI * (u * 2 + fb(u, v, 4, 4, seed + 8) * 3))), 24.0f);
        c = mix(c, rgb(46, 30, 18), roots * 0.6f);
        c = mix(c, scale(mix(rgb(120, 96, 74), rgb(150, 132, 110), hashf(id * 3)), 0.8f + 0.4f * n), pebble);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = n * 0.6f + pebble * 0.25f;
    });
    t.bump = 4;
    return t;
}

// period sets the stone size, about 26 pixels at 5 and 9 pixels at 14, which is how the same code
// also makes gravel.
Tile cobble(Col a, Col b, Col gap, int period, float moss, uint32_t seed, bool colourful = false) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float f1, f2;
        uint32_t id;
        cl(u, v, period, seed, f1, f2, id);
        float edge = f2 - f1;
        float stone = smooth(0.04f, 0.16f, edge);
        float n = fb(u, v, 8, 4, seed + 9);
        Col sc = mix(a, b, hashf(id));
        if (colourful) sc = ramp({rgb(196, 120, 92), rgb(206, 186, 140), rgb(120, 150, 170), rgb(150, 110, 150), rgb(170, 170, 160)}, hashf(id));
        sc = scale(sc, 0.85f + 0.3f * n);
        Col c = mix(scale(gap, 0.7f + 0.5f * n), sc, stone);
        if (moss > 0) {
            // More moss lowers the threshold: an amount of 0.9 moves it from 0.55..0.7 down to
            // 0.28..0.43. Joints take the moss in full and stone only 40 percent of it, so it
            // gathers in the gaps.
            float m = smooth(0.55f - moss * 0.3f, 0.7f - moss * 0.3f, fb(u, v, 4, 5, seed + 11)) * (1.0f - stone * 0.6f);
            c = mix(c, mix(rgb(60, 96, 30), rgb(110, 140, 50), n), m);
        }
        t.albedo.at(x, y) = c;
        // The square root rises fast at the joint and levels off at edge 0.4, which gives a
        // rounded stone and not a flat slab.
        t.height.at(x, y) = stone * (0.6f + 0.4f * std::sqrt(clamp01(edge * 2.5f))) + n * 0.1f;
    });
    t.bump = 5;
    return t;
}

// Running-bond bricks: rows per tile, bricks per row, mortar width in pixels.
Tile bricks(Col a, Col b, Col mortar, int rows, int per_row, float mw, uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float ry = v * rows;
        int row = int(ry);
        // Odd rows shift by half a brick. rows must be even, or the last row and the first row of
        // the next tile would have the same shift.
        float bx = u * per_row + (row % 2 ? 0.5f : 0.0f);
        // The remainder joins the two halves of a brick cut by the tile edge: with 4 per row, bx
        // 4.3 and bx 0.6 both give column 0 and so the same colour.
        int col = int(std::floor(bx)) % per_row;
        float fx = bx - std::floor(bx), fy = ry - row;
        float px = std::min(fx, 1 - fx) * (float(N) / per_row), py = std::min(fy, 1 - fy) * (float(N) / rows);
        float d = std::min(px, py);
        // Each brick gives up half the mortar width on its own side: with mw 2.5 the first 1.25
        // pixels are pure mortar and the brick is complete at 2.75.
        float brick = smooth(mw * 0.5f, mw * 0.5f + 1.5f, d);
        uint32_t id = hash32(uint32_t(row * 97 + col) + seed);
        float n = fb(u, v, 8, 5, seed + 3);
        Col bc = mix(a, b, hashf(id));
        bc = scale(bc, 0.82f + 0.35f * n);
        // Darker, worn corners and a few spots.
        float spot = smooth(0.62f, 0.8f, fb(u, v, 8, 3, seed + 5));
        bc = mix(bc, scale(bc, 0.8f), spot);
        Col mc = scale(mortar, 0.85f + 0.3f * n);
        t.albedo.at(x, y) = mix(mc, bc, brick);
        t.height.at(x, y) = brick * (0.7f + 0.3f * smooth(0, 4, d)) + n * 0.12f;
    });
    t.bump = 4;
    return t;
}

// Horizontal planks with grain; plank ends staggered.
Tile planks(Col dark, Col light, int count, uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float py = v * count;
        int plank = int(py);
        float fy = py - plank;
        uint32_t id = hash32(uint32_t(plank) + seed);
        // Each plank has one joint somewhere along it.
        float joint = hashf(id);
        float ju = u - joint;
        // Measures the joint round the tile edge: a joint at 0.95 and u = 0.05 are 0.1 apart, or
        // 12.8 pixels.
        ju -= std::floor(ju);
        float jd = std::min(ju, 1 - ju) * N;
        float gap = std::min(std::min(fy, 1 - fy) * (float(N) / count), jd);
        float solid = smooth(0.6f, 1.8f, gap);
        // The plank number goes into the seed so that the grain breaks at each board. Two cells
        // along the board against eight down the tile stretch the grain lengthwise.
        float warp = fb(u, v, 2, 4, seed + uint32_t(plank) * 7, 0.5f, 8);
        float grain = 0.5f + 0.5f * std::sin((fy * 3.0f + warp * 6.0f + hashf(id * 5) * 10) * PI * 2);
        float fine = n2(u, v, 4, 64, seed + 13);
        float c = clamp01(0.25f + 0.45f * grain * grain + 0.25f * fine + 0.15f * (hashf(id * 9) - 0.5f));
        // A knot on some planks.
        float kx = std::fabs(u - hashf(id * 11)), kdist;
        kx = std::min(kx, 1 - kx);
        // With 4 planks a board is a quarter of the tile high, so the factor 4 makes the knot
        // round. Another count would need another factor.
        kdist = std::hypot(kx * 4, (fy - 0.5f));
        float knot = (hashf(id * 13) > 0.5f) ? smooth(0.22f, 0.05f, kdist) : 0;
        c = clamp01(c - knot * 0.6f);
        Col col = mix(dark, light, c);
        t.albedo.at(x, y) = mix(scale(dark, 0.35f), col, solid);
        t.height.at(x, y) = solid * 0.8f + grain * 0.05f;
        t.gloss.at(x, y) = 0.08f * solid;
    });
    t.bump = 4;
    return t;
}

// Metal plate with a bevelled rim, rivets and an optional coat of rust or patina.
Tile metal(Col base, Col hi, Col coat, float coat_amount, uint32_t seed, bool gold_pattern = false) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        // 128 cells across and 4 down make streaks one pixel wide and 32 long, the brushed look;
        // the second layer is twice as coarse.
        float brushed = n2(u, v, 128, 4, seed) * 0.5f + n2(u, v, 64, 2, seed + 1) * 0.5f;
        float n = fb(u, v, 4, 5, seed + 2);
        float ex = std::min(u, 1 - u) * N, ey = std::min(v, 1 - v) * N;
        float e = std::min(ex, ey);
        float rim = smooth(2, 6, e);
        // Rivets 10 px in from each corner and at the middle of each side.
        float riv = 0;
        for (float cx : {10.0f, 64.0f, 118.0f})
            for (float cy : {10.0f, 64.0f, 118.0f}) {
                if (cx == 64.0f && cy == 64.0f) continue;
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Height of a half ball of radius 4: 1 at the centre, 0.87 at 2 pixels and 0 from
                // 4 pixels on.
                riv = std::max(riv, std::sqrt(clamp01(1 - (d / 4.0f) * (d / 4.0f))));
            }
        float pattern = 0;
        if (gold_pattern) {
            // Embossed diamonds in the middle of the plate.
            float du = std::fabs(std::fmod(u * 4, 1.0f) - 0.5f), dv = std::fabs(std::fmod(v * 4, 1.0f) - 0.5f);
            pattern = smooth(0.32f, 0.26f, du + dv) * smooth(12, 16, e);
        }
        Col c = mix(base, hi, clamp01(brushed * 0.7f + n * 0.3f));
        c = mix(scale(c, 0.75f), c, rim);
        // The coat lies where the noise passes a threshold that sinks as coat_amount grows: it
        // starts at 0.305 for 0.9 and at 0.375 for 0.7. An amount of 0 gives no coat, so the empty
        // colour passed for bare metal does not show.
        float cm = coat_amount > 0 ? smooth(0.62f - coat_amount * 0.35f, 0.72f - coat_amount * 0.35f,
                                                fb(u, v, 4, 6, seed + 7, 0.6f)) : 0;
        // Rivet tops stay bare, and the coated parts also lose their gloss below.
        c = mix(c, scale(coat, 0.8f + 0.4f * fb(u, v, 16, 3, seed + 9)), cm * (1 - riv));
        c = mix(c, hi, riv * 0.5f);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = rim * 0.5f + riv * 0.4f + pattern * 0.25f + brushed * 0.03f + cm * 0.06f;
        t.gloss.at(x, y) = 0.5f * (1 - cm);
    });
    t.bump = 5;
    return t;
}

// Faceted crystal: each cell a flat facet with its own tilt.
Tile crystal(Col dark, Col mid, Col light, uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float f1, f2;
        uint32_t id;
        cl(u, v, 5, seed, f1, f2, id);
        float edge = f2 - f1;
        float ax = hashf(id) - 0.5f, ay = hashf(id * 7 + 1) - 0.5f;
        float facet = clamp01(0.5f + ax * (u * 5 - std::floor(u * 5)) + ay * (v * 5 - std::floor(v * 5)));
        float lightness = clamp01(0.25f + 0.6f * hashf(id * 3 + 2) + 0.3f * (ax - ay));
        Col c = ramp({dark, mid, light}, lightness);
        float line = smooth(0.05f, 0.0f, edge);
        // The sixth power keeps just the noise peaks: after the factor 3, noise of 0.5 gives 0.05
        // and 0.8 gives 0.79.
        float sparkle = std::pow(fb(u, v, 32, 2, seed + 5), 6.0f) * 3;
        c = mix(c, light, clamp01(line * 0.8f + sparkle));
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = facet * 0.3f + smooth(0, 0.1f, edge) * 0.3f;
        t.gloss.at(x, y) = 0.9f;
        t.glow.at(x, y) = 0.35f;
    });
    t.bump = 3;
    return t;
}

// Glowing cracks between dark crust plates.
Tile lava(Col crust, Col hot, Col core, uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float f1, f2;
        uint32_t id;
        float w = fb(u, v, 4, 3, seed + 3);
        // Noise moves the lookup point by up to 0.04 so that the cracks wander, and the floor
        // steps bring it back into 0..1. The noise itself repeats, so the bent cells still meet at
        // the tile edges.
        float uu = u + (w - 0.5f) * 0.08f, vv = v + (fb(u, v, 4, 3, seed + 4) - 0.5f) * 0.08f;
        uu -= std::floor(uu);
        vv -= std::floor(vv);
        cl(uu, vv, 5, seed, f1, f2, id);
        float edge = f2 - f1;
        float n = fb(u, v, 8, 5, seed + 1);
        float crack = smooth(0.16f, 0.0f, edge + (n - 0.5f) * 0.1f);
        float heat = clamp01(crack * 1.2f + smooth(0.7f, 0.9f, n) * 0.4f);
        Col crustc = scale(crust, 0.6f + 0.7f * n);
        // Up to a crack value of 0.2 the colour is pure hot, and from about 0.87 on it is pure
        // core.
        Col c = mix(crustc, ramp({hot, core}, clamp01(crack * 1.5f - 0.3f)), heat);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = (1 - crack) * 0.7f + n * 0.2f;
        // Heat doubles as glow, so the cracks keep their colour although they are the lowest part
        // of the relief.
        t.glow.at(x, y) = heat;
    });
    t.bump = 4;
    return t;
}

Tile sand(Col dark, Col light, uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float warp = fb(u, v, 2, 4, seed);
        // Five whole turns down and one across make slanted ripples that meet at the edges; a
        // fractional factor would leave a seam. The warp bends them.
        float ripple = 0.5f + 0.5f * std::sin(2 * PI * (5 * v + u + 1.2f * warp));
        float grain = n2(u, v, 128, 128, seed + 1) * 0.5f + n2(u, v, 64, 64, seed + 2) * 0.5f;
        float n = fb(u, v, 4, 4, seed + 3);
        Col c = mix(dark, light, clamp01(0.3f + 0.3f * ripple + 0.3f * grain + 0.2f * (n - 0.5f)));
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = ripple * 0.35f + grain * 0.12f;
    });
    t.bump = 3;
    return t;
}

Tile checker(Col a, Col b, int n, uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        int cx = int(u * n), cy = int(v * n);
        float fx = u * n - cx, fy = v * n - cy;
        float e = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy)) * (float(N) / n);
        float bevel = smooth(0, 3, e);
        float noise = fb(u, v, 8, 4, seed);
        // n must be even so that the pattern goes on across the tile edge: with 4, column 3 and
        // the next tile's column 0 differ in colour.
        Col c = ((cx + cy) % 2) ? a : b;
        c = scale(c, 0.9f + 0.2f * noise);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = bevel * 0.5f;
        t.gloss.at(x, y) = 0.35f;
    });
    t.bump = 3;
    return t;
}

Tile marble(Col base, Col vein, Col accent, uint32_t seed, bool slab_lines = true) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float w = fb(u, v, 2, 5, seed, 0.5f);
        // Veins run along the curves where this sine crosses zero. The whole factors on u and v
        // keep them joined over the tile edges.
        float s = std::sin(2 * PI * (u + 2 * v) + w * 7.0f);
        float veins = std::pow(1 - std::fabs(s), 9.0f) * (0.7f + 0.3f * fb(u, v, 4, 3, seed + 7));
        float s2 = std::sin(2 * PI * (2 * u - v) + fb(u, v, 2, 5, seed + 3) * 6.0f);
        // The higher power makes these veins finer: a base of 0.9 gives 0.39 to the ninth power
        // but 0.015 to the fortieth.
        float thin = std::pow(1 - std::fabs(s2), 40.0f) * 0.45f;
        float cloud = fb(u, v, 4, 4, seed + 5);
        Col c = mix(base, accent, cloud * 0.35f);
        c = mix(c, vein, clamp01(veins + thin));
        float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * N;
        // The outermost pixel centres lie half a pixel from the edge, where rim is 0. There the
        // slab is sunk and darkened to 80 percent, so that neighbouring blocks show a joint.
        float rim = slab_lines ? smooth(0.5f, 2.0f, e) : 1.0f;
        t.albedo.at(x, y) = scale(c, 0.8f + 0.2f * rim);
        t.height.at(x, y) = rim * 0.5f;
        t.gloss.at(x, y) = 0.6f;
    });
    t.bump = 3;
    return t;
}

// Glazed square tiles with grout.
Tile ceramic(Col a, Col b, Col grout, int n, uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        int cx = int(u * n), cy = int(v * n);
        float fx = u * n - cx, fy = v * n - cy;
        float e = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy)) * (float(N) / n);
        float tile = smooth(1.0f, 2.5f, e);
        uint32_t id = hash32(uint32_t(cy * 31 + cx) + seed);
        float noise = fb(u, v, 8, 3, seed + 1);
        Col c = mix(a, b, hashf(id) * 0.7f + noise * 0.3f);
        // Glaze: lighter towards the upper left of each tile.
        c = scale(c, 0.9f + 0.2f * (1 - (fx + fy) * 0.5f));
        t.albedo.at(x, y) = mix(scale(grout, 0.9f + 0.2f * noise), c, tile);
        // The tile rises in two steps: steeply at the grout, then by a slight swell that ends 6
        // pixels in.
        t.height.at(x, y) = tile * 0.5f + smooth(2.5f, 6, e) * 0.1f;
        t.gloss.at(x, y) = 0.7f * tile;
    });
    t.bump = 3;
    return t;
}

// ---- single designs -------------------------------------------------------------------------

Tile ice(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float n = fb(u, v, 3, 5, seed);
        float f1, f2;
        uint32_t id;
        float wu = u + (fb(u, v, 4, 3, seed + 7) - 0.5f) * 0.1f, wv = v + (fb(u, v, 4, 3, seed + 8) - 0.5f) * 0.1f;
        wu -= std::floor(wu);
        wv -= std::floor(wv);
        cl(wu, wv, 3, seed + 2, f1, f2, id);
        float crack = smooth(0.03f, 0.0f, f2 - f1) * 0.5f;
        // The diagonal coordinates still tile: a step of 1 in u moves each of them by three whole
        // cells. v - u can be negative, which lat allows for.
        float streak = std::pow(n2(u + v, v - u, 3, 3, seed + 6), 3.0f) * 0.5f;
        Col c = ramp({rgb(120, 170, 210), rgb(175, 215, 240), rgb(230, 245, 255)}, clamp01(n * 0.8f + streak * 0.4f));
        c = mix(c, {1, 1, 1, 1}, crack * 0.8f);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = n * 0.2f - crack * 0.2f;
        t.gloss.at(x, y) = 1.0f;
        t.glow.at(x, y) = 0.2f;
    });
    t.bump = 3;
    return t;
}

Tile snow(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float n = fb(u, v, 4, 6, seed, 0.55f);
        float sp = n2(u, v, 128, 128, seed + 1);
        // At 128 by 128 cells the noise is the mean of four lattice values, so all four must be
        // high to pass 0.93, and few pixels do.
        float sparkle = sp > 0.93f ? 1.0f : 0.0f;
        Col c = mix(rgb(200, 215, 235), rgb(250, 252, 255), n);
        c = mix(c, {1, 1, 1, 1}, sparkle);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = n * 0.8f;
        t.gloss.at(x, y) = 0.3f;
    });
    t.bump = 3;
    return t;
}

Tile obsidian(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float f1, f2;
        uint32_t id;
        cl(u, v, 4, seed, f1, f2, id);
        float n = fb(u, v, 4, 5, seed + 1);
        // The cube holds the sheen to the noise peaks: 0.5 gives 0.09 and 0.9 gives 0.91.
        float sheen = std::pow(clamp01(fb(u, v, 2, 3, seed + 2) * 1.3f - 0.2f), 3.0f);
        Col c = mix(rgb(14, 10, 22), rgb(52, 36, 78), clamp01(n * 0.6f + hashf(id) * 0.4f));
        c = mix(c, rgb(120, 90, 170), sheen * 0.6f);
        c = mix(c, rgb(90, 70, 130), smooth(0.04f, 0.0f, f2 - f1) * 0.6f);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = smooth(0, 0.12f, f2 - f1) * 0.4f + n * 0.1f;
        t.gloss.at(x, y) = 1.0f;
    });
    t.bump = 4;
    return t;
}

Tile tread(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        // Raised diagonal lozenges in alternating directions on an 8 x 8 grid.
        int cx = int(u * 8), cy = int(v * 8);
        float fx = u * 8 - cx - 0.5f, fy = v * 8 - cy - 0.5f;
        // 0.785 is 45 degrees in radians. The sign alternates like a checkerboard, and the even
        // grid of 8 carries that on into the next tile.
        float a = ((cx + cy) % 2) ? 0.785f : -0.785f;
        float rx = fx * std::cos(a) - fy * std::sin(a), ry = fx * std::sin(a) + fy * std::cos(a);
        float d = sd_round_rect(rx, ry, 0, 0, 0.36f, 0.09f, 0.09f);
        float bump = smooth(0.03f, -0.05f, d);
        float n = fb(u, v, 8, 4, seed);
        float brushed = n2(u, v, 128, 8, seed + 1);
        Col c = mix(rgb(120, 125, 132), rgb(185, 190, 198), clamp01(n * 0.5f + brushed * 0.5f));
        t.albedo.at(x, y) = mix(c, rgb(205, 210, 215), bump * 0.3f);
        t.height.at(x, y) = bump * 0.6f;
        t.gloss.at(x, y) = 0.6f;
    });
    t.bump = 5;
    return t;
}

Tile crate(uint32_t seed) {
    // pl stays as the source of the boards while t, its copy, is painted over. The copy also
    // brings along the gloss and the relief strength, which are not set again here.
    Tile pl = planks(rgb(120, 78, 38), rgb(196, 146, 84), 4, seed);
    Tile t = pl;
    each(t, [&](int x, int y, float u, float v) {
        float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * N;
        float frame = smooth(15, 13, e);
        // Diagonal brace from the lower left to the upper right.
        float db = std::fabs((u + v) - 1.0f) * N / std::sqrt(2.0f);
        // db is a distance in pixels at right angles to the brace, which is therefore solid for 7
        // pixels to each side. The factor 1 - frame tucks its ends under the frame.
        float brace = smooth(9, 7, db) * (1 - frame);
        // Distance from the inner edge of the frame, 14 pixels in. It draws a shadow line below:
        // 60 percent brightness on the edge, full brightness 1.5 pixels away.
        float gapf = std::min(std::fabs(e - 14), 100.0f);
        float grain = n2(u, v, 4, 64, seed + 3) * 0.5f + fb(u, v, 8, 3, seed + 4) * 0.5f;
        Col wood = mix(rgb(150, 98, 48), rgb(214, 166, 100), grain);
        Col c = pl.albedo.at(x, y);
        c = scale(c, 0.8f);
        c = mix(c, wood, std::max(frame, brace));
        // Nails at the frame corners.
        float nail = 0;
        for (float cx : {7.0f, 121.0f})
            for (float cy : {7.0f, 121.0f}) nail = std::max(nail, smooth(2.5f, 1.5f, std::hypot(x + 0.5f - cx, y + 0.5f - cy)));
        c = mix(c, rgb(70, 70, 75), nail);
        float edge_shadow = smooth(0, 1.5f, gapf);
        t.albedo.at(x, y) = scale(c, 0.6f + 0.4f * edge_shadow);
        t.height.at(x, y) = pl.height.at(x, y) * 0.4f + std::max(frame, brace) * 0.6f + nail * 0.2f;
    });
    return t;
}

Tile slabs(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        int cx = int(u * 2), cy = int(v * 2);
        float fx = u * 2 - cx, fy = v * 2 - cy;
        float e = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy)) * 64;
        float slab = smooth(1.0f, 3.0f, e);
        float n = fb(u, v, 4, 6, seed, 0.55f);
        // Weathering: darker stains and a few pale patches instead of cracks.
        float stain = smooth(0.55f, 0.75f, fb(u, v, 4, 5, seed + 5, 0.6f));
        // crack holds the strength of the stain, at most 0.35; it darkens the slab and also lowers
        // it by up to 0.07.
        float crack = stain * 0.35f;
        uint32_t sid = hash32(uint32_t(cy * 2 + cx) + seed);
        Col c = mix(rgb(132, 128, 120), rgb(176, 170, 160), clamp01(n * 0.8f + hashf(sid) * 0.3f));
        c = mix(c, rgb(70, 66, 60), crack);
        t.albedo.at(x, y) = mix(rgb(70, 66, 60), c, slab);
        t.height.at(x, y) = slab * 0.6f + n * 0.15f - crack * 0.2f;
    });
    t.bump = 4;
    return t;
}

Tile hexes(uint32_t seed) {
    Tile t;
    // Pointy-top hexagons as the cells of a triangular lattice: 4 across and 4 rows down, the rows
    // squeezed a little so that the pattern repeats on the square.
    each(t, [&](int x, int y, float u, float v) {
        float X = u * 4, Y = v * 4 * 0.8660254f;
        int j0 = int(std::floor(v * 4));
        float best = 1e9f, second = 1e9f;
        int bid = 0;
        for (int j = j0 - 1; j <= j0 + 2; j++)
            for (int i = int(std::floor(X)) - 2; i <= int(std::floor(X)) + 2; i++) {
                // Odd rows sit half a step to the right, and j & 1 also holds for row -1. The
                // number of rows is even, so row 4 lines up with row 0.
                float cx = i + ((j & 1) ? 0.5f : 0.0f), cy = j * 0.8660254f;
                float d = std::hypot(X - cx, Y - cy);
                if (d < best) {
                    second = best;
                    best = d;
                    // Folds cells outside the tile onto the ones they repeat, so a hexagon cut by
                    // the edge keeps one colour: row -1, column -1 becomes 3 * 4 + 3 = 15.
                    bid = ((j % 4 + 4) % 4) * 4 + ((i % 4 + 4) % 4);
                } else if (d < second) second = d;
            }
        // Zero on the border of two hexagons. A step from there towards one centre shortens that
        // distance and lengthens the other, so the value grows twice as fast as the real distance:
        // 2.4 is reached about 1.2 pixels in.
        float edge = (second - best) * 32;
        float tile = smooth(0.8f, 2.4f, edge);
        float n = fb(u, v, 8, 3, seed);
        Col c = ramp({rgb(50, 130, 120), rgb(90, 180, 160), rgb(220, 205, 150)},
                     hashf(hash32(uint32_t(bid) + seed)) * 0.8f + n * 0.2f);
        c = scale(c, 0.9f + 0.2f * (1 - best));
        t.albedo.at(x, y) = mix(rgb(60, 58, 54), c, tile);
        t.height.at(x, y) = tile * 0.5f + smooth(2.4f, 8, edge) * 0.1f;
        t.gloss.at(x, y) = 0.5f * tile;
    });
    t.bump = 3;
    return t;
}

Tile water(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float wu = u + (fb(u, v, 2, 3, seed) - 0.5f) * 0.15f, wv = v + (fb(u, v, 2, 3, seed + 1) - 0.5f) * 0.15f;
        wu -= std::floor(wu);
        wv -= std::floor(wv);
        float f1, f2;
        uint32_t id;
        cl(wu, wv, 4, seed + 2, f1, f2, id);
        // Squaring narrows the bright lines: a value of 0.5 drops to 0.25 while the middle of the
        // line stays at 1.
        float caustic = std::pow(smooth(0.25f, 0.0f, f2 - f1), 2.0f);
        float n = fb(u, v, 3, 4, seed + 3);
        Col c = ramp({rgb(10, 50, 110), rgb(20, 100, 170), rgb(60, 160, 210)}, n);
        c = mix(c, rgb(190, 235, 255), caustic * 0.7f);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = n * 0.3f + caustic * 0.2f;
        t.gloss.at(x, y) = 1.0f;
        t.glow.at(x, y) = 0.3f;
    });
    t.bump = 2;
    return t;
}

Tile leaves(uint32_t seed) {
    Tile t;
    // Leaves are stamped one by one and need not cover every pixel, so the ground is filled first,
    // or the default grey would show in the gaps. Height 0 puts it beneath the leaves.
    for (auto &p : t.albedo.px) p = rgb(20, 50, 18);
    for (auto &h : t.height.v) h = 0;
    // Overlapping leaves, drawn back to front, each an ellipse with a midrib.
    for (int i = 0; i < 420; i++) {
        float cx = hashf(seed + i * 3) * N, cy = hashf(seed + i * 3 + 1) * N;
        float ang = hashf(seed + i * 3 + 2) * 2 * PI;
        float len = 9 + hashf(seed * 7 + i) * 6, wid = len * 0.45f;
        float ca = std::cos(ang), sa = std::sin(ang);
        Col lc = ramp({rgb(40, 90, 30), rgb(70, 140, 45), rgb(130, 185, 70)}, hashf(seed * 11 + i));
        float layer = float(i) / 420;
        // The box must hold the leaf at any angle, so it reaches the long half axis, 9 to 15
        // pixels, plus a small margin.
        int r = int(len) + 2;
        for (int dy = -r; dy <= r; dy++)
            for (int dx = -r; dx <= r; dx++) {
                float px = dx + 0.5f, py = dy + 0.5f;
                float lx = px * ca + py * sa, ly = -px * sa + py * ca;
                float e = (lx / len) * (lx / len) + (ly / wid) * (ly / wid);
                if (e > 1) continue;
                // A leaf that crosses the edge comes back in on the other side: column 126 plus 5
                // lands on 3, and -17 on 111.
                int X = ((int(cx) + dx) % N + N) % N, Y = ((int(cy) + dy) % N + N) % N;
                float rib = smooth(0.9f, 0.0f, std::fabs(ly)) * 0.25f;
                // Runs from 0.5 at one tip to 1 at the other, with up to 0.25 more on the midrib.
                // In this loop the name hides the function shade.
                float shade = 0.75f + 0.25f * (lx / len) + rib;
                t.albedo.at(X, Y) = scale(lc, shade);
                // Half the height comes from the drawing order and half from the dome of the leaf,
                // so later leaves tend to stand higher and their outlines show in the relief.
                t.height.at(X, Y) = layer * 0.5f + (1 - e) * 0.5f;
            }
    }
    t.bump = 3;
    return t;
}

Tile granite(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float n = fb(u, v, 8, 5, seed);
        float f1, f2;
        uint32_t id;
        cl(u, v, 20, seed + 1, f1, f2, id);
        float hue = hashf(id);
        Col fleck = hue < 0.45f ? rgb(40, 38, 44) : hue < 0.8f ? rgb(215, 208, 200) : rgb(190, 120, 105);
        float fine = n2(u, v, 64, 64, seed + 3);
        Col c = mix(rgb(132, 126, 128), fleck, 0.6f * smooth(0.7f, 0.35f, f1));
        // The weight is zero at fine = 0.5, just where the colour switches, so the two tones meet
        // without a hard step.
        c = mix(c, fine > 0.5f ? rgb(200, 196, 190) : rgb(70, 68, 72), std::fabs(fine - 0.5f) * 0.3f);
        c = scale(c, 0.8f + 0.4f * n);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = n * 0.3f;
        t.gloss.at(x, y) = 0.4f;
    });
    t.bump = 2;
    return t;
}

Tile glass(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * N;
        float frame = smooth(6, 3, e);
        float inner = smooth(3, 10, e);
        float n = fb(u, v, 2, 4, seed);
        // Diagonal reflection streaks.
        float s = u + v;
        // These diagonals would break off at the tile edge; inner, used below, is 0 in the outer 3
        // pixels and fades them out before it.
        float streak = smooth(0.08f, 0.0f, std::fabs(s - 0.55f)) * 0.6f + smooth(0.03f, 0.0f, std::fabs(s - 0.75f)) * 0.4f;
        Col c = mix(rgb(110, 170, 190), rgb(170, 220, 235), n);
        c = mix(c, rgb(235, 250, 255), streak * inner);
        c = mix(c, rgb(200, 230, 240), frame);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = frame * 0.5f + inner * 0.2f;
        t.gloss.at(x, y) = 1.0f;
        t.glow.at(x, y) = 0.3f;
    });
    t.bump = 3;
    return t;
}

Tile mosaic(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        int n = 8;
        int cx = int(u * n), cy = int(v * n);
        float fx = u * n - cx, fy = v * n - cy;
        float e = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy)) * (float(N) / n);
        float tile = smooth(0.8f, 1.8f, e);
        // Concentric colour bands around the tile centre, with a little randomness.
        float ring = std::max(std::fabs(cx - 3.5f), std::fabs(cy - 3.5f));
        uint32_t id = hash32(uint32_t(cy * 8 + cx) + seed);
        Col band = ramp({rgb(230, 190, 60), rgb(200, 70, 50), rgb(40, 110, 170), rgb(240, 240, 230)}, clamp01(ring / 3.5f));
        Col c = mix(band, ramp({rgb(200, 70, 50), rgb(40, 110, 170), rgb(230, 190, 60)}, hashf(id)), 0.25f);
        c = scale(c, 0.9f + 0.15f * fb(u, v, 16, 2, seed + 1));
        t.albedo.at(x, y) = mix(rgb(90, 86, 80), c, tile);
        t.height.at(x, y) = tile * 0.5f;
        t.gloss.at(x, y) = 0.5f * tile;
    });
    t.bump = 3;
    return t;
}

Tile circuit(uint32_t seed) {
    Tile t;
    // Traces on a 16 px grid: each grid edge lit or not by hash, with pads at some nodes.
    const int g = 8;
    // A grid edge belongs to the node at its left end (dir 0) or upper end (dir 1). Node numbers
    // wrap, 8 to 0 and -1 to 7, so traces run on into the next tile.
    auto edge_on = [&](int a, int b, int dir) {
        a = (a % g + g) % g;
        b = (b % g + g) % g;
        return hashf(hash32(uint32_t(a * 131 + b * 7 + dir) + seed)) > 0.55f;
    };
    each(t, [&](int x, int y, float u, float v) {
        float gx = u * g, gy = v * g;
        // Rounds to the nearest node, so dx and dy run from -8 to 8 pixels and each pixel sees
        // only half of a grid edge. The left half asks node cx - 1 and the right half its own
        // node, and both get the same answer.
        int cx = int(std::floor(gx + 0.5f)), cy = int(std::floor(gy + 0.5f));
        float dx = (gx - cx) * 16, dy = (gy - cy) * 16;
        float trace = 0;
        // Horizontal edge from node (cx, cy) to the right or from the left neighbour.
        if (std::fabs(dy) < 1.2f && ((dx >= 0 && edge_on(cx, cy, 0)) || (dx < 0 && edge_on(cx - 1, cy, 0)))) trace = 1;
        if (std::fabs(dx) < 1.2f && ((dy >= 0 && edge_on(cx, cy, 1)) || (dy < 0 && edge_on(cx, cy - 1, 1)))) trace = 1;
        // The pads have a draw of their own, so one can sit on a node that no trace reaches.
        float pad = hashf(hash32(uint32_t(((cx % g + g) % g) * 17 + ((cy % g + g) % g)) + seed * 3)) > 0.7f
                        ? smooth(3.2f, 2.2f, std::hypot(dx, dy)) : 0;
        float lit = std::max(trace, pad);
        float n = fb(u, v, 4, 4, seed + 5);
        float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * N;
        float rim = smooth(1, 4, e);
        Col base = mix(rgb(22, 30, 36), rgb(40, 52, 60), n);
        base = mix(scale(base, 0.6f), base, rim);
        Col c = mix(base, rgb(80, 240, 220), lit);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = rim * 0.5f + lit * 0.1f;
        t.glow.at(x, y) = lit;
        t.gloss.at(x, y) = 0.3f;
    });
    // A soft halo around the traces.
    Mask halo = blur(t.glow, 3, true);
    each(t, [&](int x, int y, float, float) {
        Col &c = t.albedo.at(x, y);
        float h = halo.at(x, y) * 0.6f * (1 - t.glow.at(x, y));
        c = mix(c, rgb(40, 160, 150), h);
    });
    t.bump = 4;
    return t;
}

Tile candy(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        float s = (u + v) * 4;
        float f = s - std::floor(s);
        // The stripe rises around 0.45 to 0.5 and falls at 0.95 to 1, so it fills about half of
        // each period. s grows by 4 over a tile, so f matches at opposite edges.
        float stripe = smooth(0.45f, 0.5f, f) * smooth(1.0f, 0.95f, f);
        float n = fb(u, v, 8, 3, seed);
        Col c = mix(rgb(250, 240, 245), rgb(230, 70, 120), stripe);
        c = scale(c, 0.92f + 0.1f * n);
        float sheen = std::pow(0.5f + 0.5f * std::sin(2 * PI * (u - v) * 2), 8.0f) * 0.3f;
        c = mix(c, {1, 1, 1, 1}, sheen);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = stripe * 0.15f;
        t.gloss.at(x, y) = 0.8f;
    });
    t.bump = 3;
    return t;
}

Tile parquet(uint32_t seed) {
    Tile t;
    // 4 x 4 squares, each of four strips, direction alternating like a basket weave.
    each(t, [&](int x, int y, float u, float v) {
        int cx = int(u * 4), cy = int(v * 4);
        float fx = u * 4 - cx, fy = v * 4 - cy;
        bool across = (cx + cy) % 2;
        // a runs across the strips and b along them, so the code below serves both directions.
        float a = across ? fy : fx, b = across ? fx : fy;
        int strip = int(a * 4);
        float fa = a * 4 - strip;
        // Distance in pixels to the nearest joint, be it between strips, which are 8 pixels wide,
        // or around the 32-pixel square.
        float gap = std::min(std::min(fa, 1 - fa) * 8, std::min(std::min(b, 1 - b), std::min(a, 1 - a)) * 32);
        float solid = smooth(0.4f, 1.2f, gap);
        uint32_t id = hash32(uint32_t(((cy * 4 + cx) * 4 + strip)) + seed);
        float grain = n2(across ? u : v, across ? v : u, 64, 4, seed + 1) * 0.5f + 0.5f * n2(u, v, 16, 16, seed + 2);
        Col c = mix(rgb(150, 96, 50), rgb(205, 150, 90), clamp01(hashf(id) * 0.6f + grain * 0.4f));
        t.albedo.at(x, y) = mix(rgb(60, 36, 18), c, solid);
        t.height.at(x, y) = solid * 0.6f;
        t.gloss.at(x, y) = 0.2f;
    });
    t.bump = 3;
    return t;
}

Tile chocolate(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        int n = 2;
        float fx = u * n - std::floor(u * n), fy = v * n - std::floor(v * n);
        float e = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy)) * 64;
        // A bevelled, raised square: flat top from 12 px in, slopes down to the groove.
        float top = smooth(2, 12, e);
        float noise = fb(u, v, 8, 3, seed);
        Col c = mix(rgb(70, 38, 20), rgb(110, 62, 34), top * 0.7f + noise * 0.3f);
        t.albedo.at(x, y) = c;
        t.height.at(x, y) = top;
        t.gloss.at(x, y) = 0.4f;
    });
    // The strongest relief of all the designs; top spans the full 0 to 1, so the grooves read as
    // deep.
    t.bump = 6;
    return t;
}

Tile neon_grid(uint32_t seed) {
    Tile t;
    each(t, [&](int x, int y, float u, float v) {
        // Distance in pixels to the nearest grid line, one every 32 pixels. The line on the tile
        // edge is drawn half on each side, and the neighbouring block completes it.
        float gx = std::fabs(u * 4 - std::floor(u * 4 + 0.5f)) * 32, gy = std::fabs(v * 4 - std::floor(v * 4 + 0.5f)) * 32;
        float line = std::max(smooth(1.6f, 0.6f, gx), smooth(1.6f, 0.6f, gy));
        float n = fb(u, v, 4, 4, seed);
        Col c = mix(rgb(10, 8, 40), rgb(30, 14, 70), n);
        c = mix(c, rgb(255, 90, 230), line);
        t.albedo.at(x, y) = c;
        t.glow.at(x, y) = line;
        // A constant height has no slopes and the gloss stays 0, so shade passes the colours
        // through unchanged.
        t.height.at(x, y) = 0.5f;
    });
    Mask halo = blur(t.glow, 4, true);
    each(t, [&](int x, int y, float, float) {
        Col &c = t.albedo.at(x, y);
        c = mix(c, rgb(180, 40, 200), halo.at(x, y) * 0.7f * (1 - t.glow.at(x, y)));
    });
    return t;
}

Tile slime(uint32_t seed) {
    // Lava in green supplies all the layers, and the bubbles are then added to them, so this call
    // has to come first.
    Tile t = lava(rgb(30, 70, 20), rgb(120, 230, 40), rgb(230, 255, 150), seed);
    // Bubbles on top.
    each(t, [&](int x, int y, float u, float v) {
        float f1, f2;
        uint32_t id;
        cl(u, v, 8, seed + 21, f1, f2, id);
        float r = 0.12f + 0.15f * hashf(id);
        // Only cells whose hash passes 0.6 get a bubble, with a radius from 0.12 to 0.27 of a
        // cell. The ring below brightens just its outer part.
        float b = hashf(id * 5) > 0.6f ? smooth(r, r - 0.05f, f1) : 0;
        float ring = b * smooth(r - 0.1f, r - 0.02f, f1);
        Col &c = t.albedo.at(x, y);
        c = mix(c, rgb(200, 255, 140), ring * 0.8f);
        t.height.at(x, y) += b * 0.3f;
        // Taking the larger value lets bubbles glow without dimming the cracks beneath them.
        t.glow.at(x, y) = std::max(t.glow.at(x, y), b);
    });
    return t;
}

// The seed comes from the tile number alone, so a run repeats the same pictures, while designs
// that share a function, such as 1 and 14, still differ in pattern. Any number without a case of
// its own, 48 included, gives the neon grid.
Tile make_tile(int n) {
    uint32_t s = uint32_t(n) * 7919U;
    switch (n) {
    case 1: return grass(rgb(34, 84, 20), rgb(72, 140, 36), rgb(150, 200, 80), s);
    case 2: return earth(s);
    case 3: return cobble(rgb(110, 108, 104), rgb(160, 156, 148), rgb(60, 54, 46), 5, 0, s);
    case 4: return bricks(rgb(140, 52, 36), rgb(186, 84, 56), rgb(190, 180, 164), 8, 4, 2.5f, s);
    case 5: return planks(rgb(112, 70, 32), rgb(200, 148, 88), 4, s);
    case 6: return metal(rgb(110, 116, 124), rgb(180, 186, 194), {}, 0, s);
    case 7: return ice(s);
    case 8: return crystal(rgb(60, 20, 100), rgb(150, 80, 210), rgb(235, 200, 255), s);
    case 9: return lava(rgb(40, 22, 18), rgb(230, 80, 10), rgb(255, 230, 120), s);
    case 10: return sand(rgb(196, 164, 104), rgb(240, 218, 160), s);
    case 11: return checker(rgb(30, 30, 34), rgb(235, 235, 230), 4, s);
    case 12: return marble(rgb(232, 230, 224), rgb(110, 110, 120), rgb(200, 195, 190), s);
    case 13: return ceramic(rgb(40, 100, 180), rgb(90, 160, 220), rgb(220, 220, 215), 4, s);
    case 14: return grass(rgb(110, 86, 30), rgb(180, 150, 60), rgb(230, 210, 120), s);
    case 15: return cobble(rgb(96, 100, 92), rgb(140, 142, 130), rgb(50, 56, 40), 5, 0.9f, s);
    case 16: return bricks(rgb(120, 120, 118), rgb(160, 158, 152), rgb(80, 78, 74), 4, 2, 3.0f, s);
    case 17: return planks(rgb(52, 30, 18), rgb(120, 76, 44), 4, s);
    case 18: return metal(rgb(100, 104, 110), rgb(160, 164, 170), rgb(140, 66, 24), 0.9f, s);
    case 19: return snow(s);
    case 20: return crystal(rgb(10, 70, 40), rgb(40, 170, 100), rgb(190, 255, 220), s);
    case 21: return obsidian(s);
    case 22: return sand(rgb(170, 80, 40), rgb(225, 130, 75), s);
    case 23: return checker(rgb(200, 40, 30), rgb(245, 200, 40), 4, s);
    case 24: return marble(rgb(40, 110, 80), rgb(200, 240, 220), rgb(20, 70, 50), s);
    case 25: return ceramic(rgb(180, 90, 50), rgb(210, 120, 70), rgb(200, 190, 170), 2, s);
    case 26: return metal(rgb(170, 120, 30), rgb(255, 215, 90), {}, 0, s, true);
    case 27: return tread(s);
    case 28: return crate(s);
    case 29: return slabs(s);
    case 30: return hexes(s);
    case 31: return water(s);
    case 32: return leaves(s);
    case 33: return granite(s);
    case 34: return bricks(rgb(40, 70, 150), rgb(70, 110, 190), rgb(200, 200, 205), 8, 4, 2.5f, s);
    case 35: return planks(rgb(190, 160, 120), rgb(240, 222, 190), 4, s);
    case 36: return metal(rgb(150, 80, 40), rgb(220, 140, 90), rgb(70, 170, 140), 0.7f, s);
    case 37: return glass(s);
    case 38: return crystal(rgb(120, 50, 0), rgb(230, 140, 20), rgb(255, 230, 150), s);
    case 39: return slime(s);
    case 40: return cobble(rgb(110, 104, 96), rgb(170, 164, 150), rgb(70, 64, 56), 14, 0, s);
    case 41: return checker(rgb(40, 80, 190), rgb(240, 240, 245), 4, s);
    case 42: return marble(rgb(24, 22, 26), rgb(220, 180, 80), rgb(60, 56, 64), s);
    case 43: return mosaic(s);
    case 44: return circuit(s);
    case 45: return candy(s);
    case 46: return parquet(s);
    case 47: return chocolate(s);
    default: return neon_grid(s);
    }
}

} // namespace

// Builds its own Tile from n alone, so gen_tiles can hand several numbers out at once.
Image tile_image(int n) { return shade(make_tile(n)); }

void gen_tiles(const std::string &dir) {
    std::vector<std::function<void()>> jobs;
    // Deals the 48 tiles out to six jobs of eight: part 0 makes 1, 7 and so on to 43, part 5 makes
    // 6, 12 and so on to 48. No two jobs write the same file.
    for (int part = 0; part < 6; part++)
        jobs.push_back([&dir, part] {
            for (int n = 1 + part; n <= 48; n += 6)
                write_bmp(dir + "/graphics/tiles/tile" + std::to_string(n) + ".bmp", tile_image(n));
        });
    // The jobs hold dir by reference, so they have to be finished before this function returns;
    // part is copied because the loop goes on changing it.
    run_parallel(jobs);
}
