// Full disks for the tests: a tiny tmpfs filled to the brim (when the test may mount one), and
// a file-size limit (always), under which a write past the limit fails as on a full disk.
#pragma once
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// Mounts a 64 KB tmpfs on dir and fills it until no byte is left. False when mounting is not
// allowed here (not root, no mount rights): callers skip that case.
inline bool mount_full_tmpfs(const std::string &dir)
{
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
        return false;
    int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    if (fd >= 0)
        close(fd);
    return true;
}

// Makes room again by removing the filler.
inline void make_room(const std::string &dir)
{
    unlink((dir + "/filler").c_str());
}

inline void unmount_tmpfs(const std::string &dir)
{
    umount2(dir.c_str(), MNT_DETACH);
}

// While it lives, no file of this process may grow past limit bytes: writes beyond fail with
// EFBIG instead of raising SIGXFSZ.
struct FILE_SIZE_LIMIT {
    rlimit old{};
    void (*old_handler)(int) = nullptr;
    explicit FILE_SIZE_LIMIT(rlim_t limit)
    {
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        tiny.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FILE_SIZE_LIMIT()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
    }
    FILE_SIZE_LIMIT(const FILE_SIZE_LIMIT &) = delete;
    FILE_SIZE_LIMIT &operator=(const FILE_SIZE_LIMIT &) = delete;
};
