// A whole level file as the game loads it: packed, checked, then put into the world.
#include "tests/fuzz/fuzz_support.h"
#include "world/level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(false);
    std::string path = fuzz_file("level.lvl", data, size);
    try {
        load_level(path.c_str());
    } catch (const fuzz_refused &) {
    }
    return 0;
}
