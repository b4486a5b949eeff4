// The five skyboxes: each face is the sky seen through that face of the game's skybox cube, so
// neighbouring faces meet without a seam. Skies: clear day above a sea of clouds, sunset,
// starry night with a moon, storm, and a nebula with a ringed planet.
#include "tools/gen_images/draw.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/common/vec3.h"

// Corners of each face quad as the game's skybox draws them (in the cube's own frame, before its
// 90 degree turn about x); texture coordinates (1,1), (0,1), (1,0), (0,0) in corner order.
const SkyFace sky_faces[6] = {
    {"front", {{100, 100, 100}, {-100, 100, 100}, {100, -100, 100}, {-100, -100, 100}}},
    {"back", {{-100, 100, -100}, {100, 100, -100}, {-100, -100, -100}, {100, -100, -100}}},
    {"top", {{-100, 100, -100}, {-100, 100, 100}, {100, 100, -100}, {100, 100, 100}}},
    {"bottom", {{-100, -100, 100}, {-100, -100, -100}, {100, -100, 100}, {100, -100, -100}}},
    {"left", {{-100, 100, 100}, {-100, 100, -100}, {-100, -100, 100}, {-100, -100, -100}}},
    {"right", {{100, 100, -100}, {100, 100, 100}, {100, -100, -100}, {100, -100, 100}}},
};

// Corner 4 has (0,0), corner 3 (1,0) and corner 2 (0,1): the quad is corner 4 + s * (3 - 4) + t * (2 - 4).
void sky_face_point(int face, float s, float t, float p[3]) {
    const SkyFace &f = sky_faces[face];
    for (int i = 0; i < 3; i++) p[i] = f.v[3][i] + s * (f.v[2][i] - f.v[3][i]) + t * (f.v[1][i] - f.v[3][i]);
}

bool sky_face_coords(int face, const float p[3], float &s, float &t) {
    const SkyFace &f = sky_faces[face];
    float S[3], T[3], d[3], ss = 0, tt = 0, ds = 0, dt = 0;
    for (int i = 0; i < 3; i++) {
        S[i] = f.v[2][i] - f.v[3][i];
        T[i] = f.v[1][i] - f.v[3][i];
        d[i] = p[i] - f.v[3][i];
        ss += S[i] * S[i];
        tt += T[i] * T[i];
        ds += d[i] * S[i];
        dt += d[i] * T[i];
    }
    s = ds / ss;
    t = dt / tt;
    // The remaining component must lie in the face's plane.
    float off = 0;
    for (int i = 0; i < 3; i++) off = std::max(off, std::fabs(d[i] - s * S[i] - t * T[i]));
    return off < 0.5f && s >= -1e-4f && s <= 1 + 1e-4f && t >= -1e-4f && t <= 1 + 1e-4f;
}

namespace {

// Divides by the length, where normalize multiplies by its reciprocal: the last bit of a
// direction differs between the two, and the skies were drawn with this one.
V3 norm(V3 a) {
    float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / l, a.y / l, a.z / l};
}
V3 dir_from(float azimuth_deg, float elevation_deg) {
    float a = azimuth_deg * 3.14159265f / 180, e = elevation_deg * 3.14159265f / 180;
    return {std::cos(e) * std::sin(a), -std::cos(e) * std::cos(a), std::sin(e)};
}

// Stars: one candidate point per cell of a 3-D grid around the sphere.
float stars(V3 d, float density, float size, uint32_t seed) {
    const float R = 180;
    float px = d.x * R, py = d.y * R, pz = d.z * R;
    int cx = int(std::floor(px)), cy = int(std::floor(py)), cz = int(std::floor(pz));
    float best = 0;
    for (int k = -1; k <= 1; k++)
        for (int j = -1; j <= 1; j++)
            for (int i = -1; i <= 1; i++) {
                uint32_t h = hash32(uint32_t(cx + i) * 73856093U ^ uint32_t(cy + j) * 19349663U ^
                                    uint32_t(cz + k) * 83492791U ^ seed);
                if (hashf(h) > density) continue;
                V3 s = norm({cx + i + hashf(h * 3 + 1), cy + j + hashf(h * 3 + 2), cz + k + hashf(h * 3 + 3)});
                float ang = std::acos(std::min(1.0f, dot(s, d))) * R; // in grid units
                float mag = 0.3f + 0.7f * std::pow(hashf(h * 7 + 5), 3.0f);
                float b = mag * std::exp(-(ang * ang) / (size * size * (0.5f + mag)));
                best = std::max(best, b);
            }
    return best;
}

