// The MilkShape 3D reader: refused files, the parsed mesh, texture loading and drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include "lumenta/tests/lum_test_support.h"
#include "lumenta/lum_model.h"

namespace {

using GlModel = LumConsoleTest;

// A small model file put together byte by byte.
struct MS3D {
    // Ten characters and the terminator that strcpy brings along; bytes() writes just the ten.
    char id[11] = "MS3D000000";
    std::int32_t version = 4;
    // The bone is signed: -1 goes into the file as 0xff and must come back as -1.
    struct VERT { float x, y, z; signed char bone; };
    // Holds what the tests vary, the indices and t; bytes() makes up the normals and s by itself.
    struct TRI { int v[3]; float t[3]; };
    struct GROUP { std::vector<int> triangles; int material; };
    std::vector<VERT> vertices = {{0, 0, 0, -1}, {1, 0, 0, 3}, {0, 1, 0, 0}};
    std::vector<TRI> triangles = {{{0, 1, 2}, {0.25f, 0.0f, 1.0f}}};
    std::vector<GROUP> groups = {{{0}, 0}};
    std::vector<std::string> textures = {""}; // one material each
    std::vector<unsigned char> trailer;       // whatever follows the materials

    // Every helper below appends here, and bytes() empties it first, so one object can be written
    // out again after a change.
    std::vector<unsigned char> b;
    void u8(int v) { b.push_back(static_cast<unsigned char>(v)); }
    // Low byte first, whatever the machine: 0x1234 becomes 34 12.
    void u16(int v) { u8(v & 0xff); u8((v >> 8) & 0xff); }
    void u32(std::uint32_t v) { u16(v & 0xffff); u16(v >> 16); }
    // Takes the bit pattern, not the value: 1.0f is 0x3f800000 and goes out as 00 00 80 3f.
    void f32(float f) { std::uint32_t v; std::memcpy(&v, &f, 4); u32(v); }
    // Fills a field of fixed width: a shorter string is padded with zeros, a longer one is cut and
    // then has no terminator.
    void text(const std::string &s, std::size_t n) { for (std::size_t i = 0; i < n; i++) u8(i < s.size() ? s[i] : 0); }

    // Writes the sections in the order of the format, each behind a 16-bit count taken from its
    // vector. The counts therefore match the contents, and a test that wants a broken file has to
    // cut the bytes or spoil an index. With the defaults this gives 14 bytes of header, 15 for a
    // vertex, 70 for the triangle, 38 for the group and 361 for the material, 536 in all with the
    // four counts.
    std::vector<unsigned char> bytes()
    {
        b.clear();
        text(id, 10);
        u32(static_cast<std::uint32_t>(version));
        u16(int(vertices.size()));
        for (const VERT &v : vertices) {
            u8(0); f32(v.x); f32(v.y); f32(v.z); u8(v.bone); u8(1);
        }
        u16(int(triangles.size()));
        for (const TRI &t : triangles) {
            u16(0);
            for (int i : t.v) u16(i);
            for (int i = 0; i < 9; i++) f32(i == 2 || i == 5 || i == 8 ? 1.0f : 0.0f); // normals (0,0,1)
            // Gives 0, 0.5 and 1 at the three corners.
            for (int i = 0; i < 3; i++) f32(0.5f * i);                                   // s
            for (float f : t.t) f32(f);
            u8(1); u8(0);
        }
        u16(int(groups.size()));
        for (const GROUP &g : groups) {
            u8(0); text("group", 32);
            u16(int(g.triangles.size()));
            for (int i : g.triangles) u16(i);
            // A material of -1, meaning none, is stored as 0xff.
            u8(g.material);
        }
        u16(int(textures.size()));
        for (std::size_t m = 0; m < textures.size(); m++) {
            text("mat", 32);
            // Four colours of four floats, ambient first. With the other three black, lights add
            // nothing to the drawn colour, which comes from the ambient light alone.
            float colours[16] = {1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}; // yellow ambient only
            for (float f : colours) f32(f);
            f32(7.0f); f32(1.0f); u8(0);
            text(textures[m], 128); text("", 128);
        }
        b.insert(b.end(), trailer.begin(), trailer.end());
        return b;
    }
};

// The stream closes when the function returns, so the data is on disk before a loader opens the
// file.
void write(const std::string &file, const std::vector<unsigned char> &data)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
}

