// Best result of each level: its record file, the comparison, and typing the initials.
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include "play/records.h"
#include "play/best_time.h"
#include "play/controls.h"
#include "play/play_level.h"
#include "lumenta/lum_bytes.h"
#include "lumenta/lum_console.h"
#include "lumenta/lum_notice.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "lumenta/lum_paths.h"
#include "lumenta/game_state.h"
#include "world/level.h"

RECORD current_record{};
int initials_pos = 0;

namespace {

const int RECORD_BYTES = 11;  // seconds, minutes (32-bit little-endian each), three initials
const int NAME_SIZE = 1024;
// A record file is a packfile of a few dozen bytes; anything much larger is not one.
const int RECORD_FILE_MAX = 4096;

void set_no_initials(RECORD *rec)
{
    std::memcpy(rec->initials, "---", 4);
}

// What reading a record file found.
enum RECORD_READ {
    RECORD_READ_WHOLE,  // a whole record
    RECORD_MISSING,     // no such file: the only case a fresh one is made
    RECORD_UNREADABLE,  // there, but it could not be opened or read
    RECORD_DAMAGED,     // read, but not a record
};

struct RECORD_FILE {
    unsigned char raw[RECORD_FILE_MAX]; // the file's bytes as they are on the disk
    long raw_size;
    RECORD rec;
    char why[128];
};

RECORD_READ read_record_file(const char *name, RECORD_FILE *out)
{
    out->raw_size = 0;
    out->why[0] = '\0';
    char real[LUM_PATH_SIZE];
    int fd = lum_open_regular(lum_read_path(name, real, sizeof real));
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT)
            return RECORD_MISSING;
        std::snprintf(out->why, sizeof out->why, "%s",
                      error == EINVAL ? "not a regular file" : std::strerror(error));
        return RECORD_UNREADABLE;
    }
    long size = 0;
    for (;;) {
        ssize_t n = pread(fd, out->raw + size, sizeof out->raw - size, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::snprintf(out->why, sizeof out->why, "%s", std::strerror(errno));
            close(fd);
            return RECORD_UNREADABLE;
        }
        if (n == 0 || (size += n) >= static_cast<long>(sizeof out->raw))
            break;
    }
    out->raw_size = size;
    if (size >= static_cast<long>(sizeof out->raw)) {
        close(fd);
        lum_copy(out->why, "too large for a record", sizeof out->why);
        return RECORD_DAMAGED;
    }
    // Allegro unpacks from the same descriptor, from the start (and closes it when the file
    // is not a packfile).
    PACKFILE *f = lseek(fd, 0, SEEK_SET) == 0 ? _pack_fdopen(fd, F_READ_PACKED) : nullptr;
    if (!f) {
        lum_copy(out->why, "not a record file", sizeof out->why);
        return RECORD_DAMAGED;
    }
    unsigned char data[RECORD_BYTES] = {};
    long got = pack_fread(data, RECORD_BYTES, f);
    pack_fclose(f);
    if (got < RECORD_BYTES) {
        lum_copy(out->why, "cut short", sizeof out->why);
        return RECORD_DAMAGED;
    }
    out->rec.seconds = static_cast<int>(lum_get_le32(data));
    out->rec.minutes = static_cast<int>(lum_get_le32(data + 4));
    std::memcpy(out->rec.initials, data + 8, 3);
    out->rec.initials[3] = '\0';
    return RECORD_READ_WHOLE;
}

// Record files this run must not write: they are there but could not be read, so what they
// hold stays the player's. Kept until the game ends, or until the file reads whole again.
const int HANDS_OFF_MAX = 32;
char hands_off[HANDS_OFF_MAX][NAME_SIZE];

bool is_hands_off(const char *name)
{
    for (const char *h : hands_off)
        if (h[0] && std::strcmp(h, name) == 0)
            return true;
    return false;
}

void set_hands_off(const char *name, bool on)
{
    for (char *h : hands_off)
        if (h[0] && std::strcmp(h, name) == 0) {
            if (!on)
                h[0] = '\0';
            return;
        }
    if (!on)
        return;
    for (char *h : hands_off)
        if (!h[0]) {
            lum_copy(h, name, NAME_SIZE);
            return;
        }
    // More unreadable records than the table holds: the oldest entry gives way.
    std::memmove(hands_off[0], hands_off[1], sizeof hands_off - sizeof hands_off[0]);
    lum_copy(hands_off[HANDS_OFF_MAX - 1], name, NAME_SIZE);
}