// Clouds seen on a flat layer above (up) or below the viewer; 0..1 density.
float cloud_layer(V3 d, bool up, float height, float cover, float scale, uint32_t seed, float stretch = 1) {
    float h = up ? d.z : -d.z;
    if (h <= 0.005f) return 0;
    float k = height / (h + 0.08f);
    float x = d.x * k * scale, y = d.y * k * scale / stretch;
    float n = fbm3(x, y, up ? 0.5f : 7.5f, 6, seed, 0.55f);
    float dens = smooth(cover, cover + 0.25f, n);
    return dens * smooth(0.0f, 0.12f, h); // thinning into the haze at the horizon
}

Col add_glow(Col c, Col g, float k) { return {c.r + g.r * k, c.g + g.g * k, c.b + g.b * k, 1}; }

Col sky_day(V3 d) {
    V3 sun = norm(dir_from(40, 38));
    float e = d.z;
    Col c;
    if (e >= 0) c = mix(rgb(176, 212, 240), rgb(40, 104, 204), std::pow(e, 0.6f));
    else c = mix(rgb(190, 214, 236), rgb(120, 160, 210), std::pow(-e, 0.7f));
    float cs = dot(d, sun);
    // Clouds above: white with grey undersides towards the far side of the sun.
    float cu = cloud_layer(d, true, 1.0f, 0.52f, 1.6f, 11);
    float lit = 0.85f + 0.15f * cs;
    Col cloud = mix(rgb(170, 178, 196), rgb(255, 255, 255), lit * (1 - 0.3f * cu));
    c = mix(c, cloud, cu * 0.95f);
    // A sea of clouds below the floating world.
    float cd = cloud_layer(d, false, 1.0f, 0.38f, 1.2f, 23);
    float shade = 0.8f + 0.2f * fbm3(d.x * 8, d.y * 8, d.z * 8, 3, 29);
    c = mix(c, scale(rgb(248, 250, 255), shade), cd);
    // Sun disc and glow.
    float ang = std::acos(std::min(1.0f, cs));
    c = add_glow(c, rgb(255, 240, 200), 0.45f * std::exp(-ang * ang / 0.05f) + 0.25f * std::exp(-ang * ang / 0.4f));
    c = mix(c, rgb(255, 252, 235), smooth(0.05f, 0.04f, ang));
    return c;
}

Col sky_sunset(V3 d) {
    V3 sun = norm(dir_from(200, 4));
    float e = d.z;
    float cs = dot(d, sun);
    float toward = 0.5f + 0.5f * cs;
    Col c;
    if (e >= 0) {
        Col horizon = mix(rgb(250, 130, 70), rgb(255, 190, 90), toward);
        c = ramp({horizon, rgb(210, 90, 110), rgb(90, 50, 120), rgb(24, 22, 70)}, std::pow(e, 0.55f));
    } else {
        c = ramp({rgb(200, 100, 90), rgb(90, 40, 80), rgb(30, 16, 40)}, std::pow(-e, 0.5f));
    }
    // Long streaks of cloud lit from below.
    float cu = cloud_layer(d, true, 0.6f, 0.5f, 1.0f, 41, 4.0f) * smooth(0.7f, 0.15f, e);
    Col cloud = mix(rgb(190, 100, 140), mix(rgb(255, 150, 90), rgb(255, 215, 160), toward), std::pow(toward, 1.5f));
    c = mix(c, cloud, cu * 0.85f);
    float cd = cloud_layer(d, false, 1.0f, 0.42f, 1.0f, 43);
    c = mix(c, mix(rgb(120, 60, 100), rgb(250, 150, 110), std::pow(toward, 3.0f)), cd * 0.9f);
    float ang = std::acos(std::min(1.0f, cs));
    c = add_glow(c, rgb(255, 170, 80), 0.6f * std::exp(-ang * ang / 0.08f) + 0.3f * std::exp(-ang * ang / 0.8f));
    c = mix(c, rgb(255, 235, 170), smooth(0.075f, 0.065f, ang));
    return c;
}

