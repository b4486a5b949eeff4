// Integer hashing, lattice value noise in two and three dimensions, cellular noise.
#include "tools/common/noise.h"

#include <cmath>

static float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Each step can be undone (xor with a shifted copy, multiplication by an odd number), so different
// inputs never share a result. Zero stays zero.
uint32_t hash32(uint32_t a) {
    a ^= a >> 16;
    a *= 0x7feb352dU;
    a ^= a >> 15;
    a *= 0x846ca68bU;
    a ^= a >> 16;
    return a;
}
// Keeps 24 bits because a float holds integers of that size exactly; both 0 and 1 can occur.
float hashf(uint32_t a) { return float(hash32(a) & 0xffffff) / float(0xffffff); }

// The double remainder brings negative cells into range: with period 4, -1 becomes -1, then 3,
// then 3. period must be above zero.
static float lattice2(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return hashf(uint32_t(x) * 73856093U ^ uint32_t(y) * 19349663U ^ hash32(seed));
}

float vnoise2(float x, float y, int period, uint32_t seed) {
    // floor, not a plain cast, keeps the fraction in step below zero: -0.25 gives cell -1 and
    // fraction 0.75.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // This curve has zero slope and curvature at 0 and 1, so no creases show at cell borders.
    fx = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
    fy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    float a = lattice2(x0, y0, period, seed), b = lattice2(x0 + 1, y0, period, seed);
    float c = lattice2(x0, y0 + 1, period, seed), d = lattice2(x0 + 1, y0 + 1, period, seed);
    return lerp(lerp(a, b, fx), lerp(c, d, fx), fy);
}

float fbm2(float x, float y, int period, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * vnoise2(x, y, period, seed + uint32_t(o) * 1013U);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        // The period doubles with the coordinates, so each octave still repeats over the original
        // tile: 4 cells become 8 half-sized ones.
        period *= 2;
    }
    // Dividing by the summed amplitudes keeps the range at 0..1; octaves must be at least 1, or
    // this is 0 / 0.
    return sum / norm;
}

void cells2(float x, float y, int period, uint32_t seed, float &f1, float &f2, uint32_t &id) {
    int cx = int(std::floor(x)), cy = int(std::floor(y));
    f1 = f2 = 1e9f;
    id = 0;
    // Points keep 0.1 away from their cell's edges, so one two cells off can be as near as 1.1,
    // while the point in the home cell may be over 1.2 away. One ring of neighbours would
    // therefore not be enough.
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) {
            int gx = cx + dx, gy = cy + dy;
            int wx = ((gx % period) + period) % period, wy = ((gy % period) + period) % period;
            uint32_t h = hash32(uint32_t(wx) * 2654435761U ^ uint32_t(wy) * 40503U ^ hash32(seed + 7));
            // The hash takes the wrapped cell but the position the unwrapped one, so distances
            // stay right across the seam: with period 4, cell -1 has the point of cell 3, placed
            // at -1.
            float px = gx + 0.1f + 0.8f * hashf(h), py = gy + 0.1f + 0.8f * hashf(h ^ 0x9e3779b9U);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < f1) {
                f2 = f1;
                f1 = d;
                id = h;
            } else if (d < f2) {
                f2 = d;
            }
        }
}

static float lattice3(int x, int y, int z, uint32_t seed) {
    return hashf(uint32_t(x) * 73856093U ^ uint32_t(y) * 19349663U ^ uint32_t(z) * 83492791U ^ hash32(seed));
}

float vnoise3(float x, float y, float z, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y)), z0 = int(std::floor(z));
    float fx = x - x0, fy = y - y0, fz = z - z0;
    auto f = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    fx = f(fx);
    fy = f(fy);
    fz = f(fz);
    // Indexed z, y, x; the two blends below run along x, then y, and the last along z.
    float v[2][2][2];
    for (int k = 0; k < 2; k++)
        for (int j = 0; j < 2; j++)
            for (int i = 0; i < 2; i++) v[k][j][i] = lattice3(x0 + i, y0 + j, z0 + k, seed);
    float a = lerp(lerp(v[0][0][0], v[0][0][1], fx), lerp(v[0][1][0], v[0][1][1], fx), fy);
    float b = lerp(lerp(v[1][0][0], v[1][0][1], fx), lerp(v[1][1][0], v[1][1][1], fx), fy);
    return lerp(a, b, fz);
}

float fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * vnoise3(x, y, z, seed + uint32_t(o) * 977U);
        norm += amp;
        amp *= gain;
        // With a factor just off 2, the octaves' lattices do not stay aligned; nothing has to tile
        // here.
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm;
}

static float lattice_texture(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float noise2(float x, float y, int seed, int period) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - xi, fy = y - yi;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto wrap = [=](int i) { return period > 0 ? ((i % period) + period) % period : i; };
    // The right neighbour is wrapped separately: with period 8, cell 7 blends towards cell 0. y is
    // never wrapped.
    int x0 = wrap(xi), x1 = wrap(xi + 1);
    float a = lattice_texture(x0, yi, seed), b = lattice_texture(x1, yi, seed),
          c = lattice_texture(x0, yi + 1, seed), d = lattice_texture(x1, yi + 1, seed);
    // Bilinear blend multiplied out: at fx = fy = 1 all but d cancels.
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
