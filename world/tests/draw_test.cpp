// One frame of a level drawn by the world's own drawing and camera into a GL window, saved as PNG.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "world/tests/world_fixture.h" // gtest before AllegroGL
#include <alleggl.h>

#include "lumenta/lum_gl.h"
#include "lumenta/lum_texture.h"
#include "world/camera.h"
#include "world/assets.h"
#include "lumenta/game_state.h"
#include "world/skybox.h"
#include "world/draw/assets_load.h"
#include "world/draw/camera_draw.h"
#include "world/draw/level_draw.h"
#include "world/draw/skybox_draw.h"
#include "tools/common/png.h"

namespace {

// The pixel buffers and glReadPixels calls below cover exactly this area from the corner (0, 0),
// so the size has to match the window lum_test_gl opens.
const int W = 640, H = 480;

// Each test calls this, but the GL set-up runs only once per process, guarded by the static flag;
// the window itself is asked for every time, and false means there is none.
bool open_window()
{
    static bool prepared = false;
    if (!lum_test_gl()) // the engine tests' 640 x 480 window
        return false;
    if (!prepared) {
        prepared = true;
        lum_init_gl(W, H);
        allegro_gl_use_mipmapping(TRUE); // as start-up does before loading textures
    }
    return true;
}

// Skips without a display or generated data; otherwise opens the window and enters the game
// directory.
#define REQUIRE_GAME_WINDOW()                                                                \
    do {                                                                                     \
        if (!std::getenv("DISPLAY"))                                                         \
            GTEST_SKIP() << "no DISPLAY for a GL window";                                    \
        if (system_driver && system_driver->id == SYSTEM_NONE)                               \
            GTEST_SKIP() << "Allegro was started without a display in this process";         \
        if (std::system(("test -d '" + game + "/graphics/tiles' -a -d '" + game + "/models'") \
                            .c_str()))                                                       \
            GTEST_SKIP() << "no generated game data in " << game;                            \
        ASSERT_TRUE(open_window()) << allegro_error;                                         \
        ASSERT_EQ(0, chdir(game.c_str()));                                                   \
    } while (0)

// Reads back level 0 of a texture as RGBA bytes, with the size asked from GL, so a 64 x 64 texture
// gives 16384 bytes. Comparing two results also compares their lengths. The texture stays bound on
// return.
std::vector<unsigned char> texels(GLuint name)
{
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<unsigned char> data(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    return data;
}

class GlDrawing : public WorldTest {};

} // namespace

TEST_F(GlDrawing, OneFrameOfATestLevel)
{
    // REQUIRE_GAME_WINDOW reads a variable of this name, and its skips and ASSERTs return from the
    // enclosing function, so it has to stand in the test body itself.
    std::string game = VORLAN_GAME_DIR;
    REQUIRE_GAME_WINDOW();
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    // Whatever of the generated pictures and models exists; the tiles are required.
    char name[64];
    for (int i = 1; i <= MAX_TILES; i++) {
        std::snprintf(name, sizeof name, "graphics/tiles/tile%d.bmp", i);
        add_tile(static_cast<int>(lum_load_texture(name)));
    }
    EXPECT_EQ(MAX_TILES, tile_count);
    // Pairs each picture with the global texture name it fills; a missing file leaves its global
    // untouched.
    struct PICTURE {
        const char *file;
        GLuint *name;
    } pictures[] = {{"graphics/shadow.tga", &shadow_tex},
                    {"graphics/longjump_flare.bmp", &longjump_flare_tex},
                    {"graphics/particle.bmp", &particle_tex},
                    {"graphics/goodies_flare.bmp", &goodies_flare_tex},
                    {"graphics/explosion.bmp", &explosion_tex},
                    {"graphics/explosion_shockwave.bmp", &shockwave_tex},
                    {"graphics/explosion_parts.bmp", &explosion_parts_tex},
                    {"graphics/poison.tga", &poison_tex}};
    for (const PICTURE &p : pictures)
        if (exists(p.file))
            *p.name = std::strstr(p.file, ".tga") ? lum_load_alpha_texture(p.file)
                                                   : lum_load_texture(p.file);
    // The files are numbered 1 to 5 and the records 0 to 4. A missing file leaves its record as it
    // was, which the chase view below checks through skyboxes[0].front.
    for (int i = 0; i < 5; i++) {
        std::snprintf(name, sizeof name, "skyboxes/skybox%d.ini", i + 1);
        if (exists(name))
            load_skybox(&skyboxes[i], name);
    }
    // All or nothing: load_models runs only when all nine files are there. Otherwise a list name
    // is made here, because the map is compiled into level_list either way.
    bool models = true;
    for (const char *m : {"player", "enemy", "enemy2", "enemy3", "apple", "banana", "donut",
                          "life", "hourglass"}) {
        std::snprintf(name, sizeof name, "models/%s.mdl", m);
        models = models && exists(name);
    }
    if (models)
        load_models();
    else
        level_list = glGenLists(1);

    setup_level_lights();
    // Rescales normals to unit length after the modelview matrix, so scaled models keep their
    // proper brightness.
    glEnable(GL_NORMALIZE);
    load_level(VORLAN_BINARY_DIR "/test_levels/test_enemy.lvl");
    for (int i = 0; i < 3; i++) { // a few ticks so the effects have something to show
        accelerate_enemies();
        move_enemies();
    }
    add_explosion(2.5f, 2.5f, 1.5f, 0.8f, 2.0f, 1, 1, 1);
    add_poison(5.5f, 4.5f, 1.0f);
    // The angle argument runs 0, 12, 24 up to 348, spreading the thirty particles evenly round a
    // full circle.
    for (int i = 0; i < 30; i++)
        add_particle_heading(static_cast<int>(particle_tex), 0.3f, 255, 128, 0, 3.5f, 3.5f, 1.7f,
                             static_cast<float>(i * 12), 0.05f, 0.05f, 40, true);
    update_particles();
    player.x = 1.5f;
    player.y = 1.5f;
    player.z = 1.0f;
    player.heading = 180.0f; // looking toward +y, over the ledge
    player.longjump = 2.0f;
    // A display list records its commands when compiled, so this comes after the textures and the
    // level are loaded; GL_COMPILE draws nothing yet.
    glNewList(level_list, GL_COMPILE);
    draw_map();
    glEndList();

    // The free camera high behind the player, as the play loop's key 5 sets it.
    camera_mode = 1;
    camera_follow = true;
    camera_offset = {0.1f, -6.8f, -9.0f};
    camera_pitch = 321.0f;
    camera_turn = 180.0f;
    glClear(GL_DEPTH_BUFFER_BIT);
    set_camera_projection(player.x, player.y, player.z, camera_follow);
    draw_world();
    glFlush();
    // GL keeps an error until it is asked for, so this can also catch one raised earlier, by the
    // loading or the list, and not just by the frame.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    std::vector<unsigned char> rgb(W * H * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // No buffer swap has happened, so the finished frame is still in the back buffer. chase_frame
    // reads with this setting and the pack alignment too.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::string out_dir = std::string(VORLAN_BINARY_DIR) + "/world-artifacts";
    std::system(("mkdir -p '" + out_dir + "'").c_str());
    ByteImage shot(W, H);
    put_gl_rows(shot, 0, rgb.data(), W, H);
    write_png(out_dir + "/frame_test_enemy.png", shot);

    // Packs each pixel into one number, (255, 128, 0) becoming 0xFF8000, so the set's size is the
    // count of different colours; a blank frame would give 1.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < rgb.size(); i += 3)
        colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "sky, blocks, models and effects make a varied picture";

    // The chase view with its skybox left until the blocks are in: the very same picture as
    // with the skybox drawn first, and the sky is in it.
    camera_mode = CAMERA_CHASE;
    // Subtracting the player's position cancels it out of the view: for the player at (1.5, 1.5,
    // 1) the offset is (-1.5, -1.5, -6).
    camera_offset = {-player.x, -player.y, -5.0f - player.z};
    if (!current_skybox && skyboxes[0].front != 0)
        current_skybox = &skyboxes[0];
    // Draws a whole frame from cleared buffers and a reset modelview matrix and returns its
    // pixels. Nothing moves the world between calls, so two frames can differ only through
    // sky_later or a state changed in between.
    auto chase_frame = [&](bool sky_later) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        set_camera_projection(player.x, player.y, player.z, false, sky_later);
        draw_world();
        glFinish();
        std::vector<unsigned char> out(W * H * 3);
        glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, out.data());
        return out;
    };
    std::vector<unsigned char> sky_first = chase_frame(false);
    EXPECT_TRUE(sky_first == chase_frame(true)) << "the same pixels either way";
    if (current_skybox) {
        // Without a skybox the picture must change; otherwise the equality above would also hold
        // if the sky were missing from both frames.
        SKYBOX *sky = current_skybox;
        current_skybox = nullptr;
        EXPECT_FALSE(sky_first == chase_frame(true)) << "the skybox shows in the chase view";
        current_skybox = sky;
    }
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    // Leaves the game directory and puts the camera globals back, as they outlive this test.
    EXPECT_EQ(0, chdir(dir.c_str()));
    camera_mode = 0;
    camera_follow = false;
}

