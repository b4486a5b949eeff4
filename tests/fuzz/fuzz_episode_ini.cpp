// Episode files as a player drops them into episodes/: the checked reader, the lives and every
// level line, up to where the episode would end.
#include "tests/fuzz/fuzz_support.h"
#include "lumenta/config_file.h"
#include "menus/episode_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(false);
    fuzz_enter_game_dir();
    std::string path = fuzz_file("episode.ini", data, size);
    if (!lum_set_config_file(path.c_str()))
        return 0;
    int lives = episode_start_lives(get_config_int("global", "lifes", 2));
    if (lives < 0 || lives > 5)
        std::abort();
    char level[512];
    for (int n = 1; n < 64 && episode_level_path(n, level, sizeof level); n++) {
    }
    return 0;
}
