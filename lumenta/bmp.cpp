// The quick way for the plain pictures our tools write: 24-bit BMP files read into RGB bytes,
// softened and handed to OpenGL as they are. Allegro's reader takes a call per byte and its
// conversions copy every picture twice more; start-up reads some 30 MB of these.
#include "lumenta/lum_bmp.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <sys/stat.h>

#include "lumenta/lum_bytes.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_texture.h"
#include "lumenta/safe_write.h"

namespace {

bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// What the renderer offers, asked once there is a context.
struct CAPABILITIES {
    bool known = false;
    bool any_size = false;     // textures of any size
    bool generate_mipmap = false;
};

const CAPABILITIES &capabilities()
{
    static CAPABILITIES caps;
    if (!caps.known) {
        const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        if (!version)
            return caps; // no context yet
        int major = 0, minor = 0;
        std::sscanf(version, "%d.%d", &major, &minor);
        auto has = [extensions](const char *name) {
            return extensions && std::strstr(extensions, name) != nullptr;
        };
        caps.any_size = major >= 2 || has("GL_ARB_texture_non_power_of_two");
        caps.generate_mipmap = major > 1 || (major == 1 && minor >= 4) ||
                               has("GL_SGIS_generate_mipmap");
        caps.known = true;
    }
    return caps;
}

} // namespace

bool lum_read_bmp_rgb(const char *file, LUM_RGB_IMAGE *image)
{
    // Only a regular file: a pipe or a device named in a skybox file must not hold start-up.
    char real[LUM_PATH_SIZE];
    int fd = lum_open_regular(lum_read_path(file, real, sizeof real));
    FILE *in = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!in) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    // Only the plain form: "BM", a 40-byte header, one plane, 24 bits, no compression, rows
    // bottom up, a sane size (the limits the other picture readers keep), and every row's
    // bytes in the file; the header is checked before anything is reserved or read.
    unsigned char d[54];
    bool ok = std::fread(d, 1, sizeof d, in) == sizeof d && d[0] == 'B' && d[1] == 'M' &&
              lum_get_le32_signed(d + 14) == 40 && lum_get_le16(d + 26) == 1 &&
              lum_get_le16(d + 28) == 24 && lum_get_le32_signed(d + 30) == 0;
    long offset = ok ? lum_get_le32_signed(d + 10) : 0;
    long w = ok ? lum_get_le32_signed(d + 18) : 0, h = ok ? lum_get_le32_signed(d + 22) : 0;
    ok = ok && w > 0 && h > 0 && w <= 8192 && h <= 8192 && w * h <= 4096L * 4096L && offset >= 54;
    std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~static_cast<std::size_t>(3);
    std::size_t needed = ok ? stride * (h - 1) + w * 3 : 0;
    struct stat st;
    ok = ok && fstat(fileno(in), &st) == 0 &&
         static_cast<unsigned long long>(st.st_size) >= static_cast<unsigned long long>(offset) + needed;
    // The file's rows are read into the image's own bytes and closed up there: a row never
    // lands past where it was read, so the picture is held once while it loads.
    std::vector<unsigned char> &rgb = image->rgb;
    if (ok) {
        rgb.resize(needed);
        ok = std::fseek(in, offset, SEEK_SET) == 0 &&
             std::fread(rgb.data(), 1, needed, in) == needed;
    }
    std::fclose(in);
    if (!ok) {
        rgb.clear();
        return false;
    }
    image->width = static_cast<int>(w);
    image->height = static_cast<int>(h);
    for (long y = 0; y < h; y++) {
        const unsigned char *src = rgb.data() + stride * y;
        unsigned char *dst = rgb.data() + static_cast<std::size_t>(y) * w * 3;
        for (long x = 0; x < w; x++, src += 3, dst += 3) {
            unsigned char blue = src[0], green = src[1], red = src[2]; // the file's order
            dst[0] = red;
            dst[1] = green;
            dst[2] = blue;
        }
    }
    rgb.resize(static_cast<std::size_t>(w) * h * 3);
    return true;
}

