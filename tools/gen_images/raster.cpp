// Float pictures, blurs, tileable noise and the BMP/TGA file writers and readers.
#include "raster.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

Col ramp(const std::vector<Col> &stops, float t) {
    if (stops.size() == 1) return stops[0];
    t = clamp01(t) * float(stops.size() - 1);
    size_t i = std::min(size_t(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - float(i));
}

Col Image::sample(float x, float y) const {
    x -= 0.5f;
    y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto get = [&](int xx, int yy) { return at(std::clamp(xx, 0, w - 1), std::clamp(yy, 0, h - 1)); };
    Col a = mix(get(x0, y0), get(x0 + 1, y0), fx);
    Col b = mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx);
    return mix(a, b, fy);
}

void blend_over(Col &d, Col s) {
    float a = s.a + d.a * (1 - s.a);
    if (a <= 0) {
        d = {0, 0, 0, 0};
        return;
    }
    d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
    d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
    d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
    d.a = a;
}

void paint_mask(Image &img, const Mask &m, Col c, int ox, int oy) {
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            int X = x + ox, Y = y + oy;
            if (X < 0 || Y < 0 || X >= img.w || Y >= img.h) continue;
            float k = m.at(x, y);
            if (k <= 0) continue;
            Col s = c;
            s.a *= clamp01(k);
            blend_over(img.at(X, Y), s);
        }
}

// One box pass along rows (dir 0) or columns (dir 1) over a float channel.
static void box_pass(std::vector<float> &v, int w, int h, int r, bool cols, bool wrap) {
    if (r <= 0) return;
    std::vector<float> out(v.size());
    int n = cols ? h : w, lines = cols ? w : h;
    std::vector<float> line(n);
    for (int l = 0; l < lines; l++) {
        for (int i = 0; i < n; i++) line[i] = cols ? v[size_t(i) * w + l] : v[size_t(l) * w + i];
        auto get = [&](int i) {
            if (wrap) return line[((i % n) + n) % n];
            return (i < 0 || i >= n) ? 0.0f : line[i];
        };
        float sum = 0;
        for (int i = -r; i <= r; i++) sum += get(i);
        for (int i = 0; i < n; i++) {
            float val = sum / float(2 * r + 1);
            if (cols) out[size_t(i) * w + l] = val;
            else out[size_t(l) * w + i] = val;
            sum += get(i + r + 1) - get(i - r);
        }
    }
    v.swap(out);
}

Mask blur(const Mask &m, float radius, bool wrap) {
    Mask o = m;
    int r = std::max(1, int(radius / 1.7f + 0.5f));
    for (int k = 0; k < 3; k++) {
        box_pass(o.v, o.w, o.h, r, false, wrap);
        box_pass(o.v, o.w, o.h, r, true, wrap);
    }
    return o;
}

Image blur(const Image &img, float radius, bool wrap) {
    // Blur premultiplied colour so transparent pixels do not darken the edges.
    Image o = img;
    std::vector<float> ch[4];
    for (auto &c : ch) c.resize(img.px.size());
    for (size_t i = 0; i < img.px.size(); i++) {
        const Col &p = img.px[i];
        ch[0][i] = p.r * p.a;
        ch[1][i] = p.g * p.a;
        ch[2][i] = p.b * p.a;
        ch[3][i] = p.a;
    }
    int r = std::max(1, int(radius / 1.7f + 0.5f));
    for (auto &c : ch)
        for (int k = 0; k < 3; k++) {
            box_pass(c, img.w, img.h, r, false, wrap);
            box_pass(c, img.w, img.h, r, true, wrap);
        }
    for (size_t i = 0; i < img.px.size(); i++) {
        float a = ch[3][i];
        o.px[i] = a > 1e-6f ? Col{ch[0][i] / a, ch[1][i] / a, ch[2][i] / a, a} : Col{0, 0, 0, 0};
    }
    return o;
}

Mask dilate(const Mask &m, float radius) {
    Mask o(m.w, m.h);
    int r = int(std::ceil(radius));
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            float best = 0;
            for (int dy = -r; dy <= r; dy++)
                for (int dx = -r; dx <= r; dx++) {
                    float d = std::sqrt(float(dx * dx + dy * dy));
                    if (d > radius + 0.5f) continue;
                    float v = m.get(x + dx, y + dy);
                    float edge = clamp01(radius + 0.5f - d); // soft rim of the disc
                    best = std::max(best, v * edge);
                }
            o.at(x, y) = best;
        }
    return o;
}

