#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/sin_cos.h"
#include "engine/noise.h"
#include "engine/smootherstep.h"

namespace brimvale {
namespace {

// The corner hash from its stated definition, with the correctly rounded sine.
float cornerHash(float argument) {
    const float v = math::sin(argument) * 43758.547f;
    return v - std::floor(v);
}

TEST(ValueNoise, OriginIsZero) { EXPECT_EQ(valueNoise(0.0f, 0.0f, 0.0f), 0.0f); }

TEST(ValueNoise, LatticePointsGiveTheirCornerHash) {
    const float seeds[] = {0.0f, 3.0f, 250.5f, 10200.0f};
    for (float z : seeds)
        for (int i : {-7, -1, 0, 1, 12, 99})
            for (int j : {-3, 0, 5, 64}) {
                const float fi = static_cast<float>(i);
                const float fj = static_cast<float>(j);
                const float arg = (fi * 12.9898f + fj * 78.233f) + z * 43.2f;
                EXPECT_EQ(valueNoise(fi, fj, z), cornerHash(arg)) << i << ", " << j << ", " << z;
            }
}

TEST(ValueNoise, NegativeCoordinatesUseTheTrueFloor) {
    // On a lattice row the result is the fade between the two corners of the cell.
    struct Case {
        float x;
        float left;
    };
    for (const Case c : {Case{-0.25f, -1.0f}, Case{-3.6f, -4.0f}, Case{-100.1f, -101.0f}}) {
        for (float y : {0.0f, -2.0f}) {
            const float z = 17.0f;
            const float hLeft = valueNoise(c.left, y, z);
            const float hRight = valueNoise(c.left + 1.0f, y, z);
            const float expected = hLeft + (hRight - hLeft) * smootherstep(c.x - c.left);
            EXPECT_NEAR(valueNoise(c.x, y, z), expected, 2e-6f) << c.x;
        }
    }
}

TEST(ValueNoise, FlatAtCellBordersAndSmoothInside) {
    const float z = 42.0f;
    // Zero slope at a border: a step of 0.01 off a lattice line moves the value
    // by about 10 * 0.01^3, far less than a linear or cubic fade would.
    for (int i = -5; i < 30; ++i) {
        const float x = static_cast<float>(i);
        const float y = 3.3f;
        EXPECT_NEAR(valueNoise(x + 0.01f, y, z), valueNoise(x, y, z), 2e-5f) << i;
        EXPECT_NEAR(valueNoise(x - 0.01f, y, z), valueNoise(x, y, z), 2e-5f) << i;
    }
    // Inside a cell, along a diagonal: bounded first and second differences.
    const float step = 1e-3f;
    std::vector<float> values;
    for (int k = 0; k <= 1000; ++k) {
        const float f = static_cast<float>(k) * step;
        values.push_back(valueNoise(-6.0f + f, 2.0f + f, z));
    }
    for (std::size_t k = 1; k + 1 < values.size(); ++k) {
        EXPECT_LE(std::fabs(values[k + 1] - values[k]), 4.0f * step + 1e-6f) << k;
        EXPECT_LE(std::fabs(values[k + 1] - 2.0f * values[k] + values[k - 1]), 30.0f * step * step + 1e-6f) << k;
    }
}

// A border is a former seam where forming the +1 corner's term as X + 12.9898
// (or Y + 78.233) gives a different sine argument from (i + 1) * 12.9898. On
// either side of such a border the noise must approach the corner value.
TEST(ValueNoise, ContinuousAcrossFormerSeams) {
    const float step = 1e-3f;
    int borders = 0;
    int formerJumps = 0;
    for (float seed : {0.0f, 37.0f, 200.0f, 5123.0f}) {
        const float Z = seed * 43.2f;
        for (int i = -20; i <= 100; ++i) {
            const int j = (i * 7) % 13;
            const float fi = static_cast<float>(i);
            const float fj = static_cast<float>(j);
            const float X = fi * 12.9898f;
            const float Y = fj * 78.233f;
            const float X1 = (fi + 1.0f) * 12.9898f;

            // Vertical border x = i + 1, crossed at a height inside row j.
            const float oldArgX = ((X + 12.9898f) + Y) + Z;
            const float newArgX = (X1 + Y) + Z;
            if (oldArgX != newArgX) {
                ++borders;
                if (std::fabs(latticeHash(oldArgX) - latticeHash(newArgX)) > 0.01f) ++formerJumps;
                const float bx = fi + 1.0f;
                const float y = fj + 0.37f;
                const float on = valueNoise(bx, y, seed);
                EXPECT_NEAR(valueNoise(bx - step, y, seed), on, 1e-5f) << "x border " << bx << " seed " << seed;
                EXPECT_NEAR(valueNoise(bx + step, y, seed), on, 1e-5f) << "x border " << bx << " seed " << seed;
            }

            // Horizontal border y = i + 1, crossed at a column inside column j.
            const float Xj = fj * 12.9898f;
            const float Yi = fi * 78.233f;
            const float Yi1 = (fi + 1.0f) * 78.233f;
            const float oldArgY = ((Yi + 78.233f) + Xj) + Z;
            const float newArgY = (Xj + Yi1) + Z;
            if (oldArgY != newArgY) {
                ++borders;
                if (std::fabs(latticeHash(oldArgY) - latticeHash(newArgY)) > 0.01f) ++formerJumps;
                const float by = fi + 1.0f;
                const float x = fj + 0.61f;
                const float on = valueNoise(x, by, seed);
                EXPECT_NEAR(valueNoise(x, by - step, seed), on, 1e-5f) << "y border " << by << " seed " << seed;
                EXPECT_NEAR(valueNoise(x, by + step, seed), on, 1e-5f) << "y border " << by << " seed " << seed;
            }
        }
    }
    // The sweep must actually meet borders that used to jump.
    EXPECT_GE(borders, 40);
    EXPECT_GE(formerJumps, 20);
}

TEST(Noise, StaysWithinUnitRange) {
    for (float z : {0.0f, 100.0f, 777.25f, 10200.0f})
        for (float x = -40.0f; x < 40.0f; x += 0.731f)
            for (float y = -25.0f; y < 25.0f; y += 1.37f) {
                const float v = valueNoise(x, y, z);
                ASSERT_GE(v, 0.0f);
                ASSERT_LE(v, 1.0f);
                const float n = scatterNoise(x, y, x * 0.37f, z);
                ASSERT_GE(n, 0.0f);
                ASSERT_LE(n, 1.0000002f);
            }
}

// The three two-octave fields of scatterNoise.
struct Fields {
    float f0, f100, f200;
};
Fields fieldsAt(float x, float y, float seed) {
    auto field = [&](float z) { return 0.7f * valueNoise(x, y, z) + 0.3f * valueNoise(2.0f * x + 5.3f, 2.0f * y + 1.7f, z); };
    return {field(seed), field(seed + 100.0f), field(seed + 200.0f)};
}

TEST(ScatterNoise, QuarterTurnsWeighTheFieldsAsTabled) {
    struct Case {
        float angle;
        float w0, w100, w200;
    };
    const Case cases[] = {
        {0.0f, 0.25f, 0.25f, 0.5f},
        {1.5707964f, 0.0f, 0.75f, 0.25f},  // ignores the seed field
        {3.1415927f, 0.5f, 0.5f, 0.0f},    // ignores the seed + 200 field
        {4.712389f, 0.75f, 0.0f, 0.25f},   // ignores the seed + 100 field
    };
    for (const Case& c : cases)
        for (float seed : {0.0f, 9999.0f})
            for (float x : {0.3f, 4.8f, -2.2f}) {
                const float y = 1.9f - x;
                const Fields f = fieldsAt(x, y, seed);
                const float expected = c.w0 * f.f0 + c.w100 * f.f100 + c.w200 * f.f200;
                EXPECT_NEAR(scatterNoise(x, y, c.angle, seed), expected, 2e-6f) << c.angle;
            }
}

TEST(ScatterNoise, MatchesTheClosedFormAtEveryAngle) {
    // The weights sum to 1, so the result is a convex blend of the three fields.
    for (float angle = -7.0f; angle < 7.0f; angle += 0.37f) {
        volatile float a = angle;
        const float s = sinf(a);
        const float c = cosf(a);
        for (float x : {0.1f, 3.7f}) {
            const float y = 2.0f * x - 1.0f;
            const Fields f = fieldsAt(x, y, 31.0f);
            const float expected = ((3.0f - c) / 8.0f) * ((1.0f - s) * f.f0 + (1.0f + s) * f.f100) + ((1.0f + c) / 4.0f) * f.f200;
            EXPECT_NEAR(scatterNoise(x, y, angle, 31.0f), expected, 2e-6f) << angle;
        }
    }
}

TEST(ScatterNoise, FullTurnGivesTheSameNoise) {
    const float turn = 6.2831855f;
    for (float angle : {0.0f, 0.4f, 2.0f, -1.3f})
        for (float x : {0.2f, 5.5f})
            EXPECT_NEAR(scatterNoise(x, 1.0f, angle + turn, 77.0f), scatterNoise(x, 1.0f, angle, 77.0f), 1e-5f) << angle;
}

}  // namespace
}  // namespace brimvale
