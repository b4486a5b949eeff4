// Angle wrapping, distances and ground movement from the tenth-degree tables.
#include <cmath>
#include <gtest/gtest.h>
#include "lumenta/lum_math.h"

namespace {

// Checks the angle, movement and distance functions against hand-worked values and, where rounding
// matters, against the lookup tables themselves. lum_init_math runs once before the suite's first
// test, and the tests then share the tables without changing them. Comparisons are exact where a
// result must be a table entry and allow a tolerance elsewhere.
class MathTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lum_init_math(); }
};

TEST_F(MathTest, AngleAddWrapsOnceEachWay)
{
    struct Case { float a, b, expected; } cases[] = {
        {350, 10, 360}, // exactly a full turn stays 360
        {350, 20, 10},
        {5, -10, 355},
        {0, 0, 0},
        {10, -10, 0},
        {359, 359, 358},
    };
    // The last case shows the single wrap: 359 + 359 = 718, less 360 gives 358.
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(lum_angle_add(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST_F(MathTest, MoveAlongFollowsTheFourQuadrants)
{
    // Heading 0 goes toward -y, 90 toward +x; boundaries belong to the lower quadrant.
    struct Case { float heading, x, y; } cases[] = {
        {0, 0, -1},    {90, 1, 0},      {180, 0, 1},      {270, -1, 0},  {360, 0, -1},
        {45, 0.70711f, -0.70711f},      {135, 0.70711f, 0.70711f},
        {225, -0.70711f, 0.70711f},     {315, -0.70711f, -0.70711f},
        {30, 0.5f, -0.86603f},          {300, -0.86603f, -0.5f},
    };
    for (const Case &c : cases) {
        // 99 lies outside the unit circle, so an output left unwritten fails the comparison.
        float x = 99, y = 99;
        lum_move_along(1.0f, c.heading, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-4) << "heading " << c.heading;
        EXPECT_NEAR(y, c.y, 1e-4) << "heading " << c.heading;
    }
    float x, y;
    lum_move_along(2.5f, 90, &x, &y);
    EXPECT_NEAR(x, 2.5f, 1e-5);
}

TEST_F(MathTest, MoveAlongDropsTheRestOfATenthOfADegree)
{
    float x1, y1, x2, y2;
    lum_move_along(1.0f, 45.0f, &x1, &y1);
    lum_move_along(1.0f, 45.05f, &x2, &y2);
    // Exact equality holds because both headings pick one entry: 45.05 * 10 = 450.5, cut to 450.
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    EXPECT_EQ(x1, lum_sin_table[450]);

    lum_move_along(1.0f, 100.09f, &x2, &y2); // 10.09 into the second quadrant: entry 100
    EXPECT_EQ(y2, lum_sin_table[100]);
    EXPECT_EQ(x2, lum_cos_table[100]);
}

TEST_F(MathTest, MoveAlongOutsideTheTablesStaysInside)
{
    float x, y;
    lum_move_along(1.0f, 450.0f, &x, &y); // one turn too far: the same as 90
    EXPECT_NEAR(x, 1.0f, 1e-4);
    EXPECT_NEAR(y, 0.0f, 1e-4);
    lum_move_along(1.0f, -90.0f, &x, &y);
    EXPECT_NEAR(x, -1.0f, 1e-4);
    // NaN has no direction to expect, so only finite results are required.
    lum_move_along(1.0f, NAN, &x, &y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST_F(MathTest, Distances)
{
    EXPECT_FLOAT_EQ(lum_distance_2d_sq(1, 2, 4, 6), 25.0f);
    // The differences are 2, 3 and 6: 4 + 9 + 36 = 49, whose root is 7.
    EXPECT_FLOAT_EQ(lum_distance_3d_sq(1, 2, 3, 3, 5, 9), 49.0f);
    EXPECT_FLOAT_EQ(lum_distance_3d(1, 2, 3, 3, 5, 9), 7.0f);
    EXPECT_FLOAT_EQ(lum_distance_3d(0, 0, 0, 1, 1, 1), std::sqrt(3.0f));
}

} // namespace