Image resize(const Image &img, int w, int h) {
    // Premultiplied area average when shrinking, bilinear when growing.
    Image o(w, h);
    float sx = float(img.w) / w, sy = float(img.h) / h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            if (sx <= 1 && sy <= 1) {
                o.at(x, y) = img.sample((x + 0.5f) * sx, (y + 0.5f) * sy);
                continue;
            }
            float r = 0, g = 0, b = 0, a = 0, wsum = 0;
            for (int yy = int(y0); yy < int(std::ceil(y1)) && yy < img.h; yy++) {
                float wy = std::min(y1, float(yy + 1)) - std::max(y0, float(yy));
                for (int xx = int(x0); xx < int(std::ceil(x1)) && xx < img.w; xx++) {
                    float wx = std::min(x1, float(xx + 1)) - std::max(x0, float(xx));
                    float k = wx * wy;
                    const Col &p = img.at(xx, yy);
                    r += p.r * p.a * k;
                    g += p.g * p.a * k;
                    b += p.b * p.a * k;
                    a += p.a * k;
                    wsum += k;
                }
            }
            o.at(x, y) = a > 1e-6f ? Col{r / a, g / a, b / a, a / wsum} : Col{0, 0, 0, 0};
        }
    return o;
}

uint32_t hash32(uint32_t a) {
    a ^= a >> 16;
    a *= 0x7feb352dU;
    a ^= a >> 15;
    a *= 0x846ca68bU;
    a ^= a >> 16;
    return a;
}
float hashf(uint32_t a) { return float(hash32(a) & 0xffffff) / float(0xffffff); }

static float lattice2(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return hashf(uint32_t(x) * 73856093U ^ uint32_t(y) * 19349663U ^ hash32(seed));
}

float vnoise2(float x, float y, int period, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    fx = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
    fy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    float a = lattice2(x0, y0, period, seed), b = lattice2(x0 + 1, y0, period, seed);
    float c = lattice2(x0, y0 + 1, period, seed), d = lattice2(x0 + 1, y0 + 1, period, seed);
    return lerpf(lerpf(a, b, fx), lerpf(c, d, fx), fy);
}

float fbm2(float x, float y, int period, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * vnoise2(x, y, period, seed + uint32_t(o) * 1013U);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / norm;
}

void cells2(float x, float y, int period, uint32_t seed, float &f1, float &f2, uint32_t &id) {
    int cx = int(std::floor(x)), cy = int(std::floor(y));
    f1 = f2 = 1e9f;
    id = 0;
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) {
            int gx = cx + dx, gy = cy + dy;
            int wx = ((gx % period) + period) % period, wy = ((gy % period) + period) % period;
            uint32_t h = hash32(uint32_t(wx) * 2654435761U ^ uint32_t(wy) * 40503U ^ hash32(seed + 7));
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
    float v[2][2][2];
    for (int k = 0; k < 2; k++)
        for (int j = 0; j < 2; j++)
            for (int i = 0; i < 2; i++) v[k][j][i] = lattice3(x0 + i, y0 + j, z0 + k, seed);
    float a = lerpf(lerpf(v[0][0][0], v[0][0][1], fx), lerpf(v[0][1][0], v[0][1][1], fx), fy);
    float b = lerpf(lerpf(v[1][0][0], v[1][0][1], fx), lerpf(v[1][1][0], v[1][1][1], fx), fy);
    return lerpf(a, b, fz);
}

float fbm3(float x, float y, float z, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * vnoise3(x, y, z, seed + uint32_t(o) * 977U);
        norm += amp;
        amp *= gain;
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm;
}

void make_dirs(const std::string &path_of_file) {
    std::filesystem::path p(path_of_file);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
}

