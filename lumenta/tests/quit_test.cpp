// Signals and the close button become flags; the process carries on to its normal shutdown.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "lumenta/lum_quit.h"

namespace {

TEST(Quit, EachQuitSignalOnlySetsTheFlag)
{
    // In a child, so the test process keeps its own signal handling.
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            lum_reset_quit();
            lum_install_quit_signals();
            if (lum_leaving())
                _exit(10);
            raise(number);
            raise(number); // twice: still no default action
            _exit(lum_quit_signal() == number && lum_leaving() ? 0 : 11);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << number << " ended the process";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << number;
    }
}

TEST(Quit, AQuitPointLeavesOnlyWithASignalPending)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        lum_reset_quit();
        lum_install_quit_signals();
        lum_set_quit_point([] { _exit(0); });
        lum_quit_point(); // nothing pending: carries on
        raise(SIGTERM);
        lum_quit_point();
        _exit(12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Quit, CloseButtonIsTakenOnceAndLeavingCanBeStopped)
{
    lum_reset_quit();
    EXPECT_FALSE(lum_take_close_button());
    lum_press_close_button();
    lum_press_close_button();
    EXPECT_TRUE(lum_take_close_button());
    EXPECT_FALSE(lum_take_close_button());
    EXPECT_FALSE(lum_leaving());
    lum_leave_game();
    EXPECT_TRUE(lum_leaving());
    EXPECT_EQ(lum_quit_signal(), 0);
    lum_stop_leaving();
    EXPECT_FALSE(lum_leaving());
}

} // namespace
