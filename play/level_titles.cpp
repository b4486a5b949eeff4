// Level titles read from levels/titles.txt in each data place: the player's lines first.
#include "play/level_titles.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"

namespace {

// Maps level file names to display titles through a list of rows built from up to two title files.
// The first lookup fills the list through reload_level_titles; later ones search it without
// touching the disk. Because read_table skips names already in the list, the directory read first
// wins.
#define TITLE_FILE "titles.txt"
#define TITLE_LINE 256
#define TITLE_LINES_MAX 4096

struct TITLE_ROW {
    std::string file;
    std::string title;
};

std::vector<TITLE_ROW> rows;
bool loaded = false;

std::string trimmed(const char *from, const char *to)
{
    while (from < to && std::isspace(static_cast<unsigned char>(*from)))
        ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(to[-1])))
        --to;
    return std::string(from, to);
}

void read_table(const char *path)
{
    int fd = lum_open_regular(path);
    if (fd < 0)
        return;
    FILE *f = fdopen(fd, "r");
    if (!f)
        return;
    char line[TITLE_LINE];
    int read_lines = 0;
    while (read_lines++ < TITLE_LINES_MAX && std::fgets(line, sizeof line, f)) {
        const char *end = line + std::strlen(line);
        // The first equals sign splits the line, so a title may itself contain one.
        const char *eq = std::strchr(line, '=');
        if (line[0] == '#' || !eq)
            continue;
        TITLE_ROW r{trimmed(line, eq), trimmed(eq + 1, end)};
        if (r.file.empty() || r.title.empty())
            continue;
        // Cuts the title to 47 bytes, which leaves room for a terminator in a LEVEL_TITLE_SIZE
        // buffer.
        if (r.title.size() >= LEVEL_TITLE_SIZE)
            r.title.resize(LEVEL_TITLE_SIZE - 1);
        bool known = false;
        for (const TITLE_ROW &k : rows)
            known = known || strcasecmp(k.file.c_str(), r.file.c_str()) == 0;
        if (!known)
            rows.push_back(r);
    }
    std::fclose(f);
}

const TITLE_ROW *find_row(const char *level_path)
{
    if (!loaded)
        reload_level_titles();
    const char *name = lum_file_name_part(level_path ? level_path : "");
    // The returned row points into the vector, so it and the title text taken from it last only
    // until the next reload.
    for (const TITLE_ROW &r : rows)
        if (strcasecmp(r.file.c_str(), name) == 0)
            return &r;
    return nullptr;
}

} // namespace

void reload_level_titles()
{
    rows.clear();
    // Set even when no file turns up, so a missing table is not looked for again at each lookup.
    loaded = true;
    char roots[2][LUM_PATH_SIZE];
    int n = lum_list_dirs("levels", roots, 2);
    for (int i = 0; i < n; ++i)
        read_table((std::string(roots[i]) + "/" TITLE_FILE).c_str());
}

const char *level_title(const char *level_path)
{
    const TITLE_ROW *r = find_row(level_path);
    return r ? r->title.c_str() : lum_file_name_part(level_path ? level_path : "");
}

bool level_has_title(const char *level_path)
{
    return find_row(level_path) != nullptr;
}