static uint8_t to8(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

static void put16(std::vector<uint8_t> &b, unsigned v) {
    b.push_back(uint8_t(v & 255));
    b.push_back(uint8_t(v >> 8));
}
static void put32(std::vector<uint8_t> &b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

static void write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    make_dirs(path);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        throw std::runtime_error("cannot write " + path);
    std::fclose(f);
}

void write_bmp(const std::string &path, const Image &img) {
    int stride = (img.w * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, uint32_t(54 + stride * img.h));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, uint32_t(img.w));
    put32(b, uint32_t(img.h)); // positive: bottom row first
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, uint32_t(stride * img.h));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int y = img.h - 1; y >= 0; y--) {
        for (int x = 0; x < img.w; x++) {
            const Col &p = img.at(x, y);
            b.push_back(to8(p.b));
            b.push_back(to8(p.g));
            b.push_back(to8(p.r));
        }
        for (int k = img.w * 3; k < stride; k++) b.push_back(0);
    }
    write_file(path, b);
}

// Gives fully transparent pixels the colour of the nearest visible ones. The game filters and
// mipmaps these textures, and a transparent black rim would otherwise darken every edge.
static Image bleed_colour(const Image &src) {
    Image img = src;
    for (float radius : {2.0f, 6.0f, 20.0f, 60.0f}) {
        Image soft = blur(img, radius);
        bool left = false;
        for (size_t i = 0; i < img.px.size(); i++) {
            Col &p = img.px[i];
            if (p.a >= 1 / 255.0f || src.px[i].a >= 1 / 255.0f) continue;
            if (soft.px[i].a > 1e-4f) {
                p = {soft.px[i].r, soft.px[i].g, soft.px[i].b, 0.002f}; // counts as colour for the next pass
            } else {
                left = true;
            }
        }
        if (!left) break;
    }
    for (size_t i = 0; i < img.px.size(); i++)
        if (src.px[i].a < 1 / 255.0f) img.px[i].a = 0;
    return img;
}

void write_tga(const std::string &path, const Image &picture, bool alpha) {
    Image img = alpha ? bleed_colour(picture) : picture;
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(b, unsigned(img.w));
    put16(b, unsigned(img.h));
    b.push_back(alpha ? 32 : 24);
    b.push_back(alpha ? 8 : 0); // alpha bits; origin bottom-left
    for (int y = img.h - 1; y >= 0; y--)
        for (int x = 0; x < img.w; x++) {
            const Col &p = img.at(x, y);
            b.push_back(to8(p.b));
            b.push_back(to8(p.g));
            b.push_back(to8(p.r));
            if (alpha) b.push_back(to8(p.a));
        }
    write_file(path, b);
}

static bool read_all(const std::string &path, std::vector<uint8_t> &b) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    b.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

static uint32_t get16(const std::vector<uint8_t> &b, size_t o) { return b[o] | (b[o + 1] << 8); }
static uint32_t get32(const std::vector<uint8_t> &b, size_t o) { return get16(b, o) | (get16(b, o + 2) << 16); }

bool read_bmp(const std::string &path, Image &img) {
    std::vector<uint8_t> b;
    if (!read_all(path, b) || b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    uint32_t off = get32(b, 10);
    int w = int(get32(b, 18)), h = int(get32(b, 22));
    if (get16(b, 28) != 24 || w <= 0 || h <= 0) return false;
    size_t stride = size_t((w * 3 + 3) & ~3);
    if (b.size() < off + stride * size_t(h)) return false;
    img = Image(w, h);
    for (int y = 0; y < h; y++) {
        const uint8_t *row = &b[off + stride * size_t(h - 1 - y)];
        for (int x = 0; x < w; x++)
            img.at(x, y) = {row[x * 3 + 2] / 255.0f, row[x * 3 + 1] / 255.0f, row[x * 3] / 255.0f, 1};
    }
    return true;
}

bool read_tga(const std::string &path, Image &img, int *bits) {
    std::vector<uint8_t> b;
    if (!read_all(path, b) || b.size() < 18) return false;
    static const uint8_t head[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; i++)
        if (b[i] != head[i]) return false;
    int w = int(get16(b, 12)), h = int(get16(b, 14)), bpp = b[16];
    if (w == 0 || h == 0 || (bpp != 24 && bpp != 32)) return false;
    size_t n = size_t(bpp / 8);
    if (b.size() < 18 + n * size_t(w) * size_t(h)) return false;
    if (bits) *bits = bpp;
    img = Image(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t *p = &b[18 + n * (size_t(h - 1 - y) * size_t(w) + size_t(x))];
            img.at(x, y) = {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, n == 4 ? p[3] / 255.0f : 1.0f};
        }
    return true;
}