Col sky_night(V3 d) {
    float e = d.z;
    Col c = e >= 0 ? mix(rgb(28, 40, 78), rgb(4, 6, 22), std::pow(e, 0.5f))
                   : mix(rgb(28, 40, 78), rgb(6, 8, 24), std::pow(-e, 0.5f));
    // A band of faint stars and glow across the sky.
    V3 band_n = norm({0.3f, 0.8f, 0.5f});
    float bd = dot(d, band_n);
    float band = std::exp(-bd * bd / 0.03f) * fbm3(d.x * 5, d.y * 5, d.z * 5, 5, 61);
    c = add_glow(c, rgb(100, 110, 160), band * 0.35f);
    float s = stars(d, 0.002f + band * 0.02f, 0.9f, 67) + stars(d, 0.001f, 1.3f, 69);
    c = add_glow(c, rgb(255, 250, 235), s);
    // Moon with a few darker seas, and its halo.
    V3 moon = norm(dir_from(120, 32));
    float ang = std::acos(std::min(1.0f, dot(d, moon)));
    c = add_glow(c, rgb(120, 140, 190), 0.35f * std::exp(-ang * ang / 0.06f));
    if (ang < 0.12f) {
        float k = smooth(0.1f, 0.092f, ang);
        float maria = fbm3(d.x * 40, d.y * 40, d.z * 40, 4, 71);
        Col mc = mix(rgb(245, 245, 230), rgb(170, 170, 165), smooth(0.5f, 0.65f, maria));
        c = mix(c, mc, k);
    }
    // Dark cloud banks low down.
    float cd = cloud_layer(d, false, 1.0f, 0.45f, 1.3f, 73);
    c = mix(c, rgb(16, 22, 44), cd * 0.85f);
    float cu = cloud_layer(d, true, 1.0f, 0.62f, 1.3f, 79);
    c = mix(c, rgb(40, 50, 80), cu * 0.6f);
    return c;
}

