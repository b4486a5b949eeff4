// Procedural mesh building and the MilkShape 3D version 4 writer.
#include "tools/gen_models/mesh.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/common/files.h"
#include "tools/common/image.h"

// Ambient is the diffuse colour scaled by ambient_share, so a share of 0.5 turns a red of 0.8 into
// 0.4. The fourth component of all four colours is fixed at 1.
MATERIAL make_material(const std::string &name, V3 c, float ambient_share, float specular,
                       float shininess, const std::string &texture, V3 e)
{
    MATERIAL m;
    m.name = name;
    V3 a = c * ambient_share;
    float amb[4] = {a.x, a.y, a.z, 1}, dif[4] = {c.x, c.y, c.z, 1},
          spe[4] = {specular, specular, specular, 1}, emi[4] = {e.x, e.y, e.z, 1};
    std::memcpy(m.ambient, amb, sizeof amb);
    std::memcpy(m.diffuse, dif, sizeof dif);
    std::memcpy(m.specular, spe, sizeof spe);
    std::memcpy(m.emissive, emi, sizeof emi);
    m.shininess = shininess;
    m.texture = texture;
    return m;
}

// Builds a right-handed set of unit axes with w along the given axis and u, v spanning the plane
// across it. The round shapes below place their circles in that plane.
FRAME frame_along(V3 axis)
{
    FRAME f;
    f.w = normalize(axis);
    // The reference must not be nearly parallel to w, or the cross product shrinks towards zero
    // and u has no usable direction. An axis of (0, 1, 0) therefore takes the x reference and
    // gives u = (0, 0, 1).
    V3 ref = std::fabs(f.w.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    f.u = normalize(cross(ref, f.w));
    f.v = cross(f.w, f.u);
    return f;
}

// Materials and groups grow in step, so the returned index serves for both. surface() files its
// triangles under it, and write() relies on the pairing to name each group and give it its
// material.
int MESH::material(const MATERIAL &m)
{
    materials.push_back(m);
    groups.emplace_back();
    return int(materials.size()) - 1;
}

// Share of the grid each shape asks for that is built. The models stand a few dozen pixels
// tall on screen (about a fifth of a 640 x 480 picture at the closest): the finer grids cost
// four times the triangles for no outline or highlight a player can see there.
static const float MODEL_DETAIL = 0.6f;
// The far version of each model, drawn where it stands only a few dozen pixels tall.
static const float FAR_DETAIL = 0.35f;

// Read both by surface(), through detailed(), and by write(). It has to hold the same value while
// a mesh is built and while it is saved, or the grid and the file name disagree.
static bool far_pass = false;

void build_far_models(bool far)
{
    far_pass = far;
}

// Scales a grid count, but not below least unless the caller asked for fewer. With least 6, a
// request for 24 gives 14 (8 in the far pass), 8 gives 6, and 4 stays 4.
static int detailed(int n, int least)
{
    int d = static_cast<int>(std::lround(n * (far_pass ? FAR_DETAIL : MODEL_DETAIL)));
    return std::max(std::min(n, least), d);
}

// Samples f on a grid of (nu + 1) x (nv + 1) points, settles which way the normals face, then
// appends up to two triangles per cell to group mat. mat must come from material(), and nu and nv
// must be at least 1. A 6 x 3 grid adds 28 vertices and at most 36 triangles.
void MESH::surface(int mat, const SURFACE &f, int nu, int nv, const V3 *inside, const V3 *outward)
{
    nu = detailed(nu, 6);
    nv = detailed(nv, 3);
    const float e = 1e-4f;
    auto normal_at = [&](float u, float v) {
        // At a pole the whole ring in u is one point, so du would vanish and the cross product
        // with it. The margin is also wider than e, so f is not sampled outside 0..1 in v.
        float vc = std::min(std::max(v, 2e-3f), 1.0f - 2e-3f); // step off poles and tips
        // u runs around every shape, so it is differenced across the seam as it is
        V3 du = f(u + e, vc) - f(u - e, vc);
        V3 dv = f(u, vc + e) - f(u, vc - e);
        return normalize(cross(du, dv));
    };
    std::vector<V3> pos, nor;
    std::vector<float> su, sv;
    // The column at u = 1 repeats the positions of u = 0 on a closed shape. Both are kept because
    // their texture coordinates differ.
    for (int j = 0; j <= nv; j++)
        for (int i = 0; i <= nu; i++) {
            float u = float(i) / nu, v = float(j) / nv;
            pos.push_back(f(u, v));
            nor.push_back(normal_at(u, v));
            // Pictures are clamped at their borders, so keep coordinates a little inside them
            // to stop the border colour bleeding into the seam.
            const float inset = 1.0f / 128;
            // Maps 0..1 onto 0.0078125..0.9921875.
            su.push_back(inset + u * (1 - 2 * inset));
            sv.push_back(inset + v * (1 - 2 * inset));
        }
    // Orientation: normals should point away from the inside.
    V3 centre{0, 0, 0};
    for (const V3 &p : pos)
        centre = centre + p;
    centre = centre * (1.0f / pos.size());
    // A given inside point replaces the average, which helps where the average of the points is
    // not within the shape, as with a strongly bent tube.
    if (inside)
        centre = *inside;
    float score = 0;
    // One total decides for the whole surface, so neighbouring normals cannot end up facing
    // opposite ways. On a flat disc every offset from the centre is at right angles to the normal
    // and the sum is about zero, so such a shape needs outward to decide.
    for (std::size_t k = 0; k < pos.size(); k++)
        score += outward ? dot(nor[k], *outward) : dot(nor[k], pos[k] - centre);
    if (score < 0)
        for (V3 &n : nor)
            n = n * -1.0f;

    // Grid indices are local to this call; adding first turns them into indices into the mesh's
    // shared vertex list.
    int first = int(vertices.size());
    vertices.insert(vertices.end(), pos.begin(), pos.end());
    auto idx = [&](int i, int j) { return j * (nu + 1) + i; };
    auto add = [&](int a, int b, int c) {
        V3 g = cross(pos[b] - pos[a], pos[c] - pos[a]);
        if (length(g) < 1e-9f)
            return; // collapsed at a pole
        // Makes the winding agree with the normals, which were oriented above. Swapping whole
        // indices keeps each corner's position, normal and texture coordinates together.
        if (dot(g, nor[a] + nor[b] + nor[c]) < 0)
            std::swap(b, c);
        TRIANGLE t;
        int k[3] = {a, b, c};
        for (int q = 0; q < 3; q++) {
            t.v[q] = first + k[q];
            t.n[q] = nor[k[q]];
            t.s[q] = su[k[q]];
            t.t[q] = sv[k[q]];
        }
        groups[mat].push_back(int(triangles.size()));
        triangles.push_back(t);
    };
    for (int j = 0; j < nv; j++)
        for (int i = 0; i < nu; i++) {
            add(idx(i, j), idx(i + 1, j), idx(i + 1, j + 1));
            add(idx(i, j), idx(i + 1, j + 1), idx(i, j + 1));
        }
}

// Rodrigues' formula about an axis through the origin; a quarter turn about +y takes (1, 0, 0) to
// (0, 0, -1). Normals get the same turn and need no renormalizing, since a rotation keeps lengths.
void MESH::rotate(V3 axis, float degrees)
{
    V3 k = normalize(axis);
    float a = degrees * PI / 180, c = std::cos(a), s = std::sin(a);
    auto turn = [&](V3 p) { return p * c + cross(k, p) * s + k * (dot(k, p) * (1 - c)); };
    for (V3 &p : vertices)
        p = turn(p);
    for (TRIANGLE &t : triangles)
        for (V3 &n : t.n)
            n = turn(n);
}

void MESH::bounds(V3 &lo, V3 &hi) const
{
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it. An
    // empty mesh gives a zero box at the origin.
    lo = hi = vertices.empty() ? V3{0, 0, 0} : vertices[0];
    for (const V3 &p : vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
}

namespace {

// Byte buffer for the file. Numbers are split by shifts, low byte first, so the output does not
// depend on the byte order of the machine running the tool.
struct OUT {
    std::vector<std::uint8_t> b;
    void u8(unsigned v) { b.push_back(static_cast<unsigned char>(v)); }
    void u16(unsigned v) { u8(v & 0xff); u8((v >> 8) & 0xff); }
    void u32(std::uint32_t v) { u16(v & 0xffff); u16(v >> 16); }
    void f32(float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    // Writes exactly n bytes, zero padded, with the last one always zero. Longer strings are cut
    // to n - 1 characters; "abc" with n = 5 gives a, b, c, 0, 0.
    void text(const std::string &s, std::size_t n)
    {
        for (std::size_t i = 0; i < n; i++)
            u8(i < s.size() && i < n - 1 ? static_cast<unsigned char>(s[i]) : 0);
    }
};

} // namespace

bool MESH::write(const std::string &name) const
{
    // The far version sits beside the model as NAME_far.mdl.
    std::string file = name;
    // Only names ending in .mdl gain the suffix: tree.mdl becomes tree_far.mdl.
    if (far_pass && file.size() > 4 && file.compare(file.size() - 4, 4, ".mdl") == 0)
        file.insert(file.size() - 4, "_far");
    // Vertex and triangle counts and indices are stored in 16 bits, and a group's material index
    // in a single signed byte, hence 127. Checking first means nothing is written on failure.
    if (vertices.size() > 65535 || triangles.size() > 65535 || materials.size() > 127) {
        std::fprintf(stderr, "%s: too large for the format\n", file.c_str());
        return false;
    }
    OUT o;
    o.text("MS3D000000", 11);
    o.b.pop_back(); // the identifier has no terminator
    o.u32(4);
    o.u16(unsigned(vertices.size()));
    for (const V3 &p : vertices) {
        o.u8(0);
        o.f32(p.x);
        o.f32(p.y);
        o.f32(p.z);
        o.u8(0xff); // no bone
        o.u8(1);
    }
    // Inverts the group lists, because the format wants each triangle to carry its group number as
    // well as each group its triangles.
    std::vector<int> group_of(triangles.size(), 0);
    for (std::size_t g = 0; g < groups.size(); g++)
        for (int t : groups[g])
            group_of[t] = int(g);
    o.u16(unsigned(triangles.size()));
    for (std::size_t i = 0; i < triangles.size(); i++) {
        const TRIANGLE &t = triangles[i];
        o.u16(0);
        for (int c = 0; c < 3; c++)
            o.u16(unsigned(t.v[c]));
        for (int c = 0; c < 3; c++) {
            o.f32(t.n[c].x);
            o.f32(t.n[c].y);
            o.f32(t.n[c].z);
        }
        // All three s values come before the three t values, not in pairs per corner.
        for (int c = 0; c < 3; c++)
            o.f32(t.s[c]);
        for (int c = 0; c < 3; c++)
            o.f32(t.t[c]);
        o.u8(1);
        o.u8(unsigned(group_of[i]));
    }
    o.u16(unsigned(groups.size()));
    for (std::size_t g = 0; g < groups.size(); g++) {
        o.u8(0);
        o.text(materials[g].name, 32);
        o.u16(unsigned(groups[g].size()));
        for (int t : groups[g])
            o.u16(unsigned(t));
        o.u8(unsigned(g));
    }
    o.u16(unsigned(materials.size()));
    for (const MATERIAL &m : materials) {
        o.text(m.name, 32);
        for (float v : m.ambient) o.f32(v);
        for (float v : m.diffuse) o.f32(v);
        for (float v : m.specular) o.f32(v);
        for (float v : m.emissive) o.f32(v);
        o.f32(m.shininess);
        o.f32(1.0f); // transparency: opaque
        o.u8(0);
        o.text(m.texture, 128);
        o.text("", 128);
    }
    // Animation header and an empty skeleton, then empty comment blocks, as a modeller writes them.
    o.f32(24.0f); // frames per second
    o.f32(1.0f);  // current time
    o.u32(1);     // total frames
    o.u16(0);     // joints
    o.u32(1);     // comment sub-version
    for (int i = 0; i < 3; i++)
        o.u32(0); // group, material and joint comments
    o.u32(0);     // model comment present
    return write_file(file, o.b);
}

SURFACE ellipsoid(V3 c, V3 r)
{
    return [=](float u, float v) {
        float th = u * 2 * PI, ph = v * PI;
        return c + V3{r.x * std::sin(ph) * std::cos(th), r.y * std::cos(ph), r.z * std::sin(ph) * std::sin(th)};
    };
}

// Sweeps a profile around the axis: for each v, profile sets the radius r and the height h. The
// axis is normalized, so h is in model units from base, and callers must scale by length
// themselves.
SURFACE revolve(V3 base, V3 axis, const std::function<void(float, float &, float &)> &profile)
{
    FRAME fr = frame_along(axis);
    return [=](float u, float v) {
        float r, h;
        profile(v, r, h);
        float th = u * 2 * PI;
        return base + fr.w * h + (fr.u * std::cos(th) + fr.v * std::sin(th)) * r;
    };
}

SURFACE torus(V3 c, V3 axis, float R, float r)
{
    FRAME fr = frame_along(axis);
    return [=](float u, float v) {
        float th = u * 2 * PI, ph = v * 2 * PI;
        V3 radial = fr.u * std::cos(th) + fr.v * std::sin(th);
        return c + radial * (R + r * std::cos(ph)) + fr.w * (r * std::sin(ph));
    };
}

// Sweeps a circle along curve, with v running from start to end. The ends are left open unless
// radius falls to zero there.
SURFACE tube(const std::function<V3(float)> &curve, const std::function<float(float)> &radius, V3 up)
{
    return [=](float u, float v) {
        float e = 1e-3f;
        // Clamping keeps curve within 0..1, so the difference is one-sided at the two ends.
        V3 tangent = normalize(curve(std::min(v + e, 1.0f)) - curve(std::max(v - e, 0.0f)));
        // up must not run parallel to the curve anywhere, or side has no direction. Using the same
        // up throughout keeps the ring from twisting about the curve.
        V3 side = normalize(cross(up, tangent));
        V3 nrm = cross(tangent, side);
        float th = u * 2 * PI;
        return curve(v) + (side * std::cos(th) + nrm * std::sin(th)) * radius(v);
    };
}

// v runs from the centre to the rim, so the row at v = 0 collapses to a point.
SURFACE disc(V3 c, V3 axis, float radius)
{
    FRAME fr = frame_along(axis);
    return [=](float u, float v) {
        float th = u * 2 * PI;
        return c + (fr.u * std::cos(th) + fr.v * std::sin(th)) * (radius * v);
    };
}

// The length of axis is the height, putting the tip at base + axis. The base is left open.
SURFACE cone(V3 base, V3 axis, float radius)
{
    float len = length(axis);
    return revolve(base, axis, [=](float v, float &r, float &h) {
        r = radius * (1 - v);
        h = len * v;
    });
}

// a and b are the centres of the round caps, so the overall length is len + 2 * radius. With len 4
// and radius 1, h runs from -1 at v = 0 through 0, 2 and 4 to 5 at v = 1, and the pieces meet
// without a step.
SURFACE capsule(V3 a, V3 b, float radius)
{
    float len = length(b - a);
    // v: 0..0.25 bottom cap, 0.25..0.75 side, 0.75..1 top cap
    return revolve(a, b - a, [=](float v, float &r, float &h) {
        if (v < 0.25f) {
            float ph = (v / 0.25f) * PI / 2; // 0 at the pole
            r = radius * std::sin(ph);
            h = -radius * std::cos(ph);
        } else if (v < 0.75f) {
            r = radius;
            h = len * (v - 0.25f) / 0.5f;
        } else {
            float ph = ((1 - v) / 0.25f) * PI / 2;
            r = radius * std::sin(ph);
            h = len + radius * std::cos(ph);
        }
    });
}

// Only the side wall is made; the ends stay open.
SURFACE cylinder(V3 a, V3 b, float radius)
{
    float len = length(b - a);
    return revolve(a, b - a, [=](float v, float &r, float &h) {
        r = radius;
        h = len * v;
    });
}

bool PICTURE::write_bmp(const std::string &file) const
{
    // Rounds half up after clamping, as the textures were first written.
    auto q = [](float f) { return static_cast<std::uint8_t>(std::min(std::max(f, 0.0f), 1.0f) * 255.0f + 0.5f); };
    ByteImage img(w, h);
    for (std::size_t i = 0; i < px.size(); i++)
        img.px[i] = {q(px[i].x), q(px[i].y), q(px[i].z), 255};
    // The leading :: is needed because the member of the same name hides the free function here.
    return ::write_bmp(file, img);
}
