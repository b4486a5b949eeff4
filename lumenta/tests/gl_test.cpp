// Renderer start state, the extension listing, font lists and the GL state every 2-D routine leaves.
#include <cmath>
#include <functional>
#include "lumenta/tests/lum_test_support.h"
#include "lumenta/lum_font.h"
#include "lumenta/lum_gl.h"

namespace {

using GlTest = LumConsoleTest;

// With fractions dropped, size 16 gives 8 + 3 + 1 = 12 and size 10 gives 5 + 2 + 1 = 8.
TEST(FontAdvance, IsHalfPlusAFifthPlusOne)
{
    EXPECT_EQ(lum_font_advance(16), 12);
    EXPECT_EQ(lum_font_advance(10), 8);
}

TEST_F(GlTest, InitGlSetsTheStartStateAndAspect)
{
    LUM_REQUIRE_GL();
    struct Case { int w, h; double aspect; } cases[] = {{640, 480, 4.0 / 3.0}, {1280, 1024, 1.25}};
    for (const Case &c : cases) {
        // Culling off and the projection matrix selected are the opposite of what is checked
        // below, so lum_init_gl has to set both itself.
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        lum_init_gl(c.w, c.h);
        EXPECT_EQ(lum_gl_screen_w, c.w);
        EXPECT_EQ(lum_gl_screen_h, c.h);
        GLfloat p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        // Element 5 of a perspective matrix is the cotangent of half the vertical angle, about
        // 1.732 for 60 degrees. Element 0 is that divided by the aspect, so their quotient gives
        // the aspect back.
        EXPECT_NEAR(p[5], 1.0 / std::tan(30.0 * M_PI / 180.0), 1e-5); // 60 degrees vertically
        EXPECT_NEAR(p[5] / p[0], c.aspect, 1e-5);
        GLint mode = 0, depth_func = 0, viewport[4] = {};
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_DEPTH_FUNC, &depth_func);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_EQ(depth_func, GL_LEQUAL);
        EXPECT_EQ(viewport[2], c.w);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST) && glIsEnabled(GL_CULL_FACE) && glIsEnabled(GL_TEXTURE_2D));
    }
    // The GL window is shared by the whole process, and the last case left it set up for 1280 x
    // 1024.
    lum_init_gl(640, 480);
}

// Works on a plain string, so it needs no GL window. The leading, doubled and trailing spaces
// would each yield an empty entry; finding the registration line still at index 15 shows that
// exactly two lines were printed.
TEST_F(GlTest, ExtensionListSkipsEmptyEntriesAndWidensNumbers)
{
    lum_print_extension_list("  GL_one   GL_two ");
    EXPECT_STREQ(con->lines[16].text, "01: GL_one");
    EXPECT_STREQ(con->lines[17].text, "02: GL_two");
    EXPECT_STREQ(con->lines[15].text, "CONSOLE: Console registered");

    std::string many;
    for (int i = 1; i <= 100; i++)
        many += "GL_ext" + std::to_string(i) + " ";
    // Numbers are padded to two digits but grow to three at 100. The newest of the 18 lines is
    // index 17, so index 8 is nine entries older: 100 - 9 = 91.
    lum_print_extension_list(many.c_str());
    EXPECT_STREQ(con->lines[17].text, "100: GL_ext100");
    EXPECT_STREQ(con->lines[8].text, "91: GL_ext91");
}

// What a 2-D routine must leave behind: the three enables on, matrix stacks balanced,
// the current colour untouched and no GL error.
struct Left {
    GLint modelview_depth, projection_depth;
    GLfloat projection[16];
    GLfloat color[4];
};

// Taken before and after a routine: a push without its pop shows up as a changed stack depth, even
// when the matrix on top looks right.
Left snapshot()
{
    Left s{};
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelview_depth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projection_depth);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    glGetFloatv(GL_CURRENT_COLOR, s.color);
    return s;
}

