// The quick way for the plain pictures our tools write: 24-bit BMP files read into RGB bytes,
// softened and handed to OpenGL as they are, without Allegro's reader and conversions.
#pragma once
#include <GL/gl.h>
#include <vector>

// Rows bottom first, as OpenGL lays out a texture (and as Allegro's upload turns a bitmap
// over), RGB bytes.
struct LUM_RGB_IMAGE {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // width * height * 3
};

// Reads an uncompressed 24-bit BMP file stored bottom up; false for any other form (and for a
// file whose rows are not all there), which Allegro's reader is left to read.
bool lum_read_bmp_rgb(const char *file, LUM_RGB_IMAGE *image);
// One row of that softening, `bytes` to a pixel, each byte averaged with the same byte of the
// existing neighbours; up or down is null at the picture's top or bottom edge.
void lum_soften_row(const unsigned char *up, const unsigned char *row, const unsigned char *down,
                    unsigned char *out, int w, int bytes);
// The average of each pixel and its existing four neighbours, as lum_soften_bitmap makes it.
void lum_soften_rgb(const LUM_RGB_IMAGE &source, LUM_RGB_IMAGE *soft);
// A new texture (left bound) from the image in the format Allegro's upload gives an RGB bitmap
// (8 bits a channel), with box-filtered mipmaps and lum_apply_texture_filter's filters when
// asked, else lum_apply_picture_filter's; 0 when it cannot be made so (no context yet; mipmaps
// of a size that is no power of two; such a size on a renderer without those textures), and
// the caller goes the long way.
GLuint lum_upload_rgb(const LUM_RGB_IMAGE &image, bool mipmaps);
