// The notice: its text, how long it shows, and cutting a message into lines.
#include "lumenta/lum_notice.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "lumenta/lum_console.h"

namespace {

const double NOTICE_SECONDS = 8.0;

char notice_text[LUM_NOTICE_SIZE];
// When the notice was first on screen: its seconds count from the second frame that shows it
// (the first one may take long to reach the screen, a level's first frame loading its sky), so
// a notice given while the game loads is still seen. NOTICE_WAITING before the first frame,
// NOTICE_DRAWN_ONCE after it, NOTICE_NONE without a notice.
const double NOTICE_NONE = -1.0, NOTICE_WAITING = -2.0, NOTICE_DRAWN_ONCE = -3.0;
double notice_since = NOTICE_NONE;

double now_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

} // namespace

void lum_notice(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(notice_text, sizeof notice_text, format, args);
    va_end(args);
    notice_since = NOTICE_WAITING;
    lum_print("%s", notice_text);
    // Also on the terminal: a player who started the game from one looks there too.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, notice_text);
}

const char *lum_notice_showing()
{
    if (notice_since == NOTICE_DRAWN_ONCE)
        notice_since = now_seconds();
    else if (notice_since == NOTICE_WAITING)
        notice_since = NOTICE_DRAWN_ONCE;
    if (notice_since == NOTICE_DRAWN_ONCE)
        return notice_text;
    if (notice_since < 0.0 || now_seconds() - notice_since > NOTICE_SECONDS)
        return nullptr;
    return notice_text;
}

void lum_clear_notice()
{
    notice_since = NOTICE_NONE;
    notice_text[0] = '\0';
}

int lum_wrap_text(const char *text, int columns, int *starts, int *lengths, int max_lines)
{
    if (!text || columns <= 0 || max_lines <= 0)
        return 0;
    int count = 0;
    int at = 0;
    const int size = static_cast<int>(std::strlen(text));
    while (at < size && count < max_lines) {
        // A line break in the text ends a line; spaces at the start of a line are dropped.
        while (at < size && text[at] == ' ')
            ++at;
        if (at >= size)
            break;
        int end = at;
        while (end < size && end - at < columns && text[end] != '\n')
            ++end;
        int next = end;
        if (end < size && text[end] != '\n') {
            // Too long: back to the last space inside the line, if there is one.
            int space = end;
            while (space > at && text[space] != ' ')
                --space;
            if (space > at)
                end = next = space;
        } else if (end < size) {
            next = end + 1;
        }
        while (end > at && text[end - 1] == ' ')
            --end; // a line's trailing spaces are not drawn
        starts[count] = at;
        lengths[count] = end - at;
        ++count;
        at = next;
    }
    return count;
}
