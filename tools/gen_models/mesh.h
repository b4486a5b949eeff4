// Procedural mesh building for the game's models: parametric surfaces with smooth normals,
// grouped by material, written out as MilkShape 3D version 4 files.
#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/noise.h"
#include "tools/common/vec3.h"

const float PI = 3.14159265358979f;

struct MATERIAL {
    std::string name;
    float ambient[4], diffuse[4], specular[4], emissive[4];
    float shininess;     // 0..128
    std::string texture; // relative to the game directory, "" = none
};

// A material from a base colour: ambient a share of it, white-ish highlight.
MATERIAL make_material(const std::string &name, V3 colour, float ambient_share, float specular,
                       float shininess, const std::string &texture = "", V3 emissive = {0, 0, 0});

struct TRIANGLE {
    int v[3];
    V3 n[3];
    float s[3], t[3]; // t counted from the top row of the picture, as in the file
};

// Orthonormal frame with w along the given axis.
struct FRAME {
    V3 u, v, w;
};
FRAME frame_along(V3 axis);

typedef std::function<V3(float u, float v)> SURFACE; // u, v in [0, 1]

class MESH {
public:
    int material(const MATERIAL &m); // adds a material with its own group, returns its index
    // Tessellates a surface into nu × nv quads; normals point away from the inside point
    // (the surface's centroid when none is given) or along `outward` for open flat pieces.
    void surface(int mat, const SURFACE &f, int nu, int nv, const V3 *inside = nullptr,
                 const V3 *outward = nullptr);
    // Turns the whole mesh (positions and normals) about an axis through the origin.
    void rotate(V3 axis, float degrees);
    bool write(const std::string &file) const;
    void bounds(V3 &lo, V3 &hi) const;

    std::vector<V3> vertices;
    std::vector<TRIANGLE> triangles;
    std::vector<MATERIAL> materials;
    std::vector<std::vector<int>> groups; // one per material, triangle indices
};

// From now on surfaces are built for the far version of each model, and write() names its file
// NAME_far.mdl beside NAME.mdl.
void build_far_models(bool far);

// Shape helpers: each returns a surface in model coordinates.
SURFACE ellipsoid(V3 centre, V3 radii);
// Surface of revolution around an axis; profile(v) gives (radius, height along the axis).
SURFACE revolve(V3 base, V3 axis, const std::function<void(float v, float &r, float &h)> &profile);
SURFACE torus(V3 centre, V3 axis, float major, float minor);
// Tube of varying radius along a curve (v runs along the curve, u around it).
SURFACE tube(const std::function<V3(float v)> &curve, const std::function<float(float v)> &radius,
             V3 reference_up);
SURFACE disc(V3 centre, V3 axis, float radius);
// Cone from base centre along axis (length = |axis|), closed at the tip.
SURFACE cone(V3 base, V3 axis, float radius);
SURFACE capsule(V3 a, V3 b, float radius);
// Cylinder side (open).
SURFACE cylinder(V3 a, V3 b, float radius);

// 24-bit BMP pictures for model textures.
struct PICTURE {
    int w, h;
    std::vector<V3> px; // rgb 0..1, row 0 at the top
    PICTURE(int w_, int h_, V3 fill) : w(w_), h(h_), px(std::size_t(w_) * h_, fill) {}
    V3 &at(int x, int y) { return px[std::size_t(((y % h) + h) % h) * w + ((x % w) + w) % w]; }
    bool write_bmp(const std::string &file) const;
};
