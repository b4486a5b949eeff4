// Builds the game's nine models and their textures from primitive shapes.
//
// Model space: +y is up, +z is forward (the game turns models 90 degrees about x, so model y
// becomes world z and model +z faces the heading's direction of travel). The player and the
// enemies stand with their feet at y = 0; goodies are centred on the origin and about 8 units
// across (they are drawn at a tenth of their size).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/gen_models/mesh.h"

namespace {

// Set once by main before any builder runs. save_texture and the model writes put it in front of
// "/models/", so it needs no trailing slash.
std::string out_dir; // the game directory

// Gives a at t = 0 and b at t = 1. t is not clamped, so callers must keep it within 0..1 or the
// colour overshoots both ends.
V3 mix(V3 a, V3 b, float t) { return a * (1 - t) + b * t; }
float clamp01(float f) { return f < 0 ? 0 : (f > 1 ? 1 : f); }
float smooth(float e0, float e1, float x)
{
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Rodrigues rotation of a surface about an axis through a pivot.
SURFACE rotated(SURFACE f, V3 pivot, V3 axis, float degrees)
{
    V3 k = normalize(axis);
    float a = degrees * PI / 180, c = std::cos(a), s = std::sin(a);
    return [=](float u, float v) {
        V3 p = f(u, v) - pivot;
        V3 r = p * c + cross(k, p) * s + k * (dot(k, p) * (1 - c));
        return pivot + r;
    };
}

// Prints the path that failed and returns false. The builders pass that straight on, so they need
// no message of their own.
bool save_texture(const PICTURE &p, const std::string &name)
{
    std::string file = out_dir + "/models/" + name;
    if (!p.write_bmp(file)) {
        std::fprintf(stderr, "gen_models: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// The path stored inside a model is relative to the game directory, so out_dir is left out:
// "player_skin.bmp" is written to out_dir + "/models/player_skin.bmp" but named in the model as
// "models/player_skin.bmp".
std::string tex(const std::string &name) { return "models/" + name; }

// Eye: white ball, dark pupil looking along `look`, and a small glint.
void add_eye(MESH &m, int white, int black, int glint, V3 centre, float radius, V3 look,
             float pupil_share = 0.5f)
{
    m.surface(white, ellipsoid(centre, {radius, radius, radius}), 20, 14);
    V3 d = normalize(look);
    float pr = radius * pupil_share;
    // Sinks the pupil ball into the white so that only a cap shows. With radius 0.26 and share
    // 0.5, pr is 0.13, the centre lies 0.1885 out and the pupil ends 0.0585 beyond the white. A
    // factor of 1 or more would hide it.
    V3 pc = centre + d * (radius - pr * 0.55f);
    m.surface(black, ellipsoid(pc, {pr, pr, pr}), 14, 10);
    // The sideways and upward shift is in model axes and is not mirrored, so both eyes of a pair
    // catch the light on the same side.
    V3 gc = pc + d * (pr * 0.75f) + V3{0.25f, 0.35f, 0} * pr;
    float gr = pr * 0.3f;
    m.surface(glint, ellipsoid(gc, {gr, gr, gr}), 8, 6);
}

// ---------------------------------------------------------------- player
bool build_player()
{
    PICTURE skin(256, 128, {1, 0.55f, 0.12f});
    for (int y = 0; y < skin.h; y++)
        for (int x = 0; x < skin.w; x++) {
            // The half texel samples at texel centres, so u runs from 0.5/256 to 255.5/256 and
            // never lands exactly on the seam at 0 or 1.
            float u = (x + 0.5f) / skin.w, v = (y + 0.5f) / skin.h;
            V3 c = mix({1.0f, 0.5f, 0.1f}, {1.0f, 0.64f, 0.18f}, noise2(u * 24, v * 12, 1, 24));
            // cream belly on the front (u = 0.25 faces +z)
            float du = (u - 0.25f) / 0.13f, dv = (v - 0.66f) / 0.24f;
            c = mix(c, {1.0f, 0.9f, 0.62f}, 1 - smooth(0.8f, 1.0f, du * du + dv * dv));
            // freckle spots over the back and the crown, seen from the chase camera
            for (int i = 0; i < 9; i++) {
                // Spreads nine spots without a random generator. The (i * 5) % 7 step shuffles the
                // heights through 0, 5, 3, 1, 6, 4, 2, 0, 5, giving sv from 0.18 to 0.48. su plus
                // the spot's half width stays below 1 and above the belly's edge at 0.38, so no
                // spot is cut by the seam or touches the cream.
                float su = 0.45f + 0.06f * i + 0.03f * std::sin(i * 7.0f), sv = 0.18f + 0.05f * ((i * 5) % 7);
                float ddu = (u - su) / 0.035f, ddv = (v - sv) / 0.06f;
                c = mix(c, {0.85f, 0.3f, 0.05f}, 1 - smooth(0.6f, 1.0f, ddu * ddu + ddv * ddv));
            }
            // pink cheeks and a small smile under the eyes
            for (float cu : {0.165f, 0.335f}) {
                float cu2 = (u - cu) / 0.03f, cv2 = (v - 0.47f) / 0.05f;
                c = mix(c, {1.0f, 0.45f, 0.45f}, 0.8f * (1 - smooth(0.4f, 1.0f, cu2 * cu2 + cv2 * cv2)));
            }
            // The smile spans 0.045 in u to each side of the front. The test below is needed
            // because the parabola would otherwise carry on past the corners of the mouth.
            float sx = (u - 0.25f) / 0.045f;
            if (std::fabs(sx) < 1) {
                // A parabola at v = 0.535 in the middle and 0.5 at the corners. The band of 0.012
                // each way is about three rows of the 128. It is painted last and replaces the
                // colour, so cheeks and belly cannot tint it.
                float line = 0.5f + 0.035f * (1 - sx * sx);
                if (std::fabs(v - line) < 0.012f)
                    c = {0.35f, 0.1f, 0.05f};
            }
            skin.at(x, y) = c;
        }
    if (!save_texture(skin, "player_skin.bmp"))
        return false;

    MESH m;
    int body = m.material(make_material("body", {1, 1, 1}, 0.45f, 0.35f, 30, tex("player_skin.bmp")));
    int foot = m.material(make_material("feet", {0.85f, 0.32f, 0.06f}, 0.45f, 0.2f, 20));
    int white = m.material(make_material("eye", {1, 1, 1}, 0.6f, 0.6f, 60));
    int black = m.material(make_material("pupil", {0.04f, 0.04f, 0.1f}, 0.5f, 0.9f, 90));
    int glint = m.material(make_material("glint", {1, 1, 1}, 1, 0, 1, "", {0.9f, 0.9f, 0.9f}));
    int stalk = m.material(make_material("antenna", {0.9f, 0.45f, 0.1f}, 0.45f, 0.2f, 20));
    int bulb = m.material(make_material("bulb", {1, 0.95f, 0.3f}, 0.5f, 0.6f, 60, "", {0.6f, 0.5f, 0.1f}));

    m.surface(body, ellipsoid({0, 0.84f, 0}, {0.74f, 0.7f, 0.72f}), 32, 20);
    // sx mirrors each part across x = 0, so any new x offset in this loop needs the factor too.
    for (float sx : {-1.0f, 1.0f}) {
        // The centre height equals the vertical radius, 0.13, which rests the foot exactly on y =
        // 0. Change both together.
        m.surface(foot, ellipsoid({0.34f * sx, 0.13f, 0.16f}, {0.22f, 0.13f, 0.32f}), 16, 10);
        add_eye(m, white, black, glint, {0.25f * sx, 1.22f, 0.4f}, 0.26f, {0.1f * sx, 0.25f, 1});
        // stubby arms
        m.surface(foot, ellipsoid({0.74f * sx, 0.72f, 0.12f}, {0.12f, 0.2f, 0.14f}), 12, 8);
    }
    // The stalk starts at y = 1.48, inside the body whose top is at 1.54, and ends at (0.08, 1.88,
    // -0.12), inside the bulb, so neither open end of the tube shows.
    m.surface(stalk, tube([](float v) { return V3{0.08f * v, 1.48f + 0.4f * v, -0.12f * v * v}; },
                          [](float) { return 0.045f; }, {1, 0, 0}), 8, 6);
    m.surface(bulb, ellipsoid({0.08f, 1.92f, -0.12f}, {0.11f, 0.11f, 0.11f}), 12, 8);
    return m.write(out_dir + "/models/player.mdl");
}

// ---------------------------------------------------------------- enemy 1: spiky walker
bool build_enemy()
{
    PICTURE skin(256, 128, {0.5f, 0.08f, 0.12f});
    for (int y = 0; y < skin.h; y++)
        for (int x = 0; x < skin.w; x++) {
            float u = (x + 0.5f) / skin.w, v = (y + 0.5f) / skin.h;
            V3 c = mix({0.45f, 0.05f, 0.1f}, {0.7f, 0.12f, 0.15f}, noise2(u * 30, v * 15, 3, 30));
            // Nine whole waves fit round u, so the stripes meet in phase at the seam; a fractional
            // count would leave a visible break. The noise only bends them, and the smooth() below
            // darkens just the crests.
            float stripe = std::sin(u * 2 * PI * 9 + 3 * noise2(u * 8, v * 6, 4, 8));
            c = mix(c, {0.12f, 0.02f, 0.05f}, smooth(0.55f, 0.75f, stripe));
            skin.at(x, y) = c;
        }
    if (!save_texture(skin, "enemy_skin.bmp"))
        return false;

    MESH m;
    int body = m.material(make_material("body", {1, 1, 1}, 0.45f, 0.3f, 25, tex("enemy_skin.bmp")));
    int spike = m.material(make_material("spikes", {0.92f, 0.9f, 0.8f}, 0.5f, 0.8f, 80));
    int leg = m.material(make_material("legs", {0.2f, 0.05f, 0.08f}, 0.5f, 0.3f, 30));
    int eye = m.material(make_material("eyes", {1, 0.9f, 0.1f}, 0.6f, 0.5f, 50, "", {0.45f, 0.35f, 0}));
    int slit = m.material(make_material("slits", {0.05f, 0, 0}, 0.5f, 0.6f, 60));
    int brow = m.material(make_material("brows", {0.08f, 0.02f, 0.02f}, 0.5f, 0.2f, 20));

    V3 c{0, 0.98f, 0};
    m.surface(body, ellipsoid(c, {0.66f, 0.6f, 0.66f}), 28, 18);
    // Spikes in rings, leaving the face free.
    struct RING { float elevation; int count; float offset; };
    for (RING r : {RING{15, 9, 0}, RING{45, 7, 0.5f}, RING{75, 3, 0.2f}}) {
        for (int i = 0; i < r.count; i++) {
            // The quarter turn makes azimuth zero point along +z, the face. offset is in steps of
            // a ring, so 0.5 turns the second ring by half a gap.
            float az = (i + r.offset) * 2 * PI / r.count + PI / 2;
            float el = r.elevation * PI / 180;
            V3 d{std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az)};
            // In the lowest ring the spike straight ahead has z = 0.97 and is dropped, while its
            // neighbours 40 degrees away have z = 0.74 and stay. The ring at 45 degrees cannot
            // exceed 0.71 and keeps all its spikes, as does the top ring, which the elevation test
            // exempts.
            if (r.elevation < 50 && d.z > 0.75f)
                continue; // the face
            // These factors are 5/6 of the body's radii, so each spike is rooted below the skin.
            // If the body is resized, scale them with it or the cones will float or sink.
            V3 base = c + mul(d, {0.55f, 0.5f, 0.55f});
            m.surface(spike, cone(base, d * 0.5f, 0.13f), 10, 4);
        }
    }
    // Fills the pole, which the rings leave open because the highest one stops at 75 degrees.
    m.surface(spike, cone(c + V3{0, 0.5f, 0}, {0, 0.55f, 0}, 0.14f), 10, 4);
    // Four legs.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // The hip lies inside the body ellipsoid, which hides the top of the leg. The foot
            // sits at y = 0.08, the capsule's radius, so the leg ends at ground level.
            V3 hip{0.28f * sx, 0.55f, 0.25f * sz}, foot{0.42f * sx, 0.08f, 0.38f * sz};
            m.surface(leg, capsule(hip, foot, 0.08f), 10, 12);
            m.surface(leg, ellipsoid(foot + V3{0, -0.02f, 0.05f * sz}, {0.12f, 0.07f, 0.15f}), 10, 6);
        }
    // Angry eyes with slit pupils and slanted brows.
    for (float sx : {-1.0f, 1.0f}) {
        V3 e{0.24f * sx, 1.12f, 0.5f};
        m.surface(eye, ellipsoid(e, {0.15f, 0.12f, 0.12f}), 14, 10);
        // Pushed 0.1 forward with a depth of 0.04, the slit ends 0.02 in front of the eyeball,
        // whose depth is 0.12. A smaller shift would bury it.
        m.surface(slit, ellipsoid(e + V3{0, 0, 0.1f}, {0.03f, 0.09f, 0.04f}), 8, 6);
        m.surface(brow, rotated(ellipsoid(e + V3{0, 0.14f, 0.04f}, {0.17f, 0.04f, 0.06f}), e + V3{0, 0.14f, 0},
                                {0, 0, 1}, -25 * sx), 10, 6);
    }
    return m.write(out_dir + "/models/enemy.mdl");
}

// ---------------------------------------------------------------- enemy 2: poison slug
bool build_enemy2()
{
    PICTURE slime(256, 128, {0.3f, 0.8f, 0.2f});
    for (int y = 0; y < slime.h; y++)
        for (int x = 0; x < slime.w; x++) {
            float u = (x + 0.5f) / slime.w, v = (y + 0.5f) / slime.h;
            float n = noise2(u * 20, v * 10, 7, 20), n2 = noise2(u * 60, v * 30, 8, 60);
            V3 c = mix({0.22f, 0.62f, 0.1f}, {0.5f, 0.95f, 0.25f}, n);
            c = mix(c, {0.75f, 1.0f, 0.5f}, smooth(0.8f, 0.9f, n2)); // glossy spots
            slime.at(x, y) = c;
        }
    PICTURE shell(128, 256, {0.5f, 0.3f, 0.15f});
    for (int y = 0; y < shell.h; y++)
        for (int x = 0; x < shell.w; x++) {
            float u = (x + 0.5f) / shell.w, v = (y + 0.5f) / shell.h;
            // Twelve bands along v, about 21 rows each in the 256, which is why this picture is
            // taller than it is wide. The 0.5 + 0.5 * sin form keeps band within 0..1 for mix().
            float band = 0.5f + 0.5f * std::sin(v * 2 * PI * 12 + 0.6f * noise2(u * 6, v * 20, 9, 6));
            shell.at(x, y) = mix({0.35f, 0.12f, 0.35f}, {0.75f, 0.45f, 0.8f}, band);
        }
    if (!save_texture(slime, "slime_skin.bmp") || !save_texture(shell, "slime_shell.bmp"))
        return false;

    MESH m;
    int body = m.material(make_material("slime", {1, 1, 1}, 0.45f, 0.9f, 100, tex("slime_skin.bmp")));
    int shellm = m.material(make_material("shell", {1, 1, 1}, 0.45f, 0.5f, 50, tex("slime_shell.bmp")));
    int white = m.material(make_material("eye", {1, 1, 1}, 0.6f, 0.6f, 60));
    int black = m.material(make_material("pupil", {0.05f, 0.1f, 0.02f}, 0.5f, 0.9f, 90));
    int glint = m.material(make_material("glint", {1, 1, 1}, 1, 0, 1, "", {0.9f, 0.9f, 0.9f}));
    int drip = m.material(make_material("poison", {0.7f, 1.0f, 0.1f}, 0.5f, 1.0f, 110, "", {0.35f, 0.5f, 0.0f}));

    // Low slug body along z, its head raised at the front, creeping on a flat sole.
    SURFACE slug = tube([](float v) {
        float z = -0.95f + 1.75f * v;
        float y = 0.22f + 0.3f * smooth(0.55f, 1.0f, v);
        // Squeezing v into 0.04..0.96 keeps the sine above zero, so pow() gets a valid base and
        // the ends stay blunt, with a radius near 0.17 against 0.46 in the middle.
        return V3{0, y, z};
    }, [](float v) { return 0.06f + 0.4f * std::pow(std::sin(PI * (0.04f + 0.92f * v)), 0.6f); }, {1, 0, 0});
    // Wraps the tube to flatten the sole: at mid-body the spine is at y = 0.22 with radius 0.46,
    // so the underside would reach -0.24. Those points are lifted to y = 0.
    m.surface(body, [=](float u, float v) {
        V3 p = slug(u, v);
        p.y = std::max(p.y, 0.0f);
        return p;
    }, 20, 24);
    m.surface(body, ellipsoid({0, 0.6f, 0.62f}, {0.33f, 0.32f, 0.3f}), 20, 14);
    // Spiral shell on the back.
    m.surface(shellm, tube([](float v) {
        float th = v * 2.6f * 2 * PI;
        float r = 0.48f * std::exp(-0.16f * th);
        return V3{0, 0.78f + r * std::cos(th), -0.2f + r * std::sin(th)};
    }, [](float v) { return 0.34f * std::exp(-0.16f * v * 2.6f * 2 * PI) + 0.01f; }, {1, 0, 0}), 14, 60);
    // Eye stalks.
    for (float sx : {-1.0f, 1.0f}) {
        // Ends at (0.18, 1.18, 0.82) for the right side, within the eye ball of radius 0.1 placed
        // next, which covers the open end.
        m.surface(body, tube([=](float v) { return V3{sx * (0.1f + 0.08f * v), 0.8f + 0.38f * v, 0.7f + 0.12f * v}; },
                             [](float) { return 0.05f; }, {1, 0, 0}), 8, 6);
        add_eye(m, white, black, glint, {sx * 0.18f, 1.22f, 0.83f}, 0.1f, {0.2f * sx, 0.1f, 1});
    }
    // A drop of poison hanging from the tail.
    m.surface(drip, revolve({0, 0.02f, -1.0f}, {0, 1, 0}, [](float v, float &r, float &h) {
        float ph = v * PI;
        r = 0.13f * std::sin(ph) * (1 - 0.75f * v);
        h = 0.13f * (1 - std::cos(ph)) + 0.2f * v * v;
    }), 12, 12);
    m.surface(drip, ellipsoid({0, 0.015f, -1.12f}, {0.2f, 0.015f, 0.16f}), 12, 6);
    return m.write(out_dir + "/models/enemy2.mdl");
}

// ---------------------------------------------------------------- enemy 3: ball on a spring
bool build_enemy3()
{
    PICTURE skin(256, 128, {0.6f, 0.2f, 0.8f});
    for (int y = 0; y < skin.h; y++)
        for (int x = 0; x < skin.w; x++) {
            float u = (x + 0.5f) / skin.w, v = (y + 0.5f) / skin.h;
            V3 c = mix({0.45f, 0.15f, 0.75f}, {0.65f, 0.3f, 0.9f}, noise2(u * 16, v * 8, 11, 16));
            // polka dots
            float gu = u * 12, gv = v * 6 + 0.5f * (int(std::floor(u * 12)) % 2);
            float fu = gu - std::floor(gu) - 0.5f, fv = gv - std::floor(gv) - 0.5f;
            // Distance from the centre of the cell. The dot ends at 0.24, short of the cell's edge
            // at 0.5, so neighbouring cells need not be looked at.
            c = mix(c, {1.0f, 0.75f, 0.9f}, 1 - smooth(0.18f, 0.24f, std::sqrt(fu * fu + fv * fv)));
            skin.at(x, y) = c;
        }
    if (!save_texture(skin, "hopper_skin.bmp"))
        return false;

    MESH m;
    int body = m.material(make_material("body", {1, 1, 1}, 0.45f, 0.5f, 50, tex("hopper_skin.bmp")));
    int metal = m.material(make_material("spring", {0.75f, 0.78f, 0.85f}, 0.35f, 1.0f, 110));
    int rubber = m.material(make_material("foot", {0.12f, 0.12f, 0.14f}, 0.5f, 0.3f, 20));
    int white = m.material(make_material("eye", {1, 1, 1}, 0.6f, 0.6f, 60));
    int black = m.material(make_material("pupil", {0.05f, 0.02f, 0.08f}, 0.5f, 0.9f, 90));
    int glint = m.material(make_material("glint", {1, 1, 1}, 1, 0, 1, "", {0.9f, 0.9f, 0.9f}));
    int mouth = m.material(make_material("mouth", {0.3f, 0.02f, 0.1f}, 0.5f, 0.3f, 30));

    // The three pieces must agree where they meet: at v = 0.3 both give r = 0.36, h = 0, and at v
    // = 0.7 both give r = 0.36, h = 0.1. The rim bulges by 0.03 between them.
    m.surface(rubber, revolve({0, 0, 0}, {0, 1, 0}, [](float v, float &r, float &h) {
        // closed puck: bottom disc, rim, top disc
        if (v < 0.3f) { r = 0.36f * v / 0.3f; h = 0; }
        else if (v < 0.7f) { r = 0.36f + 0.03f * std::sin((v - 0.3f) / 0.4f * PI); h = 0.1f * (v - 0.3f) / 0.4f; }
        else { r = 0.36f * (1 - v) / 0.3f; h = 0.1f; }
    }), 20, 12);
    // Climbs 5.5 turns from the top of the puck at y = 0.1 to 0.72, just past the ball's lowest
    // point at 0.70. The 110 steps give 20 per turn; more turns need more steps to stay round.
    m.surface(metal, tube([](float v) {
        float th = v * 5.5f * 2 * PI;
        return V3{0.24f * std::cos(th), 0.1f + 0.62f * v, 0.24f * std::sin(th)};
    }, [](float) { return 0.05f; }, {0, 1, 0}), 8, 110);
    m.surface(body, ellipsoid({0, 1.2f, 0}, {0.52f, 0.5f, 0.52f}), 28, 18);
    for (float sx : {-1.0f, 1.0f}) {
        m.surface(body, ellipsoid({0.22f * sx, 1.58f, 0.16f}, {0.2f, 0.2f, 0.2f}), 14, 10); // eye sockets
        add_eye(m, white, black, glint, {0.22f * sx, 1.64f, 0.22f}, 0.17f, {0.15f * sx, 0.3f, 1}, 0.55f);
    }
    // A wide grin across the front.
    m.surface(mouth, tube([](float v) {
        float a = (v - 0.5f) * 1.9f;
        return V3{0.5f * std::sin(a), 1.1f - 0.1f * std::cos(a * 1.2f) + 0.08f, 0.5f * std::cos(a) - 0.02f};
    }, [](float v) { return 0.035f + 0.02f * std::sin(PI * v); }, {0, 1, 0}), 8, 20);
    return m.write(out_dir + "/models/enemy3.mdl");
}

// ---------------------------------------------------------------- goodies
bool build_apple()
{
    PICTURE skin(128, 128, {0.85f, 0.1f, 0.08f});
    for (int y = 0; y < skin.h; y++)
        for (int x = 0; x < skin.w; x++) {
            float u = (x + 0.5f) / skin.w, v = (y + 0.5f) / skin.h;
            // High frequency round u and low along v stretch the noise into thin streaks running
            // from pole to pole. The last smooth() below fades them in toward the stem, where v =
            // 1.
            float streak = noise2(u * 40, v * 3, 13, 40);
            V3 c = mix({0.75f, 0.05f, 0.05f}, {0.95f, 0.18f, 0.1f}, noise2(u * 10, v * 6, 12, 10));
            c = mix(c, {0.95f, 0.65f, 0.15f}, 0.45f * smooth(0.62f, 0.9f, streak) * smooth(0.3f, 1.0f, v));
            if (noise2(u * 90, v * 90, 14, 90) > 0.88f)
                c = mix(c, {1, 0.9f, 0.6f}, 0.5f); // specks
            skin.at(x, y) = c;
        }
    if (!save_texture(skin, "apple_skin.bmp"))
        return false;

    MESH m;
    int skinm = m.material(make_material("apple", {1, 1, 1}, 0.45f, 0.7f, 70, tex("apple_skin.bmp")));
    int stem = m.material(make_material("stem", {0.4f, 0.22f, 0.08f}, 0.5f, 0.2f, 20));
    int leaf = m.material(make_material("leaf", {0.2f, 0.7f, 0.15f}, 0.5f, 0.4f, 40));
    const float R = 3.0f;
    m.surface(skinm, revolve({0, 0, 0}, {0, 1, 0}, [=](float v, float &r, float &h) {
        float ph = v * PI; // 0 at the bottom pole
        r = R * std::sin(ph) * (1.0f + 0.08f * std::sin(ph * 0.5f));
        // The two bell curves dent the poles: the top falls from 2.7 to 1.95 and the bottom rises
        // from -2.7 to -2.35. Each is narrow enough to leave the other pole alone.
        h = -R * 0.9f * std::cos(ph) - 0.75f * std::exp(-std::pow((PI - ph) / 0.45f, 2))
            + 0.35f * std::exp(-std::pow(ph / 0.35f, 2));
    }), 28, 24);
    // Height of the dimple's floor, 1.95, which has to match the profile above. The stem starts
    // 0.1 below it so that no gap shows.
    float top = R * 0.9f - 0.75f;
    m.surface(stem, tube([=](float v) { return V3{0.35f * v * v, top - 0.1f + 1.5f * v, 0}; },
                         [](float v) { return 0.2f - 0.06f * v; }, {0, 0, 1}), 8, 8);
    // The pivot is near the leaf's inner end, where the stem passes at that height, so the 28
    // degree turn lifts the tip while the leaf stays attached.
    m.surface(leaf, rotated(ellipsoid({0.95f, top + 0.9f, 0}, {0.95f, 0.07f, 0.42f}), {0.1f, top + 0.9f, 0},
                            {0, 0, 1}, 28), 16, 10);
    return m.write(out_dir + "/models/apple.mdl");
}

bool build_banana()
{
    PICTURE skin(64, 256, {1, 0.88f, 0.2f});
    for (int y = 0; y < skin.h; y++)
        for (int x = 0; x < skin.w; x++) {
            float u = (x + 0.5f) / skin.w, v = (y + 0.5f) / skin.h;
            V3 c = mix({0.98f, 0.82f, 0.15f}, {1.0f, 0.93f, 0.35f}, noise2(u * 8, v * 30, 15, 8));
            // The sine is zero at u = 0, 0.2, 0.4, 0.6, 0.8 and 1, which draws five dark ridges.
            // The absolute value is needed because five half waves end with the opposite sign at
            // the seam.
            float ridge = std::fabs(std::sin(u * PI * 5));
            c = mix(c, {0.75f, 0.6f, 0.1f}, 0.5f * (1 - smooth(0.0f, 0.12f, ridge)));
            c = mix(c, {0.55f, 0.75f, 0.15f}, 0.6f * smooth(0.78f, 0.95f, v)); // greenish stem end
            c = mix(c, {0.3f, 0.18f, 0.05f}, 1 - smooth(0.02f, 0.06f, std::min(v, 1 - v)));
            if (noise2(u * 30, v * 120, 16, 30) > 0.85f)
                c = mix(c, {0.5f, 0.3f, 0.05f}, 0.6f); // ripe freckles
            skin.at(x, y) = c;
        }
    if (!save_texture(skin, "banana_skin.bmp"))
        return false;

    MESH m;
    int skinm = m.material(make_material("banana", {1, 1, 1}, 0.45f, 0.4f, 40, tex("banana_skin.bmp")));
    int stem = m.material(make_material("stem", {0.35f, 0.25f, 0.08f}, 0.5f, 0.2f, 20));
    // Part of a circle of radius 4 about (0, 2.9), 1.15 radians to each side of its lowest point
    // at y = -1.1. Skin and stem share it, so the stem follows the fruit's end if the curve
    // changes.
    auto arc = [](float v) {
        float a = (v - 0.5f) * 2.3f;
        return V3{4.0f * std::sin(a), 2.9f - 4.0f * std::cos(a), 0};
    };
    m.surface(skinm, tube(arc, [](float v) { return 0.12f + 0.85f * std::pow(std::sin(PI * v), 0.7f); }, {0, 0, 1}),
              14, 40);
    V3 end = arc(1.0f);
    m.surface(stem, capsule(end, end + V3{0.35f, 0.7f, 0}, 0.15f), 8, 10);
    // Leaning back, so that the crescent shows from the chase camera above as well as from the side.
    m.rotate({1, 0, 0}, -50);
    return m.write(out_dir + "/models/banana.mdl");
}

bool build_donut()
{
    PICTURE skin(256, 128, {0.85f, 0.6f, 0.3f});
    for (int y = 0; y < skin.h; y++)
        for (int x = 0; x < skin.w; x++) {
            float u = (x + 0.5f) / skin.w, v = (y + 0.5f) / skin.h;
            float ph = v * 2 * PI; // tube angle; sin > 0 is the top
            V3 c = mix({0.78f, 0.5f, 0.22f}, {0.9f, 0.68f, 0.36f}, noise2(u * 30, v * 15, 17, 30));
            // Threshold for sin(ph), sampled at a fixed second noise coordinate so that it depends
            // on u alone and forms one wavy rim. Seven whole waves close at the seam. Values below
            // zero let the icing run down past the equator.
            float edge = -0.25f + 0.25f * noise2(u * 25, 0.5f, 18, 25) + 0.1f * std::sin(u * 2 * PI * 7);
            float icing = smooth(edge - 0.03f, edge + 0.03f, std::sin(ph));
            V3 ic = mix({1.0f, 0.42f, 0.68f}, {1.0f, 0.55f, 0.78f}, noise2(u * 12, v * 6, 19, 12));
            c = mix(c, ic, icing);
            skin.at(x, y) = c;
        }
    // sprinkles on the icing
    const V3 colours[] = {{1, 1, 1}, {1, 0.9f, 0.1f}, {0.2f, 0.6f, 1}, {0.3f, 0.9f, 0.3f}, {0.6f, 0.2f, 0.9f}};
    for (int i = 0; i < 160; i++) {
        // The sprinkle's index drives the noise in place of a random generator. Tripling u and
        // keeping the fraction spreads the sprinkles round the ring.
        float u = noise2(i * 1.7f, 0.3f, 20) * 3.0f, v = noise2(i * 2.3f, 0.7f, 21);
        u -= std::floor(u);
        float ph = (0.02f + 0.46f * v) * 2 * PI;
        // Drops sprinkles too close to the rim of the icing: at 0.02 of a turn, sin(ph) is 0.125
        // and the sprinkle is skipped.
        if (std::sin(ph) < 0.15f)
            continue;
        int px = int(u * skin.w), py = int(ph / (2 * PI) * skin.h);
        float ang = i * 2.1f;
        for (int k = -3; k <= 3; k++)
            for (int t = 0; t < 2; t++)
                skin.at(px + int(k * std::cos(ang)) + t, py + int(k * std::sin(ang) * 0.5f)) = colours[i % 5];
    }
    if (!save_texture(skin, "donut_skin.bmp"))
        return false;
    MESH m;
    int skinm = m.material(make_material("donut", {1, 1, 1}, 0.45f, 0.35f, 30, tex("donut_skin.bmp")));
    // The radii add up to 3.85, so the donut is 7.7 units across, with a hole of radius 1.25.
    m.surface(skinm, torus({0, 0, 0}, {0, 1, 0}, 2.55f, 1.3f), 40, 24);
    return m.write(out_dir + "/models/donut.mdl");
}

bool build_life()
{
    MESH m;
    int heart = m.material(make_material("heart", {0.95f, 0.1f, 0.2f}, 0.5f, 0.9f, 90, "", {0.2f, 0, 0.03f}));
    int gold = m.material(make_material("ring", {1.0f, 0.75f, 0.15f}, 0.45f, 1.0f, 100, "", {0.15f, 0.1f, 0}));
    // Closed heart curve in the xy plane. The integer power of 3 keeps the sign of the sine, which
    // gives the left half. At t = 0 the notch is at y = 1.275 and at t = pi the tip is at -2.355;
    // the 0.45 lift balances the two about the origin.
    auto outline = [](float u) {
        float t = u * 2 * PI;
        float x = 16 * std::pow(std::sin(t), 3);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        return V3{x * 0.165f, y * 0.165f + 0.45f, 0};
    };
    // The outline is scaled about this point, which carries the same 0.45 lift as the curve, so
    // the two must change together.
    V3 centre{0, 0.45f, 0};
    m.surface(heart, [=](float u, float v) {
        float a = (v - 0.5f) * PI;
        float k = std::pow(std::cos(a), 0.55f);
        return centre + (outline(u) - centre) * k + V3{0, 0, 1.05f * std::sin(a)};
    }, 48, 16, &centre);
    // Its inner radius of 3.35 clears the heart, and the outer 3.95 makes this model 7.9 units
    // across.
    m.surface(gold, torus({0, 0.1f, 0}, {0, 0, 1}, 3.65f, 0.3f), 48, 10);
    m.rotate({1, 0, 0}, -45); // a coin tilted toward the sky, readable from above
    return m.write(out_dir + "/models/life.mdl");
}

bool build_hourglass()
{
    // Sphere-mapped pictures: the game draws this model with generated texture coordinates.
    PICTURE glass(128, 128, {0.6f, 0.8f, 1});
    PICTURE gold(128, 128, {1, 0.8f, 0.3f});
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            float dx = (x - 63.5f) / 64, dy = (y - 63.5f) / 64, r = std::sqrt(dx * dx + dy * dy);
            // A round highlight up and to the left of the centre, falling to 0.61 at a distance of
            // 0.1. It is mixed in last in both pictures, so the dark rim cannot dull it.
            float hl = std::exp(-(std::pow(dx + 0.35f, 2) + std::pow(dy + 0.35f, 2)) / 0.02f);
            float sky = clamp01(0.5f - dy * 0.5f);
            V3 g = mix({0.25f, 0.45f, 0.8f}, {0.8f, 0.95f, 1.0f}, sky);
            g = mix(g, {0.15f, 0.25f, 0.5f}, smooth(0.7f, 1.0f, r));
            glass.at(x, y) = mix(g, {1, 1, 1}, hl);
            V3 au = mix({0.55f, 0.32f, 0.05f}, {1.0f, 0.85f, 0.4f}, sky);
            au = mix(au, {0.3f, 0.15f, 0.02f}, smooth(0.75f, 1.0f, r));
            gold.at(x, y) = mix(au, {1, 1, 0.85f}, hl);
        }
    if (!save_texture(glass, "hourglass_glass.bmp") || !save_texture(gold, "hourglass_gold.bmp"))
        return false;

    MESH m;
    int glassm = m.material(make_material("glass", {1, 1, 1}, 0.5f, 1.0f, 120, tex("hourglass_glass.bmp")));
    int goldm = m.material(make_material("frame", {1, 1, 1}, 0.5f, 0.9f, 90, tex("hourglass_gold.bmp")));
    m.surface(glassm, revolve({0, -3.1f, 0}, {0, 1, 0}, [](float v, float &r, float &h) {
        h = 6.2f * v;
        // Zero at both ends and at the waist, one at v = 0.25 and 0.75, so the radius goes 0.25,
        // 1.75, 0.25, 1.75, 0.25.
        float s = std::sin(PI * std::fabs(2 * v - 1));
        // Rounding can leave the sine slightly below zero at the ends, and pow() of a negative
        // base with a fractional exponent is not a number, hence the max().
        r = 0.25f + 1.5f * std::pow(std::max(s, 0.0f), 0.75f);
    }), 24, 32);
    for (float sy : {-1.0f, 1.0f}) {
        // Each end plate is a thick ring, so the glass shows through its hole from above.
        m.surface(goldm, revolve({0, sy * 3.0f - 0.22f, 0}, {0, 1, 0}, [](float v, float &r, float &h) {
            const float inner = 0.95f, outer = 2.1f, thick = 0.44f;
            if (v < 0.3f) { r = inner + (outer - inner) * v / 0.3f; h = 0; }
            else if (v < 0.5f) { float a = (v - 0.3f) / 0.2f * PI; r = outer + 0.18f * std::sin(a); h = thick * (v - 0.3f) / 0.2f; }
            else if (v < 0.8f) { r = outer - (outer - inner) * (v - 0.5f) / 0.3f; h = thick; }
            else { r = inner; h = thick * (1 - (v - 0.8f) / 0.2f); }
        }), 28, 20);
    }
    for (int i = 0; i < 3; i++) {
        float a = i * 2 * PI / 3 + PI / 6;
        V3 p{1.8f * std::cos(a), 0, 1.8f * std::sin(a)};
        // The posts end at y = -2.85 and 2.85, inside the plates, which begin at 2.78 from the
        // middle. Their distance of 1.8 from the axis lies between the plates' inner and outer
        // radii, so the ends are hidden.
        m.surface(goldm, cylinder(p + V3{0, -2.85f, 0}, p + V3{0, 2.85f, 0}, 0.16f), 10, 6);
        m.surface(goldm, ellipsoid(p, {0.26f, 0.26f, 0.26f}), 10, 8);
    }
    return m.write(out_dir + "/models/hourglass.mdl");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_models <game directory>\n");
        return 2;
    }
    out_dir = argv[1];
    bool ok = true;
    // Two full passes over the same builders. They take no parameter, so the choice of pass has to
    // be made through build_far_models before they run.
    for (bool far : {false, true}) {
        build_far_models(far);
        // The && chain stops at the first failure, and the leading ok also skips every builder in
        // the second pass, so a failure leaves the remaining models unwritten and leads to exit
        // code 1.
        ok = ok && build_player() && build_enemy() && build_enemy2() && build_enemy3() &&
             build_apple() && build_banana() && build_donut() && build_life() && build_hourglass();
    }
    if (!ok) {
        std::fprintf(stderr, "gen_models: failed\n");
        return 1;
    }
    return 0;
}
