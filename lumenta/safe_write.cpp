// The safe write: temporary beside the file, flushed, read back, renamed; checked opening.
#include "lumenta/safe_write.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

void set_why(char *why, std::size_t why_size, int error)
{
    if (!why || why_size == 0)
        return;
    std::snprintf(why, why_size, "%s", std::strerror(error ? error : EIO));
}

// The directory part of path ("." when it has none), as the temporary and the flush need it.
std::string directory_of(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    if (!slash)
        return ".";
    if (slash == path)
        return "/";
    return std::string(path, static_cast<std::size_t>(slash - path));
}

unsigned random_word()
{
    unsigned word = 0;
    if (getrandom(&word, sizeof word, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof word))
        return word;
    // No entropy yet (very early boot): the name still differs per process and per try, and
    // O_EXCL refuses anything already there.
    static unsigned counter = 0;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<unsigned>(t.tv_nsec) ^ (static_cast<unsigned>(getpid()) << 16) ^ ++counter * 2654435761u;
}

// Whether name is one of our temporaries: the prefix, the writer's process id and a dash
// (older saves have none), eight hex digits, the suffix. *pid is the writer's, or 0.
bool is_temporary_name(const char *name, long *pid)
{
    const std::size_t prefix = sizeof LUM_TEMP_PREFIX - 1, suffix = sizeof LUM_TEMP_SUFFIX - 1;
    *pid = 0;
    if (std::strncmp(name, LUM_TEMP_PREFIX, prefix) != 0)
        return false;
    const char *p = name + prefix;
    const char *dash = std::strchr(p, '-');
    if (dash) {
        if (dash == p || dash - p > 9)
            return false;
        for (const char *d = p; d < dash; ++d) {
            if (*d < '0' || *d > '9')
                return false;
            *pid = *pid * 10 + (*d - '0');
        }
        p = dash + 1;
    }
    if (std::strlen(p) != 8 + suffix || std::strcmp(p + 8, LUM_TEMP_SUFFIX) != 0)
        return false;
    for (std::size_t i = 0; i < 8; ++i)
        if (!std::strchr("0123456789abcdef", p[i]))
            return false;
    return true;
}

// Whether the process that named a temporary is still running (another one than this).
bool writer_alive(long pid)
{
    if (pid <= 0 || pid == static_cast<long>(getpid()))
        return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool write_all(int fd, const unsigned char *data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file's bytes are compared with what was meant: a filesystem that took the write but
// kept less (or other) bytes is caught here, before the old file is given up.
bool reads_back(int fd, const unsigned char *data, std::size_t size)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    if (static_cast<unsigned long long>(st.st_size) != size) {
        errno = EIO;
        return false;
    }
    unsigned char block[4096];
    std::size_t at = 0;
    while (at < size) {
        std::size_t want = size - at < sizeof block ? size - at : sizeof block;
        ssize_t n = pread(fd, block, want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || std::memcmp(block, data + at, static_cast<std::size_t>(n)) != 0) {
            if (n >= 0)
                errno = EIO;
            return false;
        }
        at += static_cast<std::size_t>(n);
    }
    return true;
}

bool unpacks_to(int memory, const unsigned char *data, std::size_t size)
{
    errno = 0;
    int fd = lseek(memory, 0, SEEK_SET) == 0 ? dup(memory) : -1;
    PACKFILE *f = fd >= 0 ? _pack_fdopen(fd, F_READ_PACKED) : nullptr;
    if (!f)
        return false;
    unsigned char block[4096];
    std::size_t at = 0;
    bool same = true;
    for (;;) {
        long n = pack_fread(block, sizeof block, f);
        if (n <= 0)
            break;
        if (at + static_cast<std::size_t>(n) > size ||
            std::memcmp(block, data + at, static_cast<std::size_t>(n)) != 0) {
            same = false;
            break;
        }
        at += static_cast<std::size_t>(n);
    }
    pack_fclose(f);
    if (!same || at != size) {
        if (!errno)
            errno = EIO;
        return false;
    }
    return true;
}

} // namespace

