// Checked configuration files: regular, bounded, valid UTF-8, then handed to Allegro.
#include "lumenta/config_file.h"

#include <allegro.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lumenta/safe_write.h"

namespace {

// The refusal text in lum_set_config_file spells this limit out as 1 MB, so the two must change
// together.
const std::size_t MAX_CONFIG_BYTES = 1 << 20;

void say(char *why, std::size_t why_size, const char *text)
{
    if (why && why_size > 0)
        std::snprintf(why, why_size, "%s", text);
}

} // namespace

bool lum_is_utf8(const unsigned char *data, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        unsigned c = data[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned min;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return false; // a stray continuation byte, an overlong lead, or beyond U+10FFFF
        }
        // Checked by subtraction before the loop below reads ahead, so a sequence cut off by the
        // end of data is refused and no byte past it is touched.
        if (size - i < length)
            return false;
        // Keeps the payload bits of the lead byte: mask 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        // E2 82 AC starts as 0x2, grows to 0x82 and ends as 0x20AC.
        unsigned code = c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            unsigned b = data[i + k];
            if ((b & 0xC0) != 0x80)
                return false;
            code = code << 6 | (b & 0x3F);
        }
        // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below its
        // minimum of 0x800, and ED A0 80 to the surrogate 0xD800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool lum_set_config_file(const char *path, char *why, std::size_t why_size)
{
    if (!path) {
        say(why, why_size, "no file named");
        return false;
    }
    int fd = lum_open_regular(path);
    if (fd < 0) {
        if (errno == ENOENT) {
            set_config_data("", 0);
            return true;
        }
        say(why, why_size, errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return false;
    }
    // One byte above the limit: a file of exactly 1 MB still passes, while a full buffer proves a
    // larger one without reading the rest.
    std::vector<char> text(MAX_CONFIG_BYTES + 1);
    std::size_t size = 0;
    bool read_error = false;
    while (size < text.size()) {
        ssize_t n = read(fd, text.data() + size, text.size() - size);
        // A read interrupted by a signal is tried again; otherwise it would count as a read error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            read_error = n < 0;
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    close(fd);
    if (read_error) {
        say(why, why_size, "cannot be read");
        return false;
    }
    if (size > MAX_CONFIG_BYTES) {
        say(why, why_size, "larger than 1 MB");
        return false;
    }
    if (!lum_is_utf8(reinterpret_cast<const unsigned char *>(text.data()), size)) {
        say(why, why_size, "not valid UTF-8 text");
        return false;
    }
    // The cast cannot overflow, as size is at most 1 << 20 here. An empty file gets this far too,
    // with size 0.
    set_config_data(text.data(), static_cast<int>(size));
    return true;
}
