// A record file as the level start reads it (and replaces it when it is not a record).
#include "tests/fuzz/fuzz_support.h"
#include <sys/stat.h>
#include "lumenta/lum_platform.h"
#include "play/records.h"
#include "world/level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(false);
    static bool entered = false;
    if (!entered) {
        entered = chdir(fuzz_dir().c_str()) == 0;
        mkdir("recs", 0755);
        lum_copy(current_level_path, "levels/fuzz.lvl", sizeof current_level_path);
    }
    fuzz_file("recs/fuzz.rec", data, size);
    RECORD rec{1, 2, "ABC"};
    try {
        load_record(&rec);
    } catch (const fuzz_refused &) {
    }
    if (rec.initials[3] != '\0')
        std::abort();
    return 0;
}