void lum_soften_row(const unsigned char *up, const unsigned char *row, const unsigned char *down,
                    unsigned char *out, int w, int bytes)
{
    int row_bytes = w * bytes;
    // Edge pixels and whole edge rows average the neighbours they have.
    auto edge = [&](int i) {
        int x = i / bytes;
        int sum = row[i], n = 1;
        if (up)
            sum += up[i], n++;
        if (down)
            sum += down[i], n++;
        if (x > 0)
            sum += row[i - bytes], n++;
        if (x + 1 < w)
            sum += row[i + bytes], n++;
        out[i] = static_cast<unsigned char>(sum / n);
    };
    if (!up || !down || w < 3) {
        for (int i = 0; i < row_bytes; i++)
            edge(i);
        return;
    }
    for (int i = 0; i < bytes; i++) {
        edge(i);
        edge(row_bytes - bytes + i);
    }
    for (int i = bytes; i < row_bytes - bytes; i++)
        out[i] = static_cast<unsigned char>((row[i] + up[i] + down[i] + row[i - bytes] + row[i + bytes]) / 5);
}

void lum_soften_rgb(const LUM_RGB_IMAGE &source, LUM_RGB_IMAGE *soft)
{
    int w = source.width, h = source.height, row_bytes = w * 3;
    soft->width = w;
    soft->height = h;
    soft->rgb.resize(source.rgb.size());
    for (int y = 0; y < h; y++) {
        const unsigned char *row = &source.rgb[static_cast<std::size_t>(y) * row_bytes];
        lum_soften_row(y > 0 ? row - row_bytes : nullptr, row, y + 1 < h ? row + row_bytes : nullptr,
                       &soft->rgb[static_cast<std::size_t>(y) * row_bytes], w, 3);
    }
}

namespace {

// The next smaller mipmap level: each texel the rounded average of the 2 x 2 (or, once a side
// is down to 1, the 2) texels it covers.
LUM_RGB_IMAGE half_size(const LUM_RGB_IMAGE &big)
{
    LUM_RGB_IMAGE small;
    small.width = big.width > 1 ? big.width / 2 : 1;
    small.height = big.height > 1 ? big.height / 2 : 1;
    small.rgb.resize(static_cast<std::size_t>(small.width) * small.height * 3);
    int dx = big.width > 1 ? 3 : 0;
    int dy = big.height > 1 ? big.width * 3 : 0;
    int n = (dx ? 2 : 1) * (dy ? 2 : 1);
    for (int y = 0; y < small.height; y++) {
        const unsigned char *src = &big.rgb[static_cast<std::size_t>(y) * (dy ? 2 : 1) * big.width * 3];
        unsigned char *dst = &small.rgb[static_cast<std::size_t>(y) * small.width * 3];
        for (int x = 0; x < small.width; x++, src += dx ? 6 : 3)
            for (int c = 0; c < 3; c++) {
                int sum = n == 4 ? src[c] + src[c + dx] + src[c + dy] + src[c + dx + dy]
                                 : src[c] + src[c + dx + dy]; // a row or a column of two
                *dst++ = static_cast<unsigned char>((sum + n / 2) / n);
            }
    }
    return small;
}

} // namespace

GLuint lum_upload_rgb(const LUM_RGB_IMAGE &image, bool mipmaps)
{
    const CAPABILITIES &caps = capabilities();
    bool pot = power_of_two(image.width) && power_of_two(image.height);
    // Mipmaps are made here, level by level, for sizes that halve evenly down to 1 x 1; the
    // driver's own generation first compiles a drawing program for it, which is most of the
    // cost of a picture at start-up in a software renderer.
    if (!caps.known || (mipmaps && !pot) || (!caps.any_size && !pot))
        return 0;
    const GLenum GENERATE_MIPMAP = 0x8191;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name)
        return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    GLint saved_alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (caps.generate_mipmap)
        glTexParameteri(GL_TEXTURE_2D, GENERATE_MIPMAP, GL_FALSE);
    // The filters before the first level: a driver sizes the texture's storage by them (one
    // level or the whole chain), and a guess it must correct keeps a second copy of level 0.
    if (mipmaps)
        lum_apply_texture_filter();
    else
        lum_apply_picture_filter();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, image.width, image.height, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, image.rgb.data());
    if (mipmaps) {
        LUM_RGB_IMAGE level = half_size(image);
        for (int i = 1;; i++) {
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGB8, level.width, level.height, 0, GL_RGB,
                         GL_UNSIGNED_BYTE, level.rgb.data());
            if (level.width == 1 && level.height == 1)
                break;
            level = half_size(level);
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, saved_alignment);
    return name;
}
