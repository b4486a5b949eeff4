// BMP pictures as the tiles and skyboxes load them: Allegro's reader, then the GL upload.
#include "tests/fuzz/fuzz_support.h"
#include "lumenta/lum_texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(true);
    std::string path = fuzz_file("picture.bmp", data, size);
    if (!fuzz_have_gl()) {
        if (BITMAP *b = load_bitmap(path.c_str(), nullptr))
            destroy_bitmap(b);
        return 0;
    }
    try {
        GLuint name = lum_load_texture(path.c_str());
        glDeleteTextures(1, &name);
    } catch (const fuzz_refused &) {
    }
    return 0;
}
