// Small platform layer: keyboard clearing, date and time texts, bounded string copies.
#include "lumenta/lum_platform.h"

#include <allegro.h>
#include <cstring>
#include <ctime>

void lum_clear_keyboard()
{
    clear_keybuf();
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
}

// Formats the current local time with strftime; an empty text if it does not fit.
static void format_now(char *out, std::size_t size, const char *pattern)
{
    if (!out || size == 0)
        return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local) || std::strftime(out, size, pattern, &local) == 0)
        out[0] = '\0';
}

void lum_date_text(char *out, std::size_t size)
{
    format_now(out, size, "%m/%d/%y");
}

void lum_time_text(char *out, std::size_t size)
{
    format_now(out, size, "%H:%M:%S");
}

bool lum_copy(char *dst, const char *src, std::size_t size)
{
    if (!dst || size == 0)
        return false;
    if (!src)
        src = "";
    std::size_t n = std::strlen(src);
    bool fits = n < size;
    if (!fits)
        n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    return fits;
}

const char *lum_file_name_part(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

bool lum_latch_fires(lum_latch *latch, bool down)
{
    if (!down) {
        latch->held = false;
        return false;
    }
    if (latch->held)
        return false;
    latch->held = true;
    return true;
}
