// The exact best time and best medal of a level: a small text file beside the record.
#include "play/best_time.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <allegro.h>
#include "lumenta/lum_console.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"

namespace {

// "VORLAN TIME 1", then one "key value" line each; unknown keys are skipped, so a later
// version may add lines.
const char HEADER[] = "VORLAN TIME 1\n";
// Bounds both directions: the loader reads at most this many bytes, and the saver builds its text
// in a buffer of this size.
const int FILE_MAX = 256;
const int TICKS_MAX = 35 * 60 * 100; // 99:59 and more is no time

} // namespace

void best_time_file_name(const char *level_path, char *out, int size)
{
    if (!out || size <= 0)
        return;
    char level[1024];
    lum_copy(level, level_path ? level_path : "", sizeof level);
    char with_ext[1024];
    // For "levels/foo.lvl" this gives "levels/foo.time", and dropping the directory then gives
    // "recs/foo.time". Levels of the same name in different directories share one file.
    replace_extension(with_ext, level, "time", sizeof with_ext);
    std::snprintf(out, static_cast<std::size_t>(size), "recs/%s", get_filename(with_ext));
}

bool load_best_time(const char *level_path, BEST_TIME *out)
{
    *out = BEST_TIME{0, MEDAL_NONE};
    char name[1024], real[LUM_PATH_SIZE];
    best_time_file_name(level_path, name, sizeof name);
    int fd = lum_open_regular(lum_read_path(name, real, sizeof real));
    if (fd < 0)
        return false;
    char text[FILE_MAX + 1];
    ssize_t got = 0;
    // One read may return less than asked or be interrupted by a signal, so it repeats until the
    // end of the file, an error or 256 bytes.
    for (;;) {
        ssize_t n = ::read(fd, text + got, static_cast<std::size_t>(FILE_MAX - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
        if (got >= FILE_MAX)
            break;
    }
    ::close(fd);
    text[got < 0 ? 0 : got] = '\0';
    if (std::strncmp(text, HEADER, sizeof HEADER - 1) != 0)
        return false;
    BEST_TIME b{0, MEDAL_NONE};
    // strtok writes zeros into text and skips empty lines, starting just past the header.
    for (char *line = std::strtok(text + sizeof HEADER - 1, "\n"); line;
         line = std::strtok(nullptr, "\n")) {
        char key[16];
        long value = 0;
        if (std::sscanf(line, "%15s %ld", key, &value) != 2)
            continue;
        // A value out of range is ignored and leaves the default, so a bad medal does not cost the
        // time read from another line.
        if (std::strcmp(key, "ticks") == 0 && value > 0 && value < TICKS_MAX)
            b.ticks = static_cast<int>(value);
        else if (std::strcmp(key, "medal") == 0 && value >= MEDAL_NONE && value < MEDAL_COUNT)
            b.medal = static_cast<int>(value);
    }
    *out = b;
    return true;
}

bool save_best_time(const char *level_path, const BEST_TIME &b, char *why, int why_size)
{
    char name[1024], real[LUM_PATH_SIZE];
    best_time_file_name(level_path, name, sizeof name);
    char text[FILE_MAX];
    // The longest result is about 50 characters, well inside the buffer, so n is the true length
    // to write.
    int n = std::snprintf(text, sizeof text, "%sticks %d\nmedal %d\n", HEADER, b.ticks, b.medal);
    char reason[128] = "";
    if (lum_safe_write(lum_write_path(name, real, sizeof real), text, static_cast<std::size_t>(n),
                       reason, sizeof reason))
        return true;
    // The failure is logged even when the caller passed no buffer for the reason.
    lum_print("Unable to save the exact time to %s: %s", name, reason);
    if (why && why_size > 0)
        lum_copy(why, reason, static_cast<std::size_t>(why_size));
    return false;
}
