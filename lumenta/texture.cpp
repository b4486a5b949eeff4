// Texture loaders: images through Allegro, softened skybox faces and uncompressed TGA with alpha.
#include "lumenta/lum_texture.h"
#include "lumenta/lum_quit.h"

#include <allegro.h>
#include <alleggl.h>
#include <GL/glu.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include <strings.h>
#include <sys/stat.h>
#include <cstdint>

#include "lumenta/lum_bmp.h"
#include "lumenta/lum_bytes.h"
#include "lumenta/lum_console.h"
#include "lumenta/safe_write.h"
#include "lumenta/lum_paths.h"

int text_filter = 3;

void lum_texture_filters(int filter, GLint *min_filter, GLint *mag_filter)
{
    switch (filter) {
    case 1:
        *min_filter = GL_NEAREST_MIPMAP_NEAREST;
        *mag_filter = GL_NEAREST;
        break;
    case 2:
        *min_filter = GL_LINEAR_MIPMAP_NEAREST;
        *mag_filter = GL_LINEAR;
        break;
    default:
        *min_filter = GL_LINEAR_MIPMAP_LINEAR;
        *mag_filter = GL_LINEAR;
        break;
    }
}

GLint lum_texture_wrap_mode()
{
    // Plain clamping lets linear filtering blend the black border colour into every edge,
    // which draws dark seams between skybox faces and around blocks. Where the renderer
    // offers clamping to the edge texels, use that; a bare 1.1 renderer keeps plain clamping.
    static GLint mode = 0;
    if (mode == 0) {
        const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        int major = 0, minor = 0;
        if (!version)
            return GL_CLAMP; // no context yet: decide when there is one
        std::sscanf(version, "%d.%d", &major, &minor);
        bool edge = major > 1 || (major == 1 && minor >= 2) ||
                    (extensions && (std::strstr(extensions, "GL_EXT_texture_edge_clamp") ||
                                    std::strstr(extensions, "GL_SGIS_texture_edge_clamp")));
        mode = edge ? LUM_GL_CLAMP_TO_EDGE : GL_CLAMP;
    }
    return mode;
}

void lum_apply_texture_filter()
{
    GLint min_filter;
    GLint mag_filter;
    lum_texture_filters(text_filter, &min_filter, &mag_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, lum_texture_wrap_mode());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, lum_texture_wrap_mode());
}

void lum_apply_picture_filter()
{
    // Without mipmaps the nearest setting keeps its meaning; both smooth settings sample the
    // one level bilinearly, which is all the trilinear filter does for a picture not shrunk.
    GLint filter = text_filter == 1 ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, lum_texture_wrap_mode());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, lum_texture_wrap_mode());
}

