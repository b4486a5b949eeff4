// Static meshes: the model record, its drawing, and the MilkShape 3D (v3/v4) reader.
#include "lumenta/lum_model.h"
#include "lumenta/lum_bytes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "lumenta/lum_console.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_texture.h"

namespace {

// Reads a mesh file into heap arrays owned by the model and draws them in immediate mode.
// load_model takes the whole file into memory, then parses vertices, triangles, groups and
// materials in file order, since each index is checked against a count read earlier or, for
// materials, afterwards. draw uses those indices unchecked, so they must stay in range after
// loading. Errors go to lum_critical, and the parsing relies on it not returning.
const char MS3D_ID[] = "MS3D000000";
const std::size_t MS3D_ID_SIZE = 10;
// Flags 1, three floats 12, bone 1, reference count 1.
const std::size_t VERTEX_SIZE = 15;
// Flags 2, vertex indices 6, normals 36, s and t 24, smoothing group and group index 2.
const std::size_t TRIANGLE_SIZE = 70;
// Name 32, four colours 64, shininess and transparency 8, mode 1, two file names 256.
const std::size_t MATERIAL_SIZE = 361;
const std::size_t NAME_SIZE = 32;
const std::size_t TEXTURE_NAME_SIZE = 128;

// Little-endian reading from the file buffer; every read is checked against its end first, so a
// file shorter than its counts claim is refused instead of read past.
struct READER {
    const unsigned char *data;
    std::size_t size;
    std::size_t pos;
    const char *file;

    // pos never passes size, so the subtraction cannot wrap; comparing pos + n with size instead
    // could overflow for a large n. Code that sets pos directly has to keep this true.
    void need(std::size_t n) const
    {
        if (n > size - pos)
            lum_critical("load_model():\n\"%s\" is shorter than its contents claim!", file);
    }
    void skip(std::size_t n) { need(n); pos += n; }
    unsigned u8() { need(1); return data[pos++]; }
    // Byte 255 becomes -1, which is how a group says it has no material.
    signed char s8() { return static_cast<signed char>(u8()); }
    unsigned u16()
    {
        need(2);
        unsigned v = lum_get_le16(data + pos);
        pos += 2;
        return v;
    }
    std::uint32_t u32()
    {
        need(4);
        std::uint32_t v = lum_get_le32(data + pos);
        pos += 4;
        return v;
    }
    float f32()
    {
        return lum_bits_to_float(u32());
    }
    void floats(float *out, int n)
    {
        for (int i = 0; i < n; i++)
            out[i] = f32();
    }
};

// Returns value-initialised elements that the caller frees with delete[]. A count of 0 still
// allocates one element, so the pointer is not null even for an empty section.
template <typename T> T *allocate(std::size_t n, const char *file)
{
    T *p = new (std::nothrow) T[n ? n : 1]();
    if (!p)
        lum_critical("load_model():\nOut of memory while loading \"%s\"!", file);
    return p;
}

[[noreturn]] void bad_index(const char *file, const char *what)
{
    lum_critical("load_model():\n\"%s\" has a %s index out of range!", file, what);
}

} // namespace

Model::Model()
    : group_count(0), groups(nullptr), material_count(0), materials(nullptr), triangle_count(0),
      triangles(nullptr), vertex_count(0), vertices(nullptr), radius(0.0f), own_textures(true)
{
}

// The radius is measured from the model's origin, not from the middle of the mesh: a farthest
// vertex at (3, 4, 0) gives 5. Comparing squares leaves a single square root for the end.
void Model::measure_radius()
{
    float far2 = 0.0f;
    for (int i = 0; i < vertex_count; i++) {
        const MODEL_VERTEX &v = vertices[i];
        float d2 = v.x * v.x + v.y * v.y + v.z * v.z;
        if (d2 > far2)
            far2 = d2;
    }
    radius = std::sqrt(far2);
}

// Texture names belong to the model and are freed here; the GL textures are not deleted, and other
// models may hold the same ones through share_textures.
Model::~Model()
{
    drop_mesh();
    if (materials)
        for (int i = 0; i < material_count; i++)
            delete[] materials[i].texture_file;
    delete[] materials;
    materials = nullptr;
    material_count = 0;
}