// A storm: a heavy, dark cloud deck whose billows are rimmed with light, lifting at the horizon
// over a pale band where rain shafts fall, a darker sea of cloud below, and a lightning bolt.
Col sky_storm(V3 d) {
    float e = d.z;
    float hl = std::max(1e-4f, std::hypot(d.x, d.y));
    float hx = d.x / hl, hy = d.y / hl; // heading around the horizon, without a seam
    V3 flash = norm(dir_from(300, 12));
    float fa = std::acos(std::min(1.0f, dot(d, flash)));
    float flash_glow = std::exp(-fa * fa / 0.06f);

    // The deck: warped billows; dense cores dark, the edges of each billow lit.
    float w = fbm3(d.x * 2, d.y * 2, d.z * 2, 3, 81);
    float n = fbm3(d.x * 3 + w * 2, d.y * 3 + w * 2, d.z * 3, 6, 83, 0.55f);
    float fine = fbm3(d.x * 14, d.y * 14, d.z * 14, 3, 85);
    float dens = smooth(0.3f, 0.52f, n);
    float rim = smooth(0.33f, 0.4f, n) * smooth(0.5f, 0.42f, n) * (0.5f + 0.9f * fine);
    float up = std::max(e, 0.0f);
    Col behind = mix(rgb(150, 158, 158), rgb(60, 68, 80), std::pow(up, 0.4f));
    Col body = ramp({rgb(74, 80, 94), rgb(38, 42, 54), rgb(14, 16, 24)}, smooth(0.5f, 0.9f, n + 0.15f * (fine - 0.5f)));
    // The deck lifts near the horizon to show the band of light under it.
    float lift = smooth(0.03f, 0.22f, e);
    Col c = mix(behind, body, dens * (0.35f + 0.65f * lift));
    float light = 0.3f + 0.5f * std::exp(-up * 5) + 0.9f * flash_glow;
    c = mix(c, rgb(232, 234, 226), clamp01(rim * light));

    // The band at the horizon: pale and bright, broken by dark rain shafts.
    float band = smooth(0.16f, 0.01f, e) * smooth(-0.03f, 0.005f, e);
    float shafts = smooth(0.5f, 0.68f, fbm3(hx * 9, hy * 9, e * 3, 4, 89)) * smooth(-0.03f, 0.08f, e);
    Col glow = mix(rgb(236, 232, 206), rgb(120, 126, 132), shafts * 0.8f);
    c = mix(c, glow, band * (0.85f - 0.5f * dens * lift));

    // Below: a darker sea of cloud, lit a little along the horizon.
    if (e < 0) {
        float sea = cloud_layer(d, false, 1.0f, 0.4f, 1.4f, 95);
        Col low = ramp({rgb(128, 134, 138), rgb(58, 64, 74), rgb(24, 27, 34)}, std::pow(smooth(0.0f, 0.8f, -e), 0.7f));
        low = mix(scale(low, 0.7f), scale(low, 1.35f), sea);
        c = mix(c, low, smooth(-0.005f, -0.04f, e));
    }

    // Lightning: a jagged bolt from the deck down to the horizon, and the flash around it.
    V3 upv{0, 0, 1};
    V3 ex = norm({flash.y * upv.z - flash.z * upv.y, flash.z * upv.x - flash.x * upv.z, flash.x * upv.y - flash.y * upv.x});
    V3 ey{flash.y * ex.z - flash.z * ex.y, flash.z * ex.x - flash.x * ex.z, flash.x * ex.y - flash.y * ex.x};
    float lx = dot(d, ex), ly = dot(d, ey);
    if (dot(d, flash) > 0.8f && ly > -0.22f && ly < 0.2f) {
        float t = ly * 40;
        float path = 0.05f * std::sin(t * 0.35f) + 0.025f * std::sin(t * 1.1f + 1) + 0.01f * std::sin(t * 2.9f + 2);
        float off = std::fabs(lx - path);
        float bolt = std::exp(-off * off / 0.00002f) + 0.3f * std::exp(-off * off / 0.0006f);
        bolt *= smooth(0.2f, 0.14f, ly) * smooth(-0.22f, -0.16f, ly);
        c = add_glow(c, rgb(220, 225, 255), bolt);
    }
    c = add_glow(c, rgb(150, 160, 220), 0.3f * flash_glow * (0.4f + 0.6f * dens));
    return c;
}