// Gives the text of the fatal error, or an empty string if the load went through, so a file
// wrongly accepted fails the comparison as well. The model is destroyed on both ways out, which
// also tries the destructor after a load that stopped halfway.
std::string load_error(const std::string &file)
{
    LUM_MODEL m;
    try {
        m.load_model(file.c_str());
    } catch (const lum_fatal &e) {
        return e.what();
    }
    return "";
}

TEST_F(GlModel, RefusesOtherIdentifiersAndVersionsNamingTheFile)
{
    const std::string bad_version = "load_model():\n\"m.mdl\", unsupported file version. Only "
                                    "Milkshape3D version 1.3 and 1.4 is supported!";
    const std::string bad_id = "load_model():\n\"m.mdl\" is not a valid Milkshape3D model file!";
    // Versions 2 and 5 lie just outside the accepted 3 and 4. The identifiers differ in the last
    // digit, in letter case and in one letter, so all ten characters have to match exactly. The
    // rest of each file is valid, which leaves the header as the only ground for refusal.
    struct Case { const char *id; int version; std::string message; } cases[] = {
        {"MS3D000000", 2, bad_version}, {"MS3D000000", 5, bad_version},
        {"MS3D000001", 4, bad_id},      {"ms3d000000", 4, bad_id}, {"MS3E000000", 4, bad_id},
    };
    for (const Case &c : cases) {
        MS3D f;
        std::strcpy(f.id, c.id);
        f.version = c.version;
        write("m.mdl", f.bytes());
        EXPECT_EQ(load_error("m.mdl"), c.message) << c.id << " v" << c.version;
    }
    // Less than a header counts as a foreign file, not as a truncated one.
    write("tiny.mdl", {'M', 'S', '3'});
    EXPECT_EQ(load_error("tiny.mdl"), "load_model():\n\"tiny.mdl\" is not a valid Milkshape3D model file!");
    EXPECT_EQ(load_error("absent.mdl"), "load_model():\nUnable to load model from \"absent.mdl\"!");
}

TEST_F(GlModel, ReadsTheMeshAndIgnoresWhatFollowsTheMaterials)
{
    // Both accepted versions must give the same mesh.
    for (int version : {3, 4}) {
        MS3D f;
        f.version = version;
        // Two groups may share a triangle, and the second has no material.
        f.groups = {{{0}, 0}, {{0}, -1}};
        f.trailer = {0, 0, 0xc0, 0x41, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 'j', 'u', 'n', 'k'}; // joints, cut short
        write("m.mdl", f.bytes());
        debug_log = true;
        LUM_MODEL m;
        m.load_model("m.mdl");
        debug_log = false;
        ASSERT_EQ(m.vertex_count, 3);
        EXPECT_EQ(m.vertices[1].x, 1.0f);
        EXPECT_EQ(m.vertices[1].bone, 3);
        EXPECT_EQ(m.vertices[0].bone, -1);
        ASSERT_EQ(m.triangle_count, 1);
        const MODEL_TRIANGLE &t = m.triangles[0];
        // The file holds 0.25, 0 and 1 for t: the loader turns that axis over, while s stays as
        // written.
        EXPECT_FLOAT_EQ(t.t[0], 0.75f); // 1 - t
        EXPECT_FLOAT_EQ(t.t[1], 1.0f);
        EXPECT_FLOAT_EQ(t.t[2], 0.0f);
        EXPECT_FLOAT_EQ(t.s[2], 1.0f);
        EXPECT_EQ(t.normals[2][2], 1.0f);
        EXPECT_EQ(t.vertices[2], 2);
        ASSERT_EQ(m.group_count, 2);
        // The byte 0xff has to be read as signed; as 255 it would be an index far beyond the one
        // material.
        EXPECT_EQ(m.groups[1].material, -1);
        ASSERT_EQ(m.material_count, 1);
        EXPECT_FLOAT_EQ(m.materials[0].ambient[1], 1.0f);
        EXPECT_FLOAT_EQ(m.materials[0].shininess, 7.0f);
        EXPECT_STREQ(m.materials[0].texture_file, "");
        // An empty name loads nothing and leaves 0, which is no texture in OpenGL.
        EXPECT_EQ(m.materials[0].texture, 0u);
        EXPECT_STREQ(con->lines[17].text, "Model (m.mdl) loaded successfully.");

        // Once a display list holds it, the mesh goes; what the view test and the materials
        // need stays, and the model is still destroyed cleanly.
        float radius = m.radius;
        // Were the radius zero, the comparison after drop_mesh() would prove little.
        ASSERT_GT(radius, 0.0f);
        m.drop_mesh();
        EXPECT_EQ(m.radius, radius);
        // Counts are not negative, so a sum of zero means that the 3, 1 and 2 from before are all
        // gone.
        EXPECT_EQ(m.vertex_count + m.triangle_count + m.group_count, 0);
        EXPECT_EQ(m.vertices, nullptr);
        EXPECT_EQ(m.triangles, nullptr);
        EXPECT_EQ(m.groups, nullptr);
        ASSERT_EQ(m.material_count, 1);
        EXPECT_FLOAT_EQ(m.materials[0].shininess, 7.0f);
    }
}

