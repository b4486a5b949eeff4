// The roots the game's relative names resolve against: the working directory, or the shared
// data plus the player's XDG directories.
#include "lumenta/lum_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lumenta/lum_console.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"

namespace {

bool installed = false;
char shared_dir[LUM_PATH_SIZE] = ".";
char config_dir[LUM_PATH_SIZE] = ".";
char data_dir[LUM_PATH_SIZE] = ".";

// The directories whose files belong to the player; anything else is shared data only.
const char *const user_dirs[] = {"levels", "episodes", "music", "recs", "skip_data", "replays"};

enum NAME_CLASS { SHARED_ONLY, USER_CONFIG, USER_DATA };

bool is_dir(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool ends_with(const char *s, const char *tail)
{
    std::size_t n = std::strlen(s), t = std::strlen(tail);
    return n >= t && std::strcmp(s + n - t, tail) == 0;
}

const char *skip_dot_slash(const char *name)
{
    while (name[0] == '.' && name[1] == '/')
        name += 2;
    return name;
}

NAME_CLASS classify(const char *name)
{
    const char *slash = std::strchr(name, '/');
    if (!slash)
        return ends_with(name, ".ini") ? USER_CONFIG : USER_DATA;
    std::size_t len = static_cast<std::size_t>(slash - name);
    for (const char *dir : user_dirs)
        if (std::strlen(dir) == len && std::strncmp(name, dir, len) == 0)
            return USER_DATA;
    return SHARED_ONLY;
}

// root + "/" + name into out; an empty text when it does not fit (a cut path names another file).
const char *join(const char *root, const char *name, char *out, std::size_t size)
{
    int n = std::snprintf(out, size, "%s/%s", root, name);
    if (n < 0 || static_cast<std::size_t>(n) >= size)
        out[0] = '\0';
    return out;
}

// Makes every directory leading to path (not path itself); false when one cannot be made
// (errno tells why).
bool make_parents(const char *path)
{
    char dir[LUM_PATH_SIZE];
    if (!lum_copy(dir, path, sizeof dir))
        return false;
    for (char *p = dir + 1; *p; p++) {
        if (*p != '/')
            continue;
        *p = '\0';
        if (mkdir(dir, 0700) != 0 && errno != EEXIST)
            return false;
        *p = '/';
    }
    return true;
}

// The name a read or write path is made of, its leading "./" dropped; nullptr when the name is
// the path as it stands (names are not mapped, or it is absolute), which is then in out.
const char *mapped_name(const char *name, char *out, std::size_t size)
{
    if (!name)
        name = "";
    if (installed && name[0] != '/')
        return skip_dot_slash(name);
    if (!lum_copy(out, name, size))
        out[0] = '\0';
    return nullptr;
}

// An XDG base directory: the variable when it holds an absolute path, else HOME + fallback.
void base_dir(const char *variable, const char *fallback, const char *app, char *out, std::size_t size)
{
    const char *value = std::getenv(variable);
    char base[LUM_PATH_SIZE];
    if (value && value[0] == '/') {
        lum_copy(base, value, sizeof base);
    } else {
        const char *home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd *pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "";
        }
        join(home, fallback, base, sizeof base);
    }
    join(base, app, out, size);
}

// Makes dir and the directories leading to it; a file made and removed there proves it takes
// files (a permission check alone misses a read-only file system, and root passes it anyway).
bool dir_takes_files(const char *dir, char *why, std::size_t why_size)
{
    char probe[LUM_PATH_SIZE];
    if (!join(dir, LUM_TEMP_PREFIX "probe-XXXXXX", probe, sizeof probe)[0]) {
        lum_copy(why, "name too long", why_size);
        return false;
    }
    int fd = make_parents(probe) ? mkstemp(probe) : -1;
    if (fd < 0) {
        lum_copy(why, std::strerror(errno), why_size);
        return false;
    }
    close(fd);
    unlink(probe);
    return true;
}

bool copy_file(const char *from, const char *to)
{
    // The shipped defaults are small; read whole, they go through the one safe write.
    int fd = lum_open_regular(from);
    FILE *in = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!in) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    std::string bytes;
    char buffer[4096];
    std::size_t n;
    while (bytes.size() < (1u << 20) && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, n);
    bool ok = !std::ferror(in);
    std::fclose(in);
    return ok && lum_safe_write(to, bytes.data(), bytes.size());
}

} // namespace