TEST_F(GlTest, EveryTwoDRoutineRestoresTheState)
{
    LUM_REQUIRE_GL();
    lum_init_gl(640, 480);
    lum_font font{};
    lum_build_font(&font, 0, 16);
    con->font = &font;
    con->open = true;
    con->offset = -100.0f;

    // identity_after tells which model-view matrix the routine leaves: the identity when true, the
    // caller's own when false.
    struct Routine { const char *name; std::function<void()> run; bool identity_after; };
    Routine routines[] = {
        {"rect", [] { lum_draw_rect(10, 10, 50, 40); }, true},
        {"textured rect", [] { lum_draw_textured_rect(50, 10, 10, 40); }, true},
        {"line", [] { lum_draw_line(0, 0, 639, 479); }, true},
        {"print", [&] { lum_font_print(&font, 5, 5, 0, "Hi %d%%", 3); }, false},
        {"print empty", [&] { lum_font_print(&font, 5, 5, 1, "%s", ""); }, false},
        {"print scaled", [&] { lum_font_print_scaled(&font, 5, 5, 1, 2.0f, 0.5f, "Hi"); }, false},
        {"console", [&] { con->draw(); }, true}, // sets its own colours
    };
    for (const Routine &r : routines) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // A translation other than zero lets the last check tell a reset matrix (x = 0) from a
        // preserved one (x = 1).
        glTranslatef(1.0f, 2.0f, 3.0f);
        // All three start disabled, so a routine that merely saved and restored them would fail:
        // each must come out enabled, whatever the caller had.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        Left before = snapshot();
        r.run();
        Left after = snapshot();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << r.name;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << r.name;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << r.name;
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << r.name;
        EXPECT_EQ(after.modelview_depth, before.modelview_depth) << r.name;
        EXPECT_EQ(after.projection_depth, before.projection_depth) << r.name;
        for (int i = 0; i < 16; i++)
            EXPECT_FLOAT_EQ(after.projection[i], before.projection[i]) << r.name << " " << i;
        if (std::string(r.name) != "console") {
            for (int i = 0; i < 4; i++)
                EXPECT_FLOAT_EQ(after.color[i], before.color[i]) << r.name;
        }
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << r.name;
        GLfloat mv[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        // Shapes (and the console) reset the model-view; text puts the caller's matrix back.
        EXPECT_FLOAT_EQ(mv[12], r.identity_after ? 0.0f : 1.0f) << r.name;
    }
    // The font is local to this test, while the console lives until TearDown; it must not keep a
    // pointer to it.
    con->font = nullptr;
    lum_destroy_font(&font);
}

TEST_F(GlTest, FontListsAdvanceTheirSizeAndClampTheSet)
{
    LUM_REQUIRE_GL();
    lum_init_gl(640, 480);
    for (int size : {16, 10}) {
        lum_font font{};
        lum_build_font(&font, 0, size);
        // A font owns 256 consecutive lists; the first and the last stand for them all.
        ASSERT_TRUE(glIsList(font.list_base) && glIsList(font.list_base + 255));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The lists start at the space, character 32, so 'A' (65) is list 33 of the font. Running
        // it from the identity leaves the glyph's advance as the x translation, 12 for size 16.
        glCallList(font.list_base + 'A' - 32);
        GLfloat mv[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        EXPECT_FLOAT_EQ(mv[12], static_cast<float>(lum_font_advance(size))) << size;

        // Each set holds 128 lists. Set 0 uses base - 32, so 'x' (120) calls list 88; set 1 adds
        // 128, giving base + 96 and list 216. Set 5 is clamped to 1 and -3 to 0. The list base
        // stays in force after printing, which is how it can be read here.
        struct Case { int set; GLint base; } sets[] = {
            {0, static_cast<GLint>(font.list_base) - 32},
            {1, static_cast<GLint>(font.list_base) + 96},
            {5, static_cast<GLint>(font.list_base) + 96},
            {-3, static_cast<GLint>(font.list_base) - 32},
        };
        for (const Case &c : sets) {
            lum_font_print(&font, 0, 0, c.set, "x");
            GLint base = 0;
            glGetIntegerv(GL_LIST_BASE, &base);
            EXPECT_EQ(base, c.base) << "set " << c.set;
        }
        // Copied first, so that the check does not depend on what lum_destroy_font leaves in the
        // struct.
        GLuint first = font.list_base;
        lum_destroy_font(&font);
        EXPECT_FALSE(glIsList(first));
    }
}

} // namespace