TEST_F(GlModel, RefusesTruncatedFilesAndIndicesOutOfRange)
{
    MS3D good;
    good.groups = {{{0}, 0}, {{0}, -1}};
    // No trailer here: the last byte belongs to the material, so each shorter copy lacks something
    // that was counted. With a trailer, cuts inside it would still load.
    std::vector<unsigned char> full = good.bytes();
    // Every cut after the header claims more than the file holds.
    for (std::size_t n = 14; n < full.size(); n++) {
        write("cut.mdl", std::vector<unsigned char>(full.begin(), full.begin() + long(n)));
        EXPECT_EQ(load_error("cut.mdl"), "load_model():\n\"cut.mdl\" is shorter than its contents claim!")
            << "cut at " << n;
    }
    // Each case sets one index to the count itself, the smallest value out of range: vertex 3 of
    // 3, triangle 1 of 1, material 1 of 1.
    struct Case { const char *what; void (*spoil)(MS3D &); } cases[] = {
        {"vertex", [](MS3D &f) { f.triangles[0].v[1] = 3; }},
        {"triangle", [](MS3D &f) { f.groups[0].triangles = {0, 1}; }},
        {"material", [](MS3D &f) { f.groups[1].material = 1; }},
    };
    for (const Case &c : cases) {
        // A fresh copy each time, so that one case's damage does not hide the next.
        MS3D f = good;
        c.spoil(f);
        write("bad.mdl", f.bytes());
        EXPECT_EQ(load_error("bad.mdl"),
                  std::string("load_model():\n\"bad.mdl\" has a ") + c.what + " index out of range!");
    }
}

TEST_F(GlModel, MissingMaterialTextureEndsTheLoad)
{
    MS3D f;
    f.textures = {"models/none.bmp"};
    write("m.mdl", f.bytes());
    std::string message = load_error("m.mdl");
    EXPECT_NE(message.find("models/none.bmp"), std::string::npos) << message;
    // rfind from position 0 finds the text only at the very start, so this checks that the texture
    // loader's own message comes through load_model() unchanged.
    EXPECT_EQ(message.rfind("lum_load_texture:", 0), 0u) << message;
}

// Allegro's text routines read past a name that is not plain text: such a name is refused
// before any of them sees it.
TEST_F(GlModel, TextureNamesThatAreNotPlainTextAreRefused)
{
    // A lone byte above ASCII, a control character in the middle of a name, and a letter of two
    // UTF-8 bytes.
    for (const char *name : {"\xFF", "models/a\x01.bmp", "caf\xC3\xA9.bmp"}) {
        MS3D f;
        f.textures = {name};
        write("m.mdl", f.bytes());
        EXPECT_EQ(load_error("m.mdl"), "load_model():\n\"m.mdl\" names a texture that is not plain text!")
            << name;
    }
}

