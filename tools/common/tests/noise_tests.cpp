// The noise the pictures are drawn with: range, tiling and determinism.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/common/noise.h"

namespace {

TEST(Noise, StaysWithinZeroToOne) {
    for (int i = 0; i < 2000; i++) {
        float x = -37.3f + i * 0.173f, y = 11.9f - i * 0.061f, z = i * 0.029f;
        float f1, f2;
        uint32_t id;
        cells2(x, y, 8, 3, f1, f2, id);
        for (float v : {hashf(uint32_t(i) * 2654435761U), vnoise2(x, y, 16, 5), fbm2(x, y, 4, 5, 7),
                        vnoise3(x, y, z, 9), fbm3(x, y, z, 6, 11, 0.55f), noise2(x, y, 13), noise2(x, y, 13, 24)}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        EXPECT_LE(f1, f2);
    }
    EXPECT_EQ(hashf(0), float(hash32(0) & 0xffffff) / float(0xffffff));
}

// The tiles and skyboxes are built from these; a seam at the period would show in the game.
TEST(Noise, TilesAtItsPeriodIncludingNegativeCoordinates) {
    const int period = 8;
    for (float x : {-7.75f, -0.25f, 0.0f, 0.4f, 3.5f, 7.9f})
        for (float y : {-3.1f, 0.0f, 2.25f, 6.6f}) {
            EXPECT_NEAR(vnoise2(x, y, period, 1), vnoise2(x + period, y - period, period, 1), 1e-5f);
            // Each octave doubles the period along with the frequency.
            EXPECT_NEAR(fbm2(x, y, period, 4, 2), fbm2(x + period, y + period, period, 4, 2), 1e-5f);
            float a1, a2, b1, b2;
            uint32_t ia, ib;
            cells2(x, y, period, 3, a1, a2, ia);
            cells2(x + period, y - 2 * period, period, 3, b1, b2, ib);
            EXPECT_NEAR(a1, b1, 1e-4f);
            EXPECT_NEAR(a2, b2, 1e-4f);
            EXPECT_EQ(ia, ib);
            // The model textures wrap along x only.
            EXPECT_NEAR(noise2(x, y, 4, 24), noise2(x + 24, y, 4, 24), 1e-5f);
        }
}

TEST(Noise, IsContinuousAcrossLatticeLinesAndDependsOnTheSeed) {
    for (float x : {1.0f, 2.0f, -3.0f}) {
        EXPECT_NEAR(vnoise2(x - 1e-4f, 0.3f, 16, 1), vnoise2(x + 1e-4f, 0.3f, 16, 1), 1e-3f);
        EXPECT_NEAR(vnoise3(x - 1e-4f, 0.3f, 0.6f, 1), vnoise3(x + 1e-4f, 0.3f, 0.6f, 1), 1e-3f);
        EXPECT_NEAR(noise2(x - 1e-4f, 0.3f, 1), noise2(x + 1e-4f, 0.3f, 1), 1e-3f);
    }
    int differ = 0;
    for (int i = 0; i < 16; i++) {
        float x = i * 0.77f + 0.1f, y = i * 0.31f + 0.2f;
        differ += vnoise2(x, y, 16, 1) != vnoise2(x, y, 16, 2);
        differ += vnoise3(x, y, 0.5f, 1) != vnoise3(x, y, 0.5f, 2);
        differ += noise2(x, y, 1) != noise2(x, y, 2);
    }
    EXPECT_GT(differ, 40);
}

} // namespace
