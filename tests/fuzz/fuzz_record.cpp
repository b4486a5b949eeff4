// A record file as the level start reads it, beside the copy kept of it, and the save after.
// The first byte says how each file is put on the disk (as given, as a plain packfile, or
// packed by Allegro from the bytes), whether the copy is there and whether a save follows;
// the second where the main file's bytes end and the copy's begin. So the reader's branches
// past the packfile's header are reached, not only the refusal of a mangled header.
#include "tests/fuzz/fuzz_support.h"
#include <sys/stat.h>
#include <unistd.h>
#include "lumenta/lum_platform.h"
#include "play/records.h"
#include "world/level.h"

namespace {

enum FILE_FORM { AS_GIVEN, PLAIN_PACKFILE, PACKED, NO_FILE };

void put(const char *name, FILE_FORM form, const uint8_t *data, size_t size)
{
    std::string path = fuzz_dir() + name;
    unlink(path.c_str());
    if (form == NO_FILE)
        return;
    if (form == PACKED) {
        PACKFILE *f = pack_fopen(path.c_str(), "wp");
        if (!f)
            std::abort();
        if (size)
            pack_fwrite(data, static_cast<long>(size), f);
        pack_fclose(f);
        return;
    }
    std::string bytes = form == PLAIN_PACKFILE ? "slh." : "";
    bytes.append(reinterpret_cast<const char *>(data), size);
    fuzz_file(name, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(false);
    static bool entered = false;
    if (!entered) {
        entered = chdir(fuzz_dir().c_str()) == 0;
        mkdir("recs", 0755);
        lum_copy(current_level_path, "levels/fuzz.lvl", sizeof current_level_path);
    }
    if (size < 2)
        return 0;
    const unsigned mode = data[0];
    const size_t split = data[1] < size - 2 ? data[1] : size - 2;
    const uint8_t *rest = data + 2;
    put("recs/fuzz.rec", static_cast<FILE_FORM>(mode & 3), rest, split);
    put("recs/fuzz.rec.bak", static_cast<FILE_FORM>((mode >> 2) & 3), rest + split,
        size - 2 - split);
    RECORD rec{1, 2, "ABC", 0};
    try {
        load_record(&rec);
        if (rec.initials[3] != '\0')
            std::abort();
        if (mode & 16) {
            RECORD beaten{rec.seconds > 0 ? rec.seconds - 1 : 0, rec.minutes, "NEW", 0};
            save_record(&beaten);
        }
    } catch (const fuzz_refused &) {
    }
    return 0;
}