Col sky_nebula(V3 d) {
    Col c = rgb(4, 2, 12);
    float w = fbm3(d.x * 2 + 5, d.y * 2, d.z * 2, 4, 91);
    float n1 = fbm3(d.x * 2.5f + w * 1.5f, d.y * 2.5f, d.z * 2.5f + w, 6, 93, 0.55f);
    float n2 = fbm3(d.x * 3 - w, d.y * 3 + w * 1.2f, d.z * 3, 6, 97, 0.55f);
    c = add_glow(c, rgb(200, 40, 160), std::pow(smooth(0.42f, 0.85f, n1), 1.5f) * 0.9f);
    c = add_glow(c, rgb(30, 140, 220), std::pow(smooth(0.45f, 0.85f, n2), 1.5f) * 0.8f);
    float dust = smooth(0.55f, 0.75f, fbm3(d.x * 6, d.y * 6, d.z * 6, 4, 99));
    c = scale(c, 1 - dust * 0.5f);
    c = add_glow(c, rgb(255, 245, 255), stars(d, 0.003f, 0.9f, 101));
    c = add_glow(c, rgb(200, 220, 255), stars(d, 0.002f, 1.5f, 103));
    // A ringed planet, lit from the side.
    V3 pc = norm(dir_from(30, 20));
    float ang = std::acos(std::min(1.0f, dot(d, pc)));
    const float R = 0.22f;
    // Tangent frame around the planet's centre.
    V3 up{0, 0, 1};
    V3 ex = norm({pc.y * up.z - pc.z * up.y, pc.z * up.x - pc.x * up.z, pc.x * up.y - pc.y * up.x});
    V3 ey{pc.y * ex.z - pc.z * ex.y, pc.z * ex.x - pc.x * ex.z, pc.x * ex.y - pc.y * ex.x};
    float lx = dot(d, ex), ly = dot(d, ey);
    float ring_r = std::hypot(lx * std::cos(0.35f) + ly * std::sin(0.35f), (ly * std::cos(0.35f) - lx * std::sin(0.35f)) * 3.2f);
    bool ring_band = dot(d, pc) > 0.5f && ring_r > R * 1.35f && ring_r < R * 2.1f;
    float ring = ring_band ? (0.5f + 0.5f * std::sin(ring_r * 160)) * smooth(R * 1.35f, R * 1.45f, ring_r) *
                                 smooth(R * 2.1f, R * 1.95f, ring_r) : 0;
    bool in_front = (ly * std::cos(0.35f) - lx * std::sin(0.35f)) < 0; // lower half of the ring passes in front
    if (!in_front) c = mix(c, rgb(230, 200, 160), ring * 0.7f);
    if (ang < R) {
        float k = smooth(R, R - 0.004f, ang);
        float nz = std::sqrt(std::max(0.0f, 1 - (ang / R) * (ang / R)));
        float light = clamp01(0.15f + 0.85f * (-lx / R * 0.8f + nz * 0.6f));
        float bands = fbm3(0, ly * 30, 0.5f, 4, 107);
        Col pcol = ramp({rgb(90, 60, 130), rgb(190, 120, 110), rgb(240, 200, 150)}, bands);
        c = mix(c, scale(pcol, light), k);
    }
    if (in_front) c = mix(c, rgb(230, 200, 160), ring * 0.75f);
    return c;
}

typedef Col (*SkyFn)(V3);
const SkyFn skies[5] = {sky_day, sky_sunset, sky_night, sky_storm, sky_nebula};

// Turns a point of the cube (its own frame) into a world direction: the cube is turned 90 degrees
// about x, so its y axis points up (world z) and its z axis towards world -y.
V3 world_dir(const float p[3]) { return norm({p[0], -p[2], p[1]}); }

const int S = 256;

Image render_face(int sky, int face) {
    Image img(S, S);
    const float off[1][2] = {{0, 0}};
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++) {
            Col sum{0, 0, 0, 1};
            for (auto &o : off) {
                // Edge pixels sit exactly on the cube's edges so neighbouring faces share them.
                float s = (x + o[0]) / (S - 1), t = 1 - (y + o[1]) / (S - 1);
                float p[3];
                sky_face_point(face, s, t, p);
                Col c = skies[sky](world_dir(p));
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
            }
            img.at(x, y) = {clamp01(sum.r), clamp01(sum.g), clamp01(sum.b), 1};
        }
    return img;
}

} // namespace

void gen_skies(const std::string &dir) {
    std::vector<std::function<void()>> jobs;
    for (int sky = 0; sky < 5; sky++)
        jobs.push_back([&dir, sky] {
            std::string ini = "[skybox]\n";
            for (int f = 0; f < 6; f++) {
                std::string name = "skyboxes/sky" + std::to_string(sky + 1) + "_" + sky_faces[f].key + ".bmp";
                write_bmp(dir + "/" + name, render_face(sky, f));
                ini += std::string(sky_faces[f].key) + " = " + name + "\n";
            }
            std::string path = dir + "/skyboxes/skybox" + std::to_string(sky + 1) + ".ini";
            make_dirs(path);
            if (!write_file(path, ini)) throw std::runtime_error("cannot write " + path);
        });
    run_parallel(jobs);
}
