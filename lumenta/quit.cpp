// Leaving the program from outside: the signal flag, the close button and the leave request.
#include "lumenta/lum_quit.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>
#include <sys/wait.h>

namespace {

volatile std::sig_atomic_t quit_signal = 0;
std::atomic<bool> close_pressed{false};
std::atomic<bool> leave_requested{false};
void (*quit_point_hook)() = nullptr;
// Started with SIGHUP ignored (nohup, a session that outlives its terminal): it stays ignored.
bool hangup_ignored = false;
bool hangup_checked = false;

static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from signal handlers");

void on_quit_signal(int number)
{
    quit_signal = number;
}

void check_hangup()
{
    if (hangup_checked)
        return;
    struct sigaction old {};
    hangup_ignored = sigaction(SIGHUP, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
    hangup_checked = true;
}

// Puts the flag-setting handler on the three signals (SIGHUP ignored again when it came so).
void set_quit_handlers()
{
    check_hangup();
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        if (number == SIGHUP && hangup_ignored) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(number, &ignore, nullptr);
        } else {
            sigaction(number, &action, nullptr);
        }
    }
}

} // namespace

static sigset_t quit_set()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

void lum_hold_quit_signals()
{
    check_hangup(); // before the library puts handlers of its own in place
    sigset_t set = quit_set();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void lum_install_quit_signals()
{
    set_quit_handlers();
    // A signal held back while the library started arrives now, at this handler.
    sigset_t set = quit_set();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool lum_wait_or_quit(pid_t child, int *status)
{
    // Polled a few times a second: a signal may go to any thread, and the box is no loop of
    // ours that could look at the flag.
    set_quit_handlers();
    sigset_t set = quit_set();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    for (;;) {
        pid_t r = waitpid(child, status, WNOHANG);
        if (r == child || (r < 0 && errno != EINTR))
            return false;
        if (quit_signal) {
            kill(child, SIGTERM);
            while (waitpid(child, status, 0) < 0 && errno == EINTR) {
            }
            return true;
        }
        struct timespec pause {0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

int lum_quit_signal()
{
    return quit_signal;
}

void lum_press_close_button()
{
    close_pressed = true;
}

bool lum_take_close_button()
{
    // Reads and clears in one step, so a press is reported once.
    return close_pressed.exchange(false);
}

void lum_leave_game()
{
    leave_requested = true;
}

void lum_stop_leaving()
{
    // A received signal stays, so lum_leaving can remain true.
    leave_requested = false;
}

bool lum_leaving()
{
    return quit_signal != 0 || leave_requested;
}

void lum_set_quit_point(void (*leave)())
{
    quit_point_hook = leave;
}

void lum_quit_point()
{
    if (quit_signal && quit_point_hook)
        quit_point_hook();
}

void lum_reset_quit()
{
    quit_signal = 0;
    close_pressed = false;
    leave_requested = false;
}