// Frees the geometry but keeps the materials and the radius. Zeroed counts and pointers make a
// later draw do nothing and a second call harmless, which the destructor relies on.
void Model::drop_mesh()
{
    if (groups)
        for (int i = 0; i < group_count; i++)
            delete[] groups[i].triangles;
    delete[] groups;
    delete[] triangles;
    delete[] vertices;
    groups = nullptr;
    triangles = nullptr;
    vertices = nullptr;
    group_count = triangle_count = vertex_count = 0;
}

void Model::load_textures()
{
    for (int i = 0; i < material_count; i++) {
        MODEL_MATERIAL &m = materials[i];
        m.texture = (m.texture_file && m.texture_file[0]) ? lum_load_texture(m.texture_file) : 0;
    }
}

// Takes textures over by exact file name, so the other model must have its textures loaded first.
// The first match wins; a material without a name or a match gets 0 and is drawn untextured.
void Model::share_textures(const Model &from)
{
    for (int i = 0; i < material_count; i++) {
        MODEL_MATERIAL &m = materials[i];
        m.texture = 0;
        if (!m.texture_file || !m.texture_file[0])
            continue;
        for (int k = 0; k < from.material_count; k++) {
            const MODEL_MATERIAL &f = from.materials[k];
            if (f.texture_file && std::strcmp(f.texture_file, m.texture_file) == 0) {
                m.texture = f.texture;
                break;
            }
        }
    }
}

void Model::draw() const
{
    // GL_LIGHTING_BIT saves the material settings but not the texture switch, so that is
    // remembered by hand and put back at the end. The texture binding is left as the last textured
    // group set it.
    GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    glPushAttrib(GL_LIGHTING_BIT);
    for (int g = 0; g < group_count; g++) {
        const MODEL_GROUP &group = groups[g];
        if (group.material >= 0) {
            const MODEL_MATERIAL &m = materials[group.material];
            glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient);
            glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse);
            glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular);
            glMaterialfv(GL_FRONT, GL_EMISSION, m.emissive);
            glMaterialf(GL_FRONT, GL_SHININESS, m.shininess);
            if (m.texture) {
                glBindTexture(GL_TEXTURE_2D, m.texture);
                glEnable(GL_TEXTURE_2D);
            } else {
                glDisable(GL_TEXTURE_2D);
            }
        } else {
            // No material of its own: untextured, lit with whatever material came before.
            glDisable(GL_TEXTURE_2D);
        }
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < group.triangle_count; i++) {
            const MODEL_TRIANGLE &t = triangles[group.triangles[i]];
            for (int c = 0; c < 3; c++) {
                const MODEL_VERTEX &v = vertices[t.vertices[c]];
                // Normal and texture coordinates come before the position, because glVertex3f
                // emits the vertex with the values current at that moment.
                glNormal3fv(t.normals[c]);
                glTexCoord2f(t.s[c], t.t[c]);
                glVertex3f(v.x, v.y, v.z);
            }
        }
        glEnd();
    }
    if (textured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    glPopAttrib();
}