bool lum_safe_write(const char *path, const void *data, std::size_t size, char *why,
                    std::size_t why_size)
{
    if (!path || !*path || (!data && size > 0)) {
        set_why(why, why_size, EINVAL);
        return false;
    }
    const std::string dir = directory_of(path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char name[48];
        std::snprintf(name, sizeof name, LUM_TEMP_PREFIX "%ld-%08x" LUM_TEMP_SUFFIX,
                      static_cast<long>(getpid()), random_word());
        temp = std::strchr(path, '/') ? dir + (dir == "/" ? "" : "/") + name : std::string(name);
        fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        set_why(why, why_size, errno);
        return false;
    }
    // The lock tells another instance's start-up sweep that this temporary is being written.
    // A second descriptor holds it on until the rename is done, past the checked close.
    flock(fd, LOCK_EX);
    int hold = dup(fd);

    // A file written again keeps its permissions; a new one gets the usual ones (umask).
    struct stat old;
    if (lstat(path, &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 0777);

    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    bool ok = write_all(fd, bytes, size) && fsync(fd) == 0 && reads_back(fd, bytes, size);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), path) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok)
        unlink(temp.c_str());
    if (hold >= 0)
        close(hold);
    if (!ok) {
        set_why(why, why_size, error);
        return false;
    }
    // The new name is made lasting by flushing the directory. The file itself is complete and
    // checked by now, so a directory that cannot be flushed (some filesystems refuse) does not
    // make the save a failure.
    int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    return true;
}

bool lum_safe_write_packed(const char *path, const void *data, std::size_t size, char *why,
                           std::size_t why_size)
{
    // Allegro packs into an anonymous file in memory; its bytes then go through the safe write.
    int memory = memfd_create("lum-packed", MFD_CLOEXEC);
    if (memory < 0) {
        set_why(why, why_size, errno);
        return false;
    }
    int for_allegro = dup(memory);
    PACKFILE *f = for_allegro >= 0 ? _pack_fdopen(for_allegro, F_WRITE_PACKED) : nullptr;
    if (!f) {
        // Allegro closes the descriptor it was given when it fails.
        int error = errno;
        close(memory);
        set_why(why, why_size, error);
        return false;
    }
    bool packed = pack_fwrite(data, static_cast<long>(size), f) == static_cast<long>(size) &&
                  pack_ferror(f) == 0;
    if (pack_fclose(f) != 0)
        packed = false;
    // Allegro drops a failed write of its last buffer at the close, so the packed bytes are
    // unpacked again and compared before they may replace anything.
    if (packed && !unpacks_to(memory, static_cast<const unsigned char *>(data), size))
        packed = false;
    int error = 0;
    if (!packed) {
        // Allegro keeps no reliable reason; one more byte at the end meets what stopped it
        // (a file-size limit, no memory left).
        struct stat end;
        const unsigned char probe = 0;
        error = EIO;
        if (fstat(memory, &end) == 0 && pwrite(memory, &probe, 1, end.st_size) < 0)
            error = errno;
    }
    std::vector<unsigned char> bytes;
    struct stat st;
    if (packed && fstat(memory, &st) == 0) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        packed = pread(memory, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        if (!packed)
            error = errno ? errno : EIO;
    }
    close(memory);
    if (!packed) {
        set_why(why, why_size, error);
        return false;
    }
    return lum_safe_write(path, bytes.data(), bytes.size(), why, why_size);
}

int lum_remove_stale_temporaries(const char *dir)
{
    DIR *d = opendir(dir);
    if (!d)
        return 0;
    int removed = 0;
    while (dirent *e = readdir(d)) {
        struct stat st;
        long pid = 0;
        if (!is_temporary_name(e->d_name, &pid) || writer_alive(pid) ||
            fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        // A save under way holds its temporary locked: that one is left to finish.
        int fd = S_ISREG(st.st_mode)
                     ? openat(dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                     : -1;
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        if (unlinkat(dirfd(d), e->d_name, 0) == 0)
            ++removed;
        if (fd >= 0)
            close(fd);
    }
    closedir(d);
    return removed;
}

bool lum_file_exists(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

int lum_open_regular(const char *path)
{
    if (!path)
        return -1;
    // Non-blocking, so that opening a pipe does not wait for a writer; cleared again for reading.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

PACKFILE *lum_open_regular_packfile(const char *path, bool packed)
{
    int fd = lum_open_regular(path);
    if (fd < 0)
        return nullptr;
    // Allegro closes the descriptor itself when the file is not a packfile.
    return _pack_fdopen(fd, packed ? F_READ_PACKED : F_READ);
}