namespace {

// Allegro's readers take a picture's size from its header and allocate it before reading a
// pixel, so a few hostile bytes could ask for gigabytes. The header of a BMP or TGA is checked
// first: a sane size, and (uncompressed) as many pixel bytes as the file holds.
bool picture_header_fits(const char *file)
{
    const char *dot = std::strrchr(file, '.');
    bool bmp = dot && !strcasecmp(dot, ".bmp"), tga = dot && !strcasecmp(dot, ".tga");
    if (!bmp && !tga)
        return true;
    unsigned char h[64] = {};
    struct stat st;
    FILE *in = std::fopen(file, "rb");
    if (!in)
        return false;
    std::size_t got = std::fread(h, 1, sizeof h, in);
    bool sized = fstat(fileno(in), &st) == 0;
    std::fclose(in);
    if (!sized)
        return false;
    const unsigned long long size = static_cast<unsigned long long>(st.st_size);
    const long long max_side = 8192, max_pixels = 4096LL * 4096;
    auto le16 = [&](int at) { return static_cast<long long>(lum_get_le16(h + at)); };
    auto le32 = [&](int at) { return static_cast<long long>(lum_get_le32_signed(h + at)); };
    long long w, ht, bits;
    bool raw;
    unsigned long long offset;
    if (bmp) {
        if (got < 26 || h[0] != 'B' || h[1] != 'M')
            return false;
        offset = lum_get_le32(h + 10);
        if (le32(14) == 12) { // the old OS/2 header
            w = le16(18);
            ht = le16(20);
            bits = le16(24);
            raw = true;
        } else {
            if (got < 34)
                return false;
            w = le32(18);
            ht = le32(22);
            if (ht < 0)
                return false; // rows stored top first: Allegro's reader takes the height as a size
            bits = le16(28);
            long long compression = le32(30);
            raw = compression == 0 || compression == 3;
        }
    } else {
        if (got < 18)
            return false;
        w = le16(12);
        ht = le16(14);
        bits = h[16];
        raw = h[2] >= 1 && h[2] <= 3;
        offset = 18 + h[0];
    }
    if (w <= 0 || ht <= 0 || w > max_side || ht > max_side || w * ht > max_pixels || bits <= 0 ||
        bits > 32)
        return false;
    if (!raw) // run-length coded: no run of either format covers more than 256 pixels in 2 bytes
        return static_cast<unsigned long long>(w * ht) <= size * 128;
    unsigned long long row = bmp ? static_cast<unsigned long long>((w * bits + 31) / 32 * 4)
                                 : static_cast<unsigned long long>((w * bits + 7) / 8);
    return offset <= size && row * static_cast<unsigned long long>(ht) <= size - offset;
}

BITMAP *load_existing_bitmap(const char *file, const char *loader)
{
    lum_quit_point(); // start-up loads many pictures: a signal need not wait for them all
    char real[LUM_PATH_SIZE];
    file = lum_read_path(file, real, sizeof real);
    if (!lum_file_exists(file))
        lum_critical("%s:\nCan't find texture \"%s\"!", loader, file);
    if (!picture_header_fits(file))
        lum_critical("%s:\nUnable to load texture from \"%s\"!", loader, file);
    BITMAP *bitmap = load_bitmap(file, nullptr);
    if (!bitmap)
        lum_critical("%s:\nUnable to load texture from \"%s\"!", loader, file);
    return bitmap;
}

// Uploads the bitmap, with its mipmaps or as a picture without them, and sets the matching
// filters; the texture stays bound.
GLuint make_texture(BITMAP *bitmap, const char *file, const char *loader, bool mipmaps = true)
{
    if (!mipmaps)
        allegro_gl_use_mipmapping(FALSE);
    GLuint name = allegro_gl_make_texture(bitmap);
    if (!mipmaps)
        allegro_gl_use_mipmapping(TRUE);
    if (!name) // no texture was made: never hand 0 to a caller as if it were one
        lum_critical("%s:\nUnable to load texture from \"%s\"!", loader, file);
    glBindTexture(GL_TEXTURE_2D, name);
    if (mipmaps)
        lum_apply_texture_filter();
    else
        lum_apply_picture_filter();
    return name;
}

void report_loaded(const char *kind, GLuint name, const char *file)
{
    if (!debug_log)
        return;
    lum_print("LUM: %s(%d) generated", kind, static_cast<int>(name));
    lum_print("LUM: %s loaded \"%s\"", kind, get_filename(file));
}

// Our plain BMPs go straight to OpenGL; anything else goes through Allegro. The messages and
// log lines are those of the texture loader either way: a picture is a texture.
GLuint load_texture_file(const char *file, bool mipmaps)
{
    LUM_RGB_IMAGE image;
    if (lum_read_bmp_rgb(file, &image)) {
        if (GLuint name = lum_upload_rgb(image, mipmaps)) {
            report_loaded("TEXT", name, file);
            return name;
        }
    }
    BITMAP *bitmap = load_existing_bitmap(file, "lum_load_texture");
    GLuint name = make_texture(bitmap, file, "lum_load_texture", mipmaps);
    destroy_bitmap(bitmap);
    report_loaded("TEXT", name, file);
    return name;
}

} // namespace

GLuint lum_load_texture(const char *file)
{
    return load_texture_file(file, true);
}

GLuint lum_load_picture(const char *file)
{
    return load_texture_file(file, false);
}

