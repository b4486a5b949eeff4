// A preloaded library that plays a joystick to the game through the Linux joystick API: opening
// /dev/input/js0 opens the FIFO named by FAKE_PAD_FIFO instead, its ioctls answer as a pad with
// FAKE_PAD_AXES axes and FAKE_PAD_BUTTONS buttons (8 and 10 unless given), and the game reads the
// js_event records a test writes into the FIFO. Every other file is left alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int pad_fd = -1;

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int number(const char *variable, int fallback)
{
    const char *v = std::getenv(variable);
    return v && *v ? std::atoi(v) : fallback;
}

bool is_pad(const char *path)
{
    return path && std::strcmp(path, "/dev/input/js0") == 0 && std::getenv("FAKE_PAD_FIFO");
}

int open_pad(int flags)
{
    // Opened for reading and writing, so the FIFO never reports an end while the test is away.
    int fd = real<int (*)(const char *, int, ...)>("open")(std::getenv("FAKE_PAD_FIFO"),
                                                          O_RDWR | (flags & O_NONBLOCK));
    if (fd >= 0)
        pad_fd = fd;
    std::fprintf(stderr, "fake-pad: /dev/input/js0 opened as %d\n", fd);
    return fd;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    if (is_pad(path))
        return open_pad(flags);
    va_list ap;
    va_start(ap, flags);
    mode_t mode = va_arg(ap, mode_t);
    va_end(ap);
    return real<int (*)(const char *, int, ...)>("open")(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    if (is_pad(path))
        return open_pad(flags);
    va_list ap;
    va_start(ap, flags);
    mode_t mode = va_arg(ap, mode_t);
    va_end(ap);
    return real<int (*)(const char *, int, ...)>("open64")(path, flags, mode);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (fd >= 0 && fd == pad_fd) {
        if (request == JSIOCGVERSION) {
            *static_cast<unsigned int *>(arg) = JS_VERSION;
            return 0;
        }
        if (request == JSIOCGAXES) {
            *static_cast<unsigned char *>(arg) = static_cast<unsigned char>(number("FAKE_PAD_AXES", 8));
            return 0;
        }
        if (request == JSIOCGBUTTONS) {
            *static_cast<unsigned char *>(arg) = static_cast<unsigned char>(number("FAKE_PAD_BUTTONS", 10));
            return 0;
        }
        if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
            std::snprintf(static_cast<char *>(arg), _IOC_SIZE(request), "Fake Pad");
            return 0;
        }
    }
    return real<int (*)(int, unsigned long, void *)>("ioctl")(fd, request, arg);
}

int close(int fd)
{
    if (fd >= 0 && fd == pad_fd)
        pad_fd = -1;
    return real<int (*)(int)>("close")(fd);
}

} // extern "C"
