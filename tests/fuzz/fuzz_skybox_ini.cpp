// Skybox description files: the checked configuration reader, then the six faces loaded (from
// the game directory) when OpenGL is there.
#include "tests/fuzz/fuzz_support.h"
#include "lumenta/config_file.h"
#include "world/draw/skybox_draw.h"
#include "world/skybox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(true);
    fuzz_enter_game_dir();
    std::string path = fuzz_file("skybox.ini", data, size);
    if (!fuzz_have_gl()) {
        if (lum_set_config_file(path.c_str()))
            for (const char *key : {"front", "back", "top", "bottom", "left", "right"})
                get_config_string("skybox", key, "");
        return 0;
    }
    SKYBOX sky{};
    try {
        load_skybox(&sky, path.c_str());
    } catch (const fuzz_refused &) {
    }
    for (int face : {sky.front, sky.back, sky.top, sky.bottom, sky.left, sky.right}) {
        GLuint name = static_cast<GLuint>(face);
        if (name)
            glDeleteTextures(1, &name);
    }
    return 0;
}
