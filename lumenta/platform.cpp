// Small platform layer: keyboard clearing, date and time texts, bounded string copies.
#include "lumenta/lum_platform.h"
#include "lumenta/lum_keys.h"

#include <allegro.h>
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// Clears key state, writes date and time texts, and finds files whose names may differ in letter
// case from what was asked for. Texts go into buffers the caller provides, and lum_copy cuts them
// to fit. lum_for_each_file splits its pattern with lum_file_name_part and sorts with
// lum_name_before, while lum_find_path hands its result over through lum_copy.
void lum_clear_keyboard()
{
    clear_keybuf();
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    lum_clear_key_filter(); // a key held now stays up until it is pressed anew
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
    // Takes 9 bytes, eight characters and the ending zero; a smaller buffer gets an empty text.
    format_now(out, size, "%m/%d/%y");
}

void lum_time_text(char *out, std::size_t size)
{
    format_now(out, size, "%H:%M:%S");
}

// A text too long is cut, still terminated, and reported as false: "levels" into 4 bytes gives
// "lev". A null source counts as empty. The two buffers must not overlap.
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

// Points into path itself, so it lives only as long as path does. A path ending in a separator
// gives an empty text.
const char *lum_file_name_part(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

// Fires once per press: down, down, up, down gives true, false, false, true.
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

// Case decides only between names otherwise equal, so "abc" comes before "ABD" and "ABC" before
// "abc". Distinct names therefore have a fixed order.
bool lum_name_before(const char *a, const char *b)
{
    int c = strcasecmp(a, b);
    return c != 0 ? c < 0 : std::strcmp(a, b) < 0;
}

// The callback runs after the directory has been read and closed, so it may add or remove files
// without disturbing the listing. Its path is valid only until this function returns.
int lum_for_each_file(const char *pattern, void (*found)(const char *path, void *data), void *data)
{
    const char *wildcard = lum_file_name_part(pattern);
    std::string dir(pattern, static_cast<std::size_t>(wildcard - pattern));
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return 0;
    std::vector<std::string> paths;
    while (dirent *e = readdir(d)) {
        // Names starting with a dot are listed too: saving an empty name writes ".LVL".
        if (fnmatch(wildcard, e->d_name, FNM_CASEFOLD) != 0)
            continue;
        std::string path = dir + e->d_name;
        // stat follows links, so a link to a regular file is listed as well.
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            paths.push_back(path);
    }
    closedir(d);
    std::sort(paths.begin(), paths.end(), [](const std::string &a, const std::string &b) {
        return lum_name_before(a.c_str(), b.c_str());
    });
    for (const std::string &path : paths)
        found(path.c_str(), data);
    return static_cast<int>(paths.size());
}

bool lum_find_path(const char *path, char *out, std::size_t size)
{
    if (!path || !out || size == 0)
        return false;
    std::string wanted(path);
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    struct stat st;
    if (stat(wanted.c_str(), &st) == 0)
        return lum_copy(out, wanted.c_str(), size);

    // Part by part: each directory is searched for the next part, exact name first.
    std::string found = wanted[0] == '/' ? "/" : "";
    std::size_t pos = wanted[0] == '/' ? 1 : 0;
    while (pos <= wanted.size()) {
        std::size_t slash = wanted.find('/', pos);
        std::string part = wanted.substr(pos, slash == std::string::npos ? std::string::npos
                                                                         : slash - pos);
        // After the last part pos goes past the end, which stops the loop and keeps a slash from
        // being appended below.
        pos = slash == std::string::npos ? wanted.size() + 1 : slash + 1;
        if (part.empty())
            continue;
        std::string exact = found + part;
        if (stat(exact.c_str(), &st) != 0) {
            DIR *d = opendir(found.empty() ? "." : found.c_str());
            if (!d)
                return false;
            std::string match;
            while (dirent *e = readdir(d)) {
                // Among several names that differ only in case the lowest by strcmp is taken, so
                // the result does not depend on the order readdir gives.
                if (strcasecmp(e->d_name, part.c_str()) == 0 &&
                    (match.empty() || std::strcmp(e->d_name, match.c_str()) < 0))
                    match = e->d_name;
            }
            closedir(d);
            if (match.empty())
                return false;
            exact = found + match;
        }
        found = exact;
        if (pos <= wanted.size())
            found += '/';
    }
    return stat(found.c_str(), &st) == 0 && lum_copy(out, found.c_str(), size);
}