TEST_F(GlModel, GroupWithoutMaterialDrawsUntexturedInThePreviousMaterial)
{
    LUM_REQUIRE_GL();
    // A magenta texture; left triangle textured with material 0, right one with no material.
    BITMAP *pic = create_bitmap_ex(24, 4, 4);
    clear_to_color(pic, makecol24(255, 0, 255));
    save_bitmap("magenta.bmp", pic, nullptr);
    destroy_bitmap(pic);
    MS3D f;
    // Both matrices are the identity below, so these are clip coordinates: the window runs from -1
    // to 1 each way, with a gap between the triangles from -0.1 to 0.1 at the bottom.
    f.vertices = {{-1, -1, 0, 0}, {-0.1f, -1, 0, 0}, {-1, 1, 0, 0}, {0.1f, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}};
    f.triangles = {{{0, 1, 2}, {0.5f, 0.5f, 0.5f}}, {{3, 4, 5}, {0.5f, 0.5f, 0.5f}}}; // away from the clamped border
    f.groups = {{{0}, 0}, {{1}, -1}};
    f.textures = {"magenta.bmp"};
    write("m.mdl", f.bytes());
    LUM_MODEL m;
    // Has to come before the load, which is where the texture is made.
    allegro_gl_use_mipmapping(TRUE); // as the game starts up
    m.load_model("m.mdl");
    ASSERT_NE(m.materials[0].texture, 0u);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Without culling and depth test, neither the winding nor old depth values can hide a
    // triangle.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_BLEND); // whatever earlier tests left behind
    // With colour material on, glColor could take the place of the model's ambient colour.
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    glColor4f(1, 1, 1, 1);
    // Texture and lit colour are multiplied: yellow (1,1,0) by magenta (1,0,1) leaves red (1,0,0).
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The default of 0.2 would dim a full channel from 255 to 51.
    const GLfloat full_ambient[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, full_ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    GLfloat before[4], ambient[4];
    // Green is the channel to compare: the model's material sets it to 1, while OpenGL starts with
    // 0.2, so a material left behind would show.
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, before);
    // The first group sets the yellow material and its texture; the second must keep the yellow
    // but go without the texture.
    m.draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)); // restored
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[1], before[1]); // the material went back with the attribute stack
    unsigned char left[3], right[3];
    // Rows count from the bottom. In a window of 640 by 480 this is about (-0.69, 0), inside the
    // left triangle, whose slanted edge is at x = -0.55 there; the next one is about (0.75, -0.5),
    // inside the right triangle.
    glReadPixels(100, 240, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, left);
    glReadPixels(560, 120, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, right);
    EXPECT_EQ((std::vector<int>{left[0], left[1], left[2]}), (std::vector<int>{255, 0, 0}));   // yellow x magenta
    EXPECT_EQ((std::vector<int>{right[0], right[1], right[2]}), (std::vector<int>{255, 255, 0})); // yellow, untextured
    // The OpenGL state outlives this test, so what later drawing relies on is put back.
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    const GLfloat default_ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, default_ambient);
}

} // namespace

namespace {

// The models the game ships: each loads with its textures; characters stand on y = 0 and
// goodies stay near the origin, as the drawing transforms expect.
TEST_F(GlModel, ShippedModelsLoadInTheirPlaces)
{
    LUM_REQUIRE_GL();
    std::filesystem::path game = VORLAN_GAME_DIR;
    if (!std::filesystem::exists(game / "models/player.mdl"))
        GTEST_SKIP() << "game data not built";
    // The file names below are relative to the game's directory.
    std::filesystem::current_path(game);
    struct Case { const char *file; bool standing; } cases[] = {
        {"models/player.mdl", true}, {"models/enemy.mdl", true}, {"models/enemy2.mdl", true},
        {"models/enemy3.mdl", true}, {"models/apple.mdl", false}, {"models/banana.mdl", false},
        {"models/donut.mdl", false}, {"models/life.mdl", false}, {"models/hourglass.mdl", false},
    };
    for (const Case &c : cases) {
        LUM_MODEL m;
        m.load_model(c.file);
        ASSERT_GT(m.triangle_count, 0) << c.file;
        // Starting values beyond any coordinate, so the first vertex replaces both.
        float lo = 1e9f, hi = -1e9f, reach = 0;
        for (int i = 0; i < m.vertex_count; i++) {
            const MODEL_VERTEX &v = m.vertices[i];
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
            // The largest single coordinate, not the distance from the origin: (3, 4, 0) gives 4,
            // not 5.
            reach = std::max({reach, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
        }
        if (c.standing) {
            EXPECT_NEAR(lo, 0.0f, 0.02f) << c.file;
            EXPECT_LT(hi, 2.5f) << c.file;
        } else {
            EXPECT_LT(reach, 4.5f) << c.file;
            // The lower bound catches a model exported at too small a scale.
            EXPECT_GT(reach, 2.5f) << c.file;
        }
    }
    // Back to the scratch directory of the fixture.
    std::filesystem::current_path(dir);
}

} // namespace