namespace {

// Pixel access of a 15- or 16-bit depth with Allegro's inline helpers: no call per pixel.
struct DEPTH15 {
    static int get(BITMAP *b, int x, int y) { return _getpixel15(b, x, y); }
    static void put(BITMAP *b, int x, int y, int c) { _putpixel15(b, x, y, c); }
    static int r(int c) { return getr15(c); }
    static int g(int c) { return getg15(c); }
    static int b(int c) { return getb15(c); }
    static int make(int r, int g, int b) { return makecol15(r, g, b); }
};
struct DEPTH16 {
    static int get(BITMAP *b, int x, int y) { return _getpixel16(b, x, y); }
    static void put(BITMAP *b, int x, int y, int c) { _putpixel16(b, x, y, c); }
    static int r(int c) { return getr16(c); }
    static int g(int c) { return getg16(c); }
    static int b(int c) { return getb16(c); }
    static int make(int r, int g, int b) { return makecol16(r, g, b); }
};
// The average of each pixel and its existing four neighbours. Skybox faces are large, so
// this runs on the bitmaps' memory rather than through a call per pixel.
template <class D> void soften_into(BITMAP *source, BITMAP *soft)
{
    int w = source->w, h = source->h;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            int c = D::get(source, x, y);
            int r = D::r(c), g = D::g(c), b = D::b(c), n = 1;
            auto add = [&](int px, int py) {
                int k = D::get(source, px, py);
                r += D::r(k);
                g += D::g(k);
                b += D::b(k);
                n++;
            };
            if (y > 0)
                add(x, y - 1);
            if (x > 0)
                add(x - 1, y);
            if (x + 1 < w)
                add(x + 1, y);
            if (y + 1 < h)
                add(x, y + 1);
            D::put(soft, x, y, D::make(r / n, g / n, b / n));
        }
    }
}

// The same on 24- and 32-bit pixels, one byte per channel: every byte is averaged with the
// same byte of the neighbouring pixels; the fourth byte of a 32-bit pixel (the one that is no
// colour) is then set to 0, as makecol32 leaves it.
void soften_bytes(BITMAP *source, BITMAP *soft, int bytes, int r_shift, int g_shift, int b_shift)
{
    int w = source->w, h = source->h;
    for (int y = 0; y < h; y++) {
        unsigned char *out = soft->line[y];
        lum_soften_row(y > 0 ? source->line[y - 1] : nullptr, source->line[y],
                       y + 1 < h ? source->line[y + 1] : nullptr, out, w, bytes);
        if (bytes == 4) {
            int unused = 6 - (r_shift + g_shift + b_shift) / 8;
            for (int x = 0; x < w; x++)
                out[x * 4 + unused] = 0;
        }
    }
}

} // namespace

BITMAP *lum_soften_bitmap(BITMAP *source)
{
    int depth = bitmap_color_depth(source);
    int w = source->w;
    int h = source->h;
    BITMAP *soft = create_bitmap_ex(depth, w, h);
    if (!soft)
        return nullptr;
    if (!is_memory_bitmap(source) || !is_memory_bitmap(soft) || depth == 8) {
        // Anything but a true-colour memory bitmap: the general pixel calls.
        static const int dx[5] = {0, 0, -1, 1, 0};
        static const int dy[5] = {0, -1, 0, 0, 1};
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int r = 0, g = 0, b = 0, n = 0;
                for (int k = 0; k < 5; k++) {
                    int px = x + dx[k];
                    int py = y + dy[k];
                    if (px < 0 || py < 0 || px >= w || py >= h)
                        continue;
                    int c = getpixel(source, px, py);
                    r += getr_depth(depth, c);
                    g += getg_depth(depth, c);
                    b += getb_depth(depth, c);
                    n++;
                }
                putpixel(soft, x, y, makecol_depth(depth, r / n, g / n, b / n));
            }
        }
        return soft;
    }
    if (depth == 15)
        soften_into<DEPTH15>(source, soft);
    else if (depth == 16)
        soften_into<DEPTH16>(source, soft);
    else if (depth == 24)
        soften_bytes(source, soft, 3, _rgb_r_shift_24, _rgb_g_shift_24, _rgb_b_shift_24);
    else
        soften_bytes(source, soft, 4, _rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32);
    return soft;
}

GLuint lum_load_sb_texture(const char *file)
{
    LUM_RGB_IMAGE image, softened;
    if (lum_read_bmp_rgb(file, &image)) {
        lum_soften_rgb(image, &softened);
        if (GLuint name = lum_upload_rgb(softened, false)) {
            report_loaded("TEXT", name, file);
            return name;
        }
    }
    BITMAP *bitmap = load_existing_bitmap(file, "lum_load_sb_texture");
    BITMAP *soft = lum_soften_bitmap(bitmap);
    if (!soft) {
        destroy_bitmap(bitmap);
        lum_critical("lum_load_sb_texture:\nUnable to soften the texture!");
    }
    // Skybox faces are drawn larger than they are, never shrunk: no mipmaps.
    GLuint name = make_texture(soft, file, "lum_load_sb_texture", false);
    destroy_bitmap(soft);
    destroy_bitmap(bitmap);
    report_loaded("TEXT", name, file);
    return name;
}

