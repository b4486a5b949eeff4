// Leaving the program from outside: the signal flag, the close button and the leave request.
#include "lumenta/lum_quit.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace {

// Records requests to end the game as flags that it polls. Quit signals are blocked with
// lum_hold_quit_signals during start-up and let through by lum_install_quit_signals; the handler
// only stores the number, and lum_quit_point acts on it later. A close button press is kept apart
// and does not make lum_leaving true.
volatile std::sig_atomic_t quit_signal = 0;
std::atomic<bool> close_pressed{false};
std::atomic<bool> leave_requested{false};
void (*quit_point_hook)() = nullptr;

static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from signal handlers");

void on_quit_signal(int number)
{
    quit_signal = number;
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
    sigset_t set = quit_set();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void lum_install_quit_signals()
{
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
    // A signal held back while the library started arrives now, at this handler.
    sigset_t set = quit_set();
    // Unblocking must follow sigaction, or a pending signal would meet the default action and end
    // the process.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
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