bool write_record_bytes(const char *name, const unsigned char *raw, long size, char *why,
                        std::size_t why_size)
{
    char real[LUM_PATH_SIZE];
    return lum_safe_write(lum_write_path(name, real, sizeof real), raw,
                          static_cast<std::size_t>(size), why, why_size);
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

    static RECORD_FILE main_file, backup;
    RECORD_READ got = read_record_file(name, &main_file);
    if (got == RECORD_READ_WHOLE) {
        set_hands_off(name, false);
        *rec = main_file.rec;
        return;
    }
    if (got == RECORD_MISSING) {
        // The first start of the level: a fresh record.
        set_hands_off(name, false);
        rec->seconds = 99;
        rec->minutes = 99;
        set_no_initials(rec);
        save_record(rec);
        return;
    }

    // There but not readable as a record: the player's copy from before the last change, if
    // it reads, stands in; the file itself is never replaced by a blank record.
    char bak[NAME_SIZE + 4];
    std::snprintf(bak, sizeof bak, "%s.bak", name);
    const char *verb = got == RECORD_DAMAGED ? "is damaged" : "cannot be read";
    if (read_record_file(bak, &backup) == RECORD_READ_WHOLE) {
        *rec = backup.rec;
        char why[128] = "";
        if (got == RECORD_DAMAGED &&
            write_record_bytes(name, backup.raw, backup.raw_size, why, sizeof why)) {
            set_hands_off(name, false);
            lum_notice("Record %s %s (%s): restored from %s.", name, verb, main_file.why, bak);
            return;
        }
        set_hands_off(name, true);
        lum_notice("Record %s %s (%s): using %s, the file is left as it is.", name, verb,
                   main_file.why, bak);
        return;
    }
    rec->seconds = 99;
    rec->minutes = 99;
    set_no_initials(rec);
    set_hands_off(name, true);
    lum_notice("Record %s %s (%s): it is left as it is.", name, verb, main_file.why);
}

void save_record(const RECORD *rec)
{
    char name[NAME_SIZE];
    record_file_name(name, sizeof name);
    if (debug_log)
        lum_print("Saving a record to \"%s\"...", get_filename(name));
    if (is_hands_off(name)) {
        lum_notice("Record not saved: %s could not be read and is left as it is.", name);
        return;
    }

    unsigned char data[RECORD_BYTES];
    lum_put_le32(data, static_cast<std::uint32_t>(rec->seconds));
    lum_put_le32(data + 4, static_cast<std::uint32_t>(rec->minutes));
    std::memcpy(data + 8, rec->initials, 3);

    // A record that cannot be written is lost, not the game: the level goes on.
    char why[128];
    // The record being replaced is kept beside it first, when this save changes the time (the
    // initials that follow a new time do not push the old record out of the copy).
    static RECORD_FILE old;
    if (read_record_file(name, &old) == RECORD_READ_WHOLE &&
        (old.rec.seconds != rec->seconds || old.rec.minutes != rec->minutes)) {
        char bak[NAME_SIZE + 4];
        std::snprintf(bak, sizeof bak, "%s.bak", name);
        if (!write_record_bytes(bak, old.raw, old.raw_size, why, sizeof why)) {
            lum_notice("Unable to save a record to %s: %s", bak, why);
            return;
        }
    }
    char real[LUM_PATH_SIZE];
    if (!lum_safe_write_packed(lum_write_path(name, real, sizeof real), data, RECORD_BYTES, why,
                               sizeof why))
        lum_notice("Unable to save a record to %s: %s", name, why);
}

void load_record_ticks(RECORD *rec)
{
    rec->ticks = 0;
    BEST_TIME b{};
    if (!load_best_time(current_level_path, &b) || b.ticks <= 0)
        return;
    if (clock_minutes_of(b.ticks) == rec->minutes && clock_seconds_of(b.ticks) == rec->seconds)
        rec->ticks = b.ticks;
}

bool is_new_record(const RECORD *rec, int ticks)
{
    if (rec->ticks > 0)
        return ticks < rec->ticks;
    int minutes = clock_minutes_of(ticks), seconds = clock_seconds_of(ticks);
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
    if (!is_new_record(&current_record, level_clock))
        return;
    current_record.seconds = clock_seconds_of(level_clock);
    current_record.minutes = clock_minutes_of(level_clock);
    current_record.ticks = level_clock;
    set_no_initials(&current_record);
    // Saved at once, so the time survives even if no initials follow. The side file keeps the
    // steps the 11 bytes have no room for, and the medal as it found it.
    save_record(&current_record);
    BEST_TIME exact{};
    load_best_time(current_level_path, &exact);
    exact.ticks = level_clock;
    save_best_time(current_level_path, exact);
    initials_pos = 0;
    record_entry = true;
    clear_play_input();
}
