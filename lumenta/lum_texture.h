// Texture loaders: plain images, softened skybox faces and TGA with alpha.
#pragma once
#include <GL/gl.h>
#include <vector>

struct BITMAP;

extern int text_filter; // 1 nearest, 2 bilinear, anything else trilinear

GLuint lum_load_texture(const char *file);
GLuint lum_load_sb_texture(const char *file); // softened, without mipmaps (never drawn shrunk)
GLuint lum_load_alpha_texture(const char *file);
// Pictures drawn at about their own size or larger (menus, banners, HUD, fonts): one level,
// no mipmaps, sampled bilinearly (or nearest when text_filter is 1).
GLuint lum_load_picture(const char *file);
GLuint lum_load_alpha_picture(const char *file);

#define LUM_GL_CLAMP_TO_EDGE 0x812F

// Sets min/mag filters from text_filter and clamps both wrap modes on the bound texture.
void lum_apply_texture_filter();
// The same for a picture without mipmaps.
void lum_apply_picture_filter();
// The clamping used: to the edge texels where the renderer has it, else plain GL_CLAMP.
GLint lum_texture_wrap_mode();

// The minification and magnification filters a text_filter value selects.
void lum_texture_filters(int filter, GLint *min_filter, GLint *mag_filter);

// A new bitmap of the same size where every pixel is the average of itself and its existing
// four neighbours (red, green, blue; alpha dropped); nullptr when it cannot be created.
BITMAP *lum_soften_bitmap(BITMAP *source);

// An uncompressed 24- or 32-bit true-colour TGA image, pixels in file row order as RGB(A).
struct LUM_TGA_IMAGE {
    int width;
    int height;
    int bits;                          // 24 or 32
    std::vector<unsigned char> pixels; // width * height * bits / 8 bytes
};

// Reads a TGA file; false for anything but an uncompressed 24/32-bit image whose data is all there.
bool lum_read_tga(const char *file, LUM_TGA_IMAGE *image);
// For a picture loaded later than start-up: checks, without reading its pixels, that the file
// is there and holds what its header promises (a TGA for the alpha loaders, else a picture for
// lum_load_texture or lum_load_picture), and is fatal with that loader's message if not.
void lum_check_picture_file(const char *file, bool alpha);
