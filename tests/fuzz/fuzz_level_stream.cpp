// The level stream's parse; an accepted stream put into the world and built again parses to
// the same level (spins aside, which the game drops).
#include "tests/fuzz/fuzz_support.h"
#include "lumenta/lum_bytes.h"
#include "world/goodies.h"
#include "world/level_file.h"

namespace {

bool same_floats(const float *a, const float *b, int n)
{
    for (int i = 0; i < n; i++)
        if (lum_float_to_bits(a[i]) != lum_float_to_bits(b[i]))
            return false;
    return true;
}

bool same_items(const LEVEL_ITEM *a, const LEVEL_ITEM *b, int n, bool with_angle)
{
    for (int i = 0; i < n; i++) {
        const float pa[3] = {a[i].x, a[i].y, a[i].z}, pb[3] = {b[i].x, b[i].y, b[i].z};
        if (a[i].kind != b[i].kind || !same_floats(pa, pb, 3) ||
            (with_angle && lum_float_to_bits(a[i].angle) != lum_float_to_bits(b[i].angle)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(false);
    static LEVEL_DATA level, again;
    if (parse_level_stream(data, static_cast<long>(size), &level))
        return 0;
    apply_level_data(&level);
    static unsigned char stream[LEVEL_MAX_STREAM];
    long length = build_level_stream(stream, sizeof stream);
    if (length > static_cast<long>(sizeof stream) || parse_level_stream(stream, length, &again))
        std::abort(); // the game's own writer made a stream its reader refuses
    bool same = same_floats(level.light0, again.light0, 3) && same_floats(level.light1, again.light1, 3) &&
                level.skybox == again.skybox && same_floats(level.start, again.start, 4) &&
                level.goodie_count == again.goodie_count && level.enemy_count == again.enemy_count &&
                same_items(level.goodies, again.goodies, level.goodie_count, false) &&
                same_items(level.enemies, again.enemies, level.enemy_count, true) &&
                std::memcmp(level.cells, again.cells, sizeof level.cells) == 0;
    if (!same)
        std::abort(); // save then load changed the level
    return 0;
}
