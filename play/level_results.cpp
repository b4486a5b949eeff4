// A level's results as the lists and the records screen show them, read only.
#include "play/level_results.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <allegro.h>
#include "lumenta/game_state.h"
#include "lumenta/lum_bytes.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "play/best_time.h"
#include "play/replay.h"

namespace {

// Reads what is kept on disk about one level and turns its times into text. read_level_result
// fills a blank result from the record file, the side file and the author replay in turn; a source
// that is missing or unusable leaves its fields alone. The record comes first because has_time
// decides whether the side file's ticks are taken. result_time_text then prints the most exact
// time held.
const int RECORD_BYTES = 11; // as the record file holds it: seconds, minutes, three initials
// A record of 99:99 means no time: 99 * 60 + 99 = 6039, the highest total the range check in
// read_record lets through.
const int NO_TIME = 99 * 60 + 99;

void read_record(const char *level_path, LEVEL_RESULT *out)
{
    char with_ext[1024], name[1100], real[LUM_PATH_SIZE];
    char level[1024];
    lum_copy(level, level_path, sizeof level);
    replace_extension(with_ext, level, "rec", sizeof with_ext);
    std::snprintf(name, sizeof name, "recs/%s", get_filename(with_ext));
    PACKFILE *f = lum_open_regular_packfile(lum_read_path(name, real, sizeof real), true);
    if (!f)
        return;
    unsigned char data[RECORD_BYTES] = {};
    long got = pack_fread(data, RECORD_BYTES, f);
    pack_fclose(f);
    if (got < RECORD_BYTES)
        return;
    long seconds = static_cast<std::int32_t>(lum_get_le32(data));
    long minutes = static_cast<std::int32_t>(lum_get_le32(data + 4));
    if (seconds < 0 || minutes < 0 || seconds > 99 || minutes > 99)
        return;
    // Seconds may run up to 99 and carry over here: 1 minute 75 gives 135, shown as 2:15.
    int total = static_cast<int>(minutes * 60 + seconds);
    if (total >= NO_TIME || (minutes == 99 && seconds == 99))
        return;
    out->has_time = true;
    out->whole_seconds = total;
    std::memcpy(out->initials, data + 8, 3);
    out->initials[3] = '\0';
    // Bytes outside printable ASCII become question marks; one from 128 up fails a test whether
    // char is signed or not.
    for (int i = 0; i < 3; ++i)
        if (out->initials[i] < ' ' || out->initials[i] > '~')
            out->initials[i] = '?';
}

void read_author(const char *level_path, LEVEL_RESULT *out)
{
    static REPLAY author; // a few hundred kilobytes: not on the stack
    char name[1024], real[LUM_PATH_SIZE], level_real[LUM_PATH_SIZE];
    author_file_name(name, sizeof name, level_path);
    // Null means the replay was read. The static buffer may still hold another level's run, so
    // nothing is taken from it after a failure.
    if (read_replay_file(lum_read_path(name, real, sizeof real), nullptr, &author) != nullptr ||
        author.outcome != REPLAY_FINISHED)
        return;
    // An author run of an older version of the level is no measure of this one.
    std::uint32_t crc = 0;
    if (!file_crc32(lum_read_path(level_path, level_real, sizeof level_real), &crc) ||
        crc != author.level_crc)
        return;
    out->author_ticks = author.steps;
}

} // namespace

void read_level_result(const char *level_path, LEVEL_RESULT *out)
{
    *out = LEVEL_RESULT{};
    std::memcpy(out->initials, "---", 4);
    if (!level_path || !level_path[0])
        return;
    read_record(level_path, out);
    BEST_TIME best;
    if (load_best_time(level_path, &best)) {
        out->medal = best.medal;
        // The side file keeps the record's exact time; without a record it times nothing.
        if (out->has_time && best.ticks > 0)
            out->ticks = best.ticks;
    }
    read_author(level_path, out);
}

int steps_hundredths(int steps)
{
    // Adding half the rate rounds to the nearest: at 35 steps a second, 1 step is (100 + 17) / 35
    // = 3 hundredths. The product is 64-bit because steps * 100 could overflow an int.
    return static_cast<int>((static_cast<long long>(steps) * 100 + LUM_LOGIC_RATE / 2) /
                            LUM_LOGIC_RATE);
}

void hundredths_text(char *out, int size, int hundredths)
{
    std::snprintf(out, static_cast<std::size_t>(size), "%d:%02d.%02d", hundredths / 6000,
                  hundredths / 100 % 60, hundredths % 100);
}

void result_time_text(const LEVEL_RESULT &r, char *out, int size)
{
    if (!r.has_time)
        std::snprintf(out, static_cast<std::size_t>(size), "-:--.--");
    else if (r.ticks > 0)
        hundredths_text(out, size, steps_hundredths(r.ticks));
    else
        std::snprintf(out, static_cast<std::size_t>(size), "%d:%02d", r.whole_seconds / 60,
                      r.whole_seconds % 60);
}
