// Bounded copies into fixed buffers.
#include <gtest/gtest.h>
#include "lumenta/lum_platform.h"

namespace {

TEST(Copy, AlwaysTerminatesAndSaysWhetherItFit)
{
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_TRUE(lum_copy(buffer, "abc", sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(lum_copy(buffer, "abcd", sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(lum_copy(buffer, nullptr, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    buffer[0] = '#';
    EXPECT_FALSE(lum_copy(buffer, "x", 0)); // nothing may be written into a zero-sized buffer
    EXPECT_EQ(buffer[0], '#');
}

} // namespace