// Call it on a model that holds no arrays yet, as the pointers are overwritten without being
// freed.
void LUM_MODEL::load_model(const char *file)
{
    std::vector<unsigned char> buffer;
    {
        char real[LUM_PATH_SIZE];
        FILE *f = std::fopen(lum_read_path(file, real, sizeof real), "rb");
        if (!f)
            lum_critical("load_model():\nUnable to load model from \"%s\"!", file);
        long size = -1;
        if (std::fseek(f, 0, SEEK_END) == 0)
            size = std::ftell(f);
        bool ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
        if (ok) {
            buffer.resize(static_cast<std::size_t>(size));
            // An empty file passes here and is refused by the id check below.
            ok = size == 0 || std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size();
        }
        // Closed before the result is looked at, so the fatal path does not leave it open.
        std::fclose(f);
        if (!ok)
            lum_critical("load_model():\nUnable to load model from \"%s\"!", file);
    }

    READER in{buffer.data(), buffer.size(), 0, file};
    if (buffer.size() < MS3D_ID_SIZE || std::memcmp(buffer.data(), MS3D_ID, MS3D_ID_SIZE) != 0)
        lum_critical("load_model():\n\"%s\" is not a valid Milkshape3D model file!", file);
    in.pos = MS3D_ID_SIZE;
    std::int32_t version = static_cast<std::int32_t>(in.u32());
    if (version != 3 && version != 4)
        lum_critical("load_model():\n\"%s\", unsupported file version. Only Milkshape3D version "
                     "1.3 and 1.4 is supported!", file);

    // Vertices.
    unsigned n = in.u16();
    in.need(n * VERTEX_SIZE);
    vertices = allocate<MODEL_VERTEX>(n, file);
    vertex_count = static_cast<int>(n);
    for (unsigned i = 0; i < n; i++) {
        MODEL_VERTEX &v = vertices[i];
        in.skip(1); // flags
        v.x = in.f32();
        v.y = in.f32();
        v.z = in.f32();
        v.bone = in.s8();
        in.skip(1); // reference count
    }

    // Triangles.
    n = in.u16();
    in.need(n * TRIANGLE_SIZE);
    triangles = allocate<MODEL_TRIANGLE>(n, file);
    triangle_count = static_cast<int>(n);
    for (unsigned i = 0; i < n; i++) {
        MODEL_TRIANGLE &t = triangles[i];
        in.skip(2); // flags
        for (int c = 0; c < 3; c++) {
            t.vertices[c] = static_cast<int>(in.u16());
            // An unsigned 16-bit value cannot be negative, so the upper bound is the whole check.
            if (t.vertices[c] >= vertex_count)
                bad_index(file, "vertex");
        }
        for (int c = 0; c < 3; c++)
            in.floats(t.normals[c], 3);
        in.floats(t.s, 3);
        in.floats(t.t, 3);
        // Flips the vertical texture coordinate: 0.25 becomes 0.75.
        for (int c = 0; c < 3; c++)
            t.t[c] = 1.0f - t.t[c];
        in.skip(2); // smoothing group, group index
    }

    // Groups; their material indices are checked once the materials are known.
    n = in.u16();
    groups = allocate<MODEL_GROUP>(n, file);
    group_count = static_cast<int>(n);
    for (unsigned i = 0; i < n; i++) {
        MODEL_GROUP &g = groups[i];
        in.skip(1 + NAME_SIZE); // flags, name
        unsigned count = in.u16();
        // Groups vary in length, so each is checked on its own: 12 triangles need 24 bytes of
        // indices and 1 for the material.
        in.need(count * 2 + 1);
        g.triangles = allocate<int>(count, file);
        g.triangle_count = static_cast<int>(count);
        for (unsigned k = 0; k < count; k++) {
            g.triangles[k] = static_cast<int>(in.u16());
            if (g.triangles[k] >= triangle_count)
                bad_index(file, "triangle");
        }
        g.material = in.s8();
    }

    // Materials.
    n = in.u16();
    in.need(n * MATERIAL_SIZE);
    materials = allocate<MODEL_MATERIAL>(n, file);
    material_count = static_cast<int>(n);
    for (unsigned i = 0; i < n; i++) {
        MODEL_MATERIAL &m = materials[i];
        in.skip(NAME_SIZE);
        in.floats(m.ambient, 4);
        in.floats(m.diffuse, 4);
        in.floats(m.specular, 4);
        in.floats(m.emissive, 4);
        m.shininess = in.f32();
        in.skip(4 + 1); // transparency, mode
        // Read straight from the buffer; the check on the whole material block above already
        // covers these bytes.
        const char *name = reinterpret_cast<const char *>(in.data + in.pos);
        // A name may fill all 128 bytes with no ending zero, so the length is bounded here and the
        // copy gets its own terminator.
        std::size_t length = 0;
        while (length < TEXTURE_NAME_SIZE && name[length])
            length++;
        // The name goes to Allegro's text routines, which read past a name that is not plain
        // text; only printable ASCII is a texture file name here.
        for (std::size_t k = 0; k < length; k++)
            if (static_cast<unsigned char>(name[k]) < 0x20 || static_cast<unsigned char>(name[k]) > 0x7E)
                lum_critical("load_model():\n\"%s\" names a texture that is not plain text!", file);
        m.texture_file = allocate<char>(length + 1, file);
        std::memcpy(m.texture_file, name, length);
        m.texture_file[length] = '\0';
        in.skip(TEXTURE_NAME_SIZE + TEXTURE_NAME_SIZE); // texture, alpha map
    }
    // Negative indices pass, as draw takes them to mean no material. With 2 materials, 0 and 1 are
    // accepted and 2 is refused.
    for (int i = 0; i < group_count; i++)
        if (groups[i].material >= material_count)
            bad_index(file, "material");
    // Joints, animation and comments that may follow are of no use to a static mesh.

    measure_radius();
    // Without own textures nothing is loaded here, and share_textures can supply them afterwards.
    if (own_textures)
        load_textures();
    if (debug_log)
        lum_print("Model (%s) loaded successfully.", file);
}