namespace {

// Opens an uncompressed 24/32-bit TGA file whose pixels are all there, left at the first of
// them; nullptr for anything else. What the file holds is measured before anything is
// reserved, so a header that promises more pixels than are stored is refused without reading
// or allocating past the data.
FILE *open_tga(const char *file, int *width, int *height, int *bits)
{
    static const unsigned char expected[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    char real[LUM_PATH_SIZE];
    FILE *in = std::fopen(lum_read_path(file, real, sizeof real), "rb");
    if (!in)
        return nullptr;

    unsigned char header[18] = {};
    bool ok = std::fread(header, 1, sizeof header, in) == sizeof header &&
              std::memcmp(header, expected, sizeof expected) == 0;
    *width = static_cast<int>(lum_get_le16(header + 12));
    *height = static_cast<int>(lum_get_le16(header + 14));
    *bits = header[16];
    ok = ok && *width > 0 && *height > 0 && (*bits == 24 || *bits == 32);

    std::size_t needed = static_cast<std::size_t>(*width) * *height * (*bits / 8);
    long start = ok ? std::ftell(in) : -1;
    ok = ok && start >= 0 && std::fseek(in, 0, SEEK_END) == 0;
    long end = ok ? std::ftell(in) : -1;
    ok = ok && end >= start && static_cast<std::size_t>(end - start) >= needed &&
         std::fseek(in, start, SEEK_SET) == 0;
    if (!ok) {
        std::fclose(in);
        return nullptr;
    }
    return in;
}

} // namespace

bool lum_read_tga(const char *file, LUM_TGA_IMAGE *image)
{
    int width = 0, height = 0, bits = 0;
    FILE *in = open_tga(file, &width, &height, &bits);
    if (!in) {
        image->pixels.clear();
        return false;
    }
    std::size_t needed = static_cast<std::size_t>(width) * height * (bits / 8);
    image->pixels.assign(needed, 0);
    bool ok = std::fread(image->pixels.data(), 1, needed, in) == needed;
    std::fclose(in);
    if (!ok) {
        image->pixels.clear();
        return false;
    }

    int step = bits / 8;
    for (std::size_t i = 0; i + 2 < needed; i += step) {
        unsigned char blue = image->pixels[i];
        image->pixels[i] = image->pixels[i + 2];
        image->pixels[i + 2] = blue;
    }
    image->width = width;
    image->height = height;
    image->bits = bits;
    return true;
}

namespace {

GLuint load_alpha(const char *file, bool mipmaps)
{
    lum_quit_point();
    LUM_TGA_IMAGE image{};
    if (!lum_read_tga(file, &image))
        lum_critical("lum_load_alpha_texture():\nUnable to load alpha texture from \"%s\"!", file);

    GLenum format = image.bits == 32 ? GL_RGBA : GL_RGB;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);

    // Rows of an RGB image need not be 4-byte aligned; let GL read exactly the bytes we have.
    GLint saved_alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The filters first: a driver sizes the storage by them (see lum_upload_rgb). GLU hands
    // over every level, the first one too.
    if (mipmaps) {
        lum_apply_texture_filter();
        gluBuild2DMipmaps(GL_TEXTURE_2D, format, image.width, image.height, format,
                          GL_UNSIGNED_BYTE, image.pixels.data());
    } else {
        lum_apply_picture_filter();
        glTexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0, format,
                     GL_UNSIGNED_BYTE, image.pixels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, saved_alignment);

    report_loaded("ALPHA TEXT", name, file);
    return name;
}

} // namespace

GLuint lum_load_alpha_texture(const char *file)
{
    return load_alpha(file, true);
}

GLuint lum_load_alpha_picture(const char *file)
{
    return load_alpha(file, false);
}

void lum_check_picture_file(const char *file, bool alpha)
{
    if (alpha) {
        int width, height, bits;
        FILE *in = open_tga(file, &width, &height, &bits);
        if (!in)
            lum_critical("lum_load_alpha_texture():\nUnable to load alpha texture from \"%s\"!", file);
        std::fclose(in);
        return;
    }
    char real[LUM_PATH_SIZE];
    const char *path = lum_read_path(file, real, sizeof real);
    if (!lum_file_exists(path))
        lum_critical("lum_load_texture:\nCan't find texture \"%s\"!", path);
    if (!picture_header_fits(path))
        lum_critical("lum_load_texture:\nUnable to load texture from \"%s\"!", path);
}
