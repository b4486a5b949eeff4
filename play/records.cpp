// Best result of each level: its record file, the comparison, and typing the initials.
#include <cstdio>
#include <cstring>
#include <allegro.h>
#include "play/records.h"
#include "play/controls.h"
#include "play/play_level.h"
#include "lumenta/lum_bytes.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "lumenta/lum_paths.h"
#include "lumenta/game_state.h"
#include "world/level.h"

RECORD current_record{};
int initials_pos = 0;
int finish_seconds = 0;
int finish_minutes = 0;

namespace {

const int RECORD_BYTES = 11;  // seconds, minutes (32-bit little-endian each), three initials
const int NAME_SIZE = 1024;

void set_no_initials(RECORD *rec)
{
    std::memcpy(rec->initials, "---", 4);
}

} // namespace

void record_file_name(char *out, int size)
{
    if (!out || size <= 0)
        return;
    // The level path is copied with a bound: it may fill its whole buffer.
    char level[sizeof current_level_path + 1];
    std::size_t n = strnlen(current_level_path, sizeof current_level_path);
    std::memcpy(level, current_level_path, n);
    level[n] = '\0';

    char with_ext[NAME_SIZE];
    replace_extension(with_ext, level, "rec", sizeof with_ext);
    std::snprintf(out, size, "recs/%s", get_filename(with_ext));
}

void load_record(RECORD *rec)
{
    char name[NAME_SIZE];
    record_file_name(name, sizeof name);
    if (debug_log)
        lum_print("Loading a record from \"%s\"...", get_filename(name));

    // Only a regular file is read: a pipe planted under the name would never give an end.
    char real[LUM_PATH_SIZE];
    PACKFILE *f = lum_open_regular_packfile(lum_read_path(name, real, sizeof real), true);
    if (!f) {
        // Missing, or not a packfile at all: start the level afresh.
        rec->seconds = 99;
        rec->minutes = 99;
        set_no_initials(rec);
        save_record(rec);
        return;
    }
    unsigned char data[RECORD_BYTES] = {};
    long got = pack_fread(data, RECORD_BYTES, f);
    pack_fclose(f);
    // A short file leaves every field it does not fully reach as it was.
    if (got >= 4)
        rec->seconds = static_cast<int>(lum_get_le32(data));
    if (got >= 8)
        rec->minutes = static_cast<int>(lum_get_le32(data + 4));
    if (got >= RECORD_BYTES)
        std::memcpy(rec->initials, data + 8, 3);
    rec->initials[3] = '\0';
}

void save_record(const RECORD *rec)
{
    char name[NAME_SIZE];
    record_file_name(name, sizeof name);
    if (debug_log)
        lum_print("Saving a record to \"%s\"...", get_filename(name));

    unsigned char data[RECORD_BYTES];
    lum_put_le32(data, static_cast<std::uint32_t>(rec->seconds));
    lum_put_le32(data + 4, static_cast<std::uint32_t>(rec->minutes));
    std::memcpy(data + 8, rec->initials, 3);

    // A record that cannot be written is lost, not the game: the level goes on.
    char real[LUM_PATH_SIZE];
    char why[128];
    if (!lum_safe_write_packed(lum_write_path(name, real, sizeof real), data, RECORD_BYTES, why,
                               sizeof why))
        lum_print("Unable to save a record to %s: %s", name, why);
}

bool is_new_record(const RECORD *rec, int seconds, int minutes)
{
    return minutes < rec->minutes || (minutes == rec->minutes && seconds < rec->seconds);
}

void enter_initials()
{
    int letter = 0;
    for (int k = KEY_A; k <= KEY_Z; ++k) {
        if (key[k]) {
            letter = 'A' + (k - KEY_A);
            break;
        }
    }
    if (initials_pos >= 0 && initials_pos < 3) {
        if (letter)
            current_record.initials[initials_pos++] = static_cast<char>(letter);
        else if (key[KEY_SPACE] && initials_pos != 0)
            current_record.initials[initials_pos++] = '-';
    }
    if (initials_pos >= 3) {
        save_record(&current_record);
        initials_pos = 0;
        record_entry = false;
    }
    // Cleared every step: a held key types once, and keys held together type only the first.
    clear_play_input();
}

void offer_record()
{
    finish_seconds = clock_seconds;
    finish_minutes = clock_minutes;
    if (!is_new_record(&current_record, finish_seconds, finish_minutes))
        return;
    current_record.seconds = finish_seconds;
    current_record.minutes = finish_minutes;
    set_no_initials(&current_record);
    // Saved at once, so the time survives even if no initials follow.
    save_record(&current_record);
    initials_pos = 0;
    record_entry = true;
    clear_play_input();
}
