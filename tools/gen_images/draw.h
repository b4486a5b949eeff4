// Shape and lettering helpers shared by the generated pictures, and the generator's entry points.
#pragma once
#include "tools/gen_images/raster.h"
#include "tools/gen_images/text.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Coverage of a shape given by a signed distance in pixels (negative inside), antialiased.
Mask shape_mask(int w, int h, const std::function<float(float x, float y)> &sd);
float sd_round_rect(float x, float y, float cx, float cy, float hw, float hh, float r);
float sd_circle(float x, float y, float cx, float cy, float r);
float sd_segment(float x, float y, float ax, float ay, float bx, float by, float r);
float sd_polygon(float x, float y, const std::vector<std::pair<float, float>> &pts);
float sd_triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);

// Vertical gradient fill through a mask: colour from top at row y0 to bottom at row y1.
void paint_gradient(Image &img, const Mask &m, int ox, int oy, Col top, Col bottom, float y0, float y1);

struct TextStyle {
    Col top{1, 1, 1, 1}, bottom{0.8f, 0.8f, 0.8f, 1}; // fill gradient across the ink
    Col outline{0, 0, 0, 1};
    float outline_w = 0;                        // pixels; 0 = none
    Col shadow{0, 0, 0, 0.6f};
    float shadow_blur = 0, shadow_dx = 0, shadow_dy = 0; // blur 0 = no shadow
    Col glow{0, 0, 0, 0};                        // soft halo around the outline (alpha 0 = none)
    float glow_r = 0;
    float shine = 0; // strength of a light band over the upper half of the letters
};

// Draws a label with its ink centred on (cx, cy).
void draw_label(Image &img, const Label &l, float cx, float cy, const TextStyle &st);
// Lays out and draws text in one call, fitted into max_width.
void draw_text(Image &img, const std::string &font, float px, const std::string &text, float cx, float cy,
               const TextStyle &st, float max_width = 1e9f, float tracking = 0, float xscale = 1.0f);

// Block face N (1..48) as the tile files hold it.
Image tile_image(int n);

// Runs the jobs on threads of their own; a failure in any is thrown again once all have ended.
void run_parallel(const std::vector<std::function<void()>> &jobs);

// Generators; each writes its files below the game directory.
void gen_fonts(const std::string &dir);
void gen_tiles(const std::string &dir);
void gen_skies(const std::string &dir);
void gen_effects(const std::string &dir);
void gen_hud(const std::string &dir);
void gen_menus(const std::string &dir);
void gen_screens(const std::string &dir);
// The icon: PNG files under dir/<size>x<size>/apps/, and the window's XPM as a source file.
void gen_icons(const std::string &dir);
void write_icon_xpm(const std::string &path);

// Checks every generated file; prints problems and returns how many it found.
int check_images(const std::string &dir);
// Seams between neighbouring faces of the skybox a description file (relative to dir) names:
// largest channel difference (0..255) along shared edges, 255 when a face cannot be read.
int skybox_seam_error(const std::string &dir, const std::string &ini, std::string *where = nullptr);
// An equirectangular view of a skybox rebuilt from its face files (for looking at it).
Image skybox_panorama(const std::string &dir, int sky, int w, int h);

// The draw_skybox quads: for each face the four corners in the rotated frame, with the texture
// coordinates (1,1), (0,1), (1,0), (0,0) on them in that order.
struct SkyFace {
    const char *key;
    float v[4][3];
};
extern const SkyFace sky_faces[6];
// Point on a face for texture coordinates (s, t) and the inverse.
void sky_face_point(int face, float s, float t, float p[3]);
bool sky_face_coords(int face, const float p[3], float &s, float &t); // false when p is off the face
