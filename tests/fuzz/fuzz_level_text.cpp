// The level text compiler and the playability check; text -> compile -> decompile -> compile
// is stable.
#include "tests/fuzz/fuzz_support.h"
#include "tools/levelc/check.h"
#include "tools/levelc/level_text.h"
#include "world/goodies.h"

namespace {

std::string compiled(const LEVEL_DATA &level)
{
    apply_level_data(&level);
    for (int i = 0; i < level.goodie_count; i++)
        goodies[i].angle = level.goodies[i].angle;
    static unsigned char stream[LEVEL_MAX_STREAM];
    long length = build_level_stream(stream, sizeof stream);
    return std::string(reinterpret_cast<const char *>(stream), static_cast<std::size_t>(length));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(false);
    editor_mode = true;
    static LEVEL_DATA level, back, again;
    std::string error;
    if (!parse_level_text(std::string(reinterpret_cast<const char *>(data), size), &level, &error))
        return 0;
    level_problems(level);
    std::string first = compiled(level);
    if (parse_level_stream(reinterpret_cast<const unsigned char *>(first.data()),
                           static_cast<long>(first.size()), &back))
        return 0; // e.g. a goodie far outside the world: the stream reader refuses it
    std::string text = level_text(back);
    if (!parse_level_text(text, &again, &error))
        std::abort(); // the decompiled text does not compile
    if (compiled(again) != first)
        std::abort(); // compile -> decompile -> compile changed the file
    return 0;
}