TEST_F(GlDrawing, SkyboxFacesFollowTheirKeysAndTheSmoothingSetting)
{
    std::string game = VORLAN_GAME_DIR;
    REQUIRE_GAME_WINDOW();
    // Keys in a scrambled order, each naming another tile picture.
    const char *ini = "skybox_test.ini";
    // The process now stands in the game directory, where the tile paths resolve, so the ini file
    // is reached through the fixture's directory. The inner block closes the stream, flushing the
    // text before load_skybox reads it.
    std::string path = dir + "/" + ini;
    {
        std::ofstream out(path);
        out << "[skybox]\nright = graphics/tiles/tile6.bmp\ntop = graphics/tiles/tile3.bmp\n"
               "front = graphics/tiles/tile1.bmp\nleft = graphics/tiles/tile5.bmp\n"
               "bottom = graphics/tiles/tile4.bmp\nback = graphics/tiles/tile2.bmp\n";
    }
    // Reference textures in face order: front names tile1, back tile2, and so on to right with
    // tile6, so face i must match plain[i] whatever the order of the keys.
    GLuint plain[6];
    char name[64];
    for (int i = 0; i < 6; i++) {
        std::snprintf(name, sizeof name, "graphics/tiles/tile%d.bmp", i + 1);
        plain[i] = lum_load_texture(name);
    }
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        // Set before loading, since the softening is looked for in the loaded texels.
        smooth_skybox = smooth;
        SKYBOX sky{};
        load_skybox(&sky, path.c_str());
        const int faces[6] = {sky.front, sky.back, sky.top, sky.bottom, sky.left, sky.right};
        for (int i = 0; i < 6; i++) {
            EXPECT_NE(0, faces[i]);
            if (i > 0) {
                // Rising names stand for loading order, which relies on GL handing out increasing
                // numbers.
                EXPECT_GT(faces[i], faces[i - 1]) << "loaded front, back, top, bottom, left, right";
            }
            // With smoothing off the texels must equal the plain picture, with it on they must
            // differ.
            EXPECT_EQ(!smooth, texels(faces[i]) == texels(plain[i]))
                << "face " << i << (smooth ? " is softened" : " is the plain picture");
        }
    }
    smooth_skybox = true;
    EXPECT_EQ(0, chdir(dir.c_str()));
}
