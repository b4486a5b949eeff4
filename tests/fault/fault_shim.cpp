// A preloaded library that makes the Nth write, close, fsync or rename of a save fail.
// FAULT_CALL names the call, FAULT_AT the number (from 1); only calls made after the program
// arms the shim (fault_shim_arm) on files under FAULT_DIR, or on the in-memory packing file,
// are counted. At exit it prints how many of each it saw and whether it struck.
// FAULT_OPEN names a file (its path ends so) whose every opening fails with FAULT_OPEN_ERRNO
// (EIO, EACCES, EMFILE), armed or not: a file the game finds there but cannot read.
// FAULT_FSYNC_WAIT names a file: every flush of a save's temporary waits until it exists (a
// minute at most), armed or not: a save held half-way while something else happens.
#include <dlfcn.h>
#include <cstdarg>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *const calls[4] = {"write", "close", "fsync", "rename"};
int counts[4];
bool armed = false;
bool struck = false;

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool watched_fd(int fd)
{
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const char *dir = std::getenv("FAULT_DIR");
    return std::strncmp(target, "/memfd:", 7) == 0 ||
           (dir && *dir && std::strncmp(target, dir, std::strlen(dir)) == 0);
}

// Counts the call; true when this is the one to fail.
bool strike(int which)
{
    if (!armed)
        return false;
    ++counts[which];
    const char *call = std::getenv("FAULT_CALL");
    const char *at = std::getenv("FAULT_AT");
    if (!call || !at || std::strcmp(call, calls[which]) != 0 || std::atoi(at) != counts[which])
        return false;
    struck = true;
    return true;
}

struct Report {
    ~Report()
    {
        std::fprintf(stderr, "fault-shim: write=%d close=%d fsync=%d rename=%d struck=%d\n",
                     counts[0], counts[1], counts[2], counts[3], struck ? 1 : 0);
    }
} report;

bool is_save_temporary(int fd)
{
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strstr(target, "/.lum-") != nullptr;
}

void hold_save(int fd)
{
    const char *until = std::getenv("FAULT_FSYNC_WAIT");
    if (!until || !*until || !is_save_temporary(fd))
        return;
    for (int i = 0; i < 600 && access(until, F_OK) != 0; ++i)
        usleep(100000);
}

// The errno an opening of path is to fail with, or 0.
int open_fault(const char *path)
{
    const char *name = std::getenv("FAULT_OPEN");
    const char *code = std::getenv("FAULT_OPEN_ERRNO");
    if (!path || !name || !*name || !code)
        return 0;
    std::size_t n = std::strlen(path), m = std::strlen(name);
    if (n < m || std::strcmp(path + n - m, name) != 0 || (n > m && path[n - m - 1] != '/'))
        return 0;
    if (std::strcmp(code, "EACCES") == 0)
        return EACCES;
    if (std::strcmp(code, "EMFILE") == 0)
        return EMFILE;
    return EIO;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    static auto next = real<int (*)(const char *, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    va_end(args);
    if (int error = open_fault(path)) {
        errno = error;
        return -1;
    }
    return next(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    static auto next = real<int (*)(const char *, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    va_end(args);
    if (int error = open_fault(path)) {
        errno = error;
        return -1;
    }
    return next(path, flags, mode);
}

void fault_shim_arm(int on)
{
    armed = on != 0;
}

ssize_t write(int fd, const void *buf, size_t n)
{
    static auto next = real<ssize_t (*)(int, const void *, size_t)>("write");
    if (armed && watched_fd(fd) && strike(0)) {
        errno = ENOSPC;
        return -1;
    }
    return next(fd, buf, n);
}

int close(int fd)
{
    static auto next = real<int (*)(int)>("close");
    bool fail = armed && watched_fd(fd) && strike(1);
    int result = next(fd);
    if (fail) {
        errno = EIO;
        return -1;
    }
    return result;
}

int fsync(int fd)
{
    static auto next = real<int (*)(int)>("fsync");
    hold_save(fd);
    if (armed && watched_fd(fd) && strike(2)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

int rename(const char *from, const char *to)
{
    static auto next = real<int (*)(const char *, const char *)>("rename");
    if (strike(3)) {
        errno = EIO;
        return -1;
    }
    return next(from, to);
}

} // extern "C"
