// Shared set-up of the fuzz targets: Allegro once, fatal errors turned into exceptions (a refusal
// is a fine answer to a bad file), a private scratch directory, the input as a file there, and
// an OpenGL window for the targets that upload or draw (when a display is given).
#pragma once
#include <allegro.h>
#include <alleggl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "lumenta/lum_console.h"
#include "lumenta/lum_math.h"
#include "lumenta/lum_plain_window.h"

struct fuzz_refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void fuzz_throw(const char *message)
{
    throw fuzz_refused(message);
}

// The scratch directory (absolute, with a trailing '/').
inline const std::string &fuzz_dir()
{
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/vorlan-fuzz-XXXXXX";
        if (!mkdtemp(tmpl))
            std::abort();
        dir = std::string(tmpl) + "/";
    }
    return dir;
}

inline void fuzz_start(bool with_gl)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    bool on_x = with_gl && std::getenv("DISPLAY") &&
                install_allegro(SYSTEM_XWINDOWS, &errno, atexit) == 0;
    if (!on_x)
        install_allegro(SYSTEM_NONE, &errno, atexit);
    lum_critical_hook = fuzz_throw;
    lum_init_math();
    if (on_x && install_allegro_gl() == 0) {
        lum_open_plain_gl_window(64, 64);
    }
}

// True when an OpenGL context is current.
inline bool fuzz_have_gl()
{
    return gfx_driver != nullptr;
}

// Writes the input to a file of the scratch directory and returns its path.
inline std::string fuzz_file(const char *name, const uint8_t *data, size_t size)
{
    std::string path = fuzz_dir() + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

// The game's data directory, for inputs that name other files (textures of a model or skybox);
// entered on the first call only.
inline void fuzz_enter_game_dir()
{
    static bool entered = false;
    if (entered)
        return;
    entered = true;
    const char *game = std::getenv("VORLAN_GAME_DIR");
    if (game && chdir(game) != 0)
        std::abort();
}