bool lum_paths_init(const LUM_PATH_SETUP *setup)
{
    lum_paths_reset();
    bool found = true;
    if (setup->data_override && setup->data_override[0]) {
        lum_copy(shared_dir, setup->data_override, sizeof shared_dir);
        found = is_dir(join(shared_dir, setup->probe, config_dir, sizeof config_dir));
    } else if (setup->portable) {
        return is_dir(setup->probe); // the game's own directory: everything stays where it is
    } else {
        found = false;
        for (const char *const *c = setup->candidates; c && *c; c++) {
            if (c == setup->candidates)
                lum_copy(shared_dir, *c, sizeof shared_dir);
            if (is_dir(join(*c, setup->probe, config_dir, sizeof config_dir))) {
                lum_copy(shared_dir, *c, sizeof shared_dir);
                found = true;
                break;
            }
        }
    }
    installed = true;
    base_dir("XDG_CONFIG_HOME", ".config", setup->app, config_dir, sizeof config_dir);
    base_dir("XDG_DATA_HOME", ".local/share", setup->app, data_dir, sizeof data_dir);
    return found;
}

void lum_paths_reset()
{
    installed = false;
    lum_copy(shared_dir, ".", sizeof shared_dir);
    lum_copy(config_dir, ".", sizeof config_dir);
    lum_copy(data_dir, ".", sizeof data_dir);
}

bool lum_paths_installed()
{
    return installed;
}

const char *lum_shared_dir()
{
    return shared_dir;
}

const char *lum_user_config_dir()
{
    return config_dir;
}

const char *lum_user_data_dir()
{
    return data_dir;
}

const char *lum_read_path(const char *name, char *out, std::size_t size)
{
    name = mapped_name(name, out, size);
    if (!name)
        return out;
    NAME_CLASS kind = classify(name);
    if (kind != SHARED_ONLY) {
        join(kind == USER_CONFIG ? config_dir : data_dir, name, out, size);
        if (out[0] && is_file(out))
            return out;
    }
    return join(shared_dir, name, out, size);
}

const char *lum_write_path(const char *name, char *out, std::size_t size)
{
    name = mapped_name(name, out, size);
    if (!name)
        return out;
    join(classify(name) == USER_CONFIG ? config_dir : data_dir, name, out, size);
    if (out[0])
        make_parents(out);
    return out;
}

const char *lum_config_path(const char *name, char *out, std::size_t size)
{
    if (!name)
        name = ""; // as the other path calls take it
    lum_write_path(name, out, size);
    if (!installed || !out[0] || is_file(out))
        return out;
    char shipped[LUM_PATH_SIZE];
    join(shared_dir, skip_dot_slash(name), shipped, sizeof shipped);
    if (is_file(shipped) && !copy_file(shipped, out))
        lum_copy(out, shipped, size);
    return out;
}

int lum_list_dirs(const char *dir, char out[][LUM_PATH_SIZE], int max)
{
    if (max <= 0)
        return 0;
    if (!installed || dir[0] == '/') {
        lum_copy(out[0], dir, LUM_PATH_SIZE);
        return 1;
    }
    dir = skip_dot_slash(dir);
    int n = 0;
    char probe[LUM_PATH_SIZE];
    if (classify(join(dir, "x", probe, sizeof probe)) != SHARED_ONLY)
        join(data_dir, dir, out[n++], LUM_PATH_SIZE);
    if (n < max)
        join(shared_dir, dir, out[n++], LUM_PATH_SIZE);
    return n;
}

bool lum_user_dirs_writable(char *dir, std::size_t dir_size, char *why, std::size_t why_size)
{
    const char *dirs[] = {installed ? config_dir : ".", installed ? data_dir : nullptr};
    for (const char *d : dirs) {
        if (d && !dir_takes_files(d, why, why_size)) {
            lum_copy(dir, d, dir_size);
            return false;
        }
    }
    return true;
}
