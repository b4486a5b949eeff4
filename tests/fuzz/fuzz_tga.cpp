// TGA pictures: the decoder, and the upload as an alpha texture when OpenGL is there.
#include "tests/fuzz/fuzz_support.h"
#include "lumenta/lum_texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(true);
    std::string path = fuzz_file("picture.tga", data, size);
    LUM_TGA_IMAGE image{};
    if (lum_read_tga(path.c_str(), &image)) {
        std::size_t need = static_cast<std::size_t>(image.width) * image.height * (image.bits / 8);
        if (image.pixels.size() != need)
            std::abort();
    }
    if (fuzz_have_gl()) {
        try {
            GLuint name = lum_load_alpha_texture(path.c_str());
            glDeleteTextures(1, &name);
        } catch (const fuzz_refused &) {
        }
    }
    return 0;
}
