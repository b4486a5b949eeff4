// MilkShape 3D models: the loader, then drawing into a display list when OpenGL is there.
// Run from the game directory, so the textures a model names are found.
#include "tests/fuzz/fuzz_support.h"
#include "lumenta/lum_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(true);
    fuzz_enter_game_dir();
    std::string path = fuzz_file("model.mdl", data, size);
    LUM_MODEL model;
    try {
        if (!fuzz_have_gl()) {
            // Without OpenGL the textures cannot be made: only the file is read.
            return 0;
        }
        model.load_model(path.c_str());
        GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        model.draw();
        glEndList();
        glDeleteLists(list, 1);
        for (int i = 0; i < model.material_count; i++)
            if (model.materials[i].texture)
                glDeleteTextures(1, &model.materials[i].texture);
    } catch (const fuzz_refused &) {
    }
    return 0;
}
