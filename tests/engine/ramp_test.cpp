/*
 * Checks how a position in the frame becomes a ramp parameter t in [0, 1], and how a midpoint then
 * bends t. A table of ramps on a 200 x 100 frame is turned into render settings row by row, and
 * each t is compared with a hand-worked value; degenerate ramps and unrecognised shapes expect 0.
 * Further tests demand exact results where the arithmetic allows them and feed in positions far
 * outside the frame. The midpoint tests call applyMidpoint directly and need no settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ramp.h"
#include "test_support.h"

namespace brimvale {
namespace {

struct RampCase {
    const char* what;
    std::int32_t shape;  // the popup value as the host delivers it
    // Points are fractions of the frame, not pixels: on 200 x 100, x = 0.75 lies 50 px right of a
    // start at 0.5, half of the 100 px to an end at 1.0, so the radial t is 0.5.
    float startX, startY, endX, endY;
    float x, y;
    float expected;
};

RenderSettings rampSettings(const RampCase& rc) {
    RenderSettings s = test::baseSettings(200, 100);
    // The brace conversion keeps values that match no enumerator, so the shapes 0, 3 and -1 reach
    // rampPosition unchanged.
    s.rampShape = RampShape{rc.shape};
    s.startX = rc.startX;
    s.startY = rc.startY;
    s.endX = rc.endX;
    s.endY = rc.endY;
    return s;
}

// Every ordered comparison with NaN is false, so a check for "length below threshold" would let it
// through; its table row expects t = 0.
const float nan = std::numeric_limits<float>::quiet_NaN();

// All on a 200 x 100 output, so the radial ramp has aspect 2.
const RampCase rampCases[] = {
    {"linear t = x along a horizontal ramp", 1, 0.0f, 0.5f, 1.0f, 0.5f, 0.3f, 0.9f, 0.3f},
    {"linear diagonal, normalised projection", 1, 0.0f, 0.0f, 1.0f, 1.0f, 0.2f, 0.6f, 0.4f},
    {"linear diagonal, same t across the anti-diagonal", 1, 0.0f, 0.0f, 1.0f, 1.0f, 0.6f, 0.2f, 0.4f},
    {"linear half-length ramp doubles x", 1, 0.0f, 0.5f, 0.5f, 0.5f, 0.2f, 0.5f, 0.4f},
    {"linear beyond the end clamps to 1", 1, 0.0f, 0.5f, 0.5f, 0.5f, 0.75f, 0.5f, 1.0f},
    {"linear behind the start clamps to 0", 1, 0.4f, 0.5f, 0.9f, 0.5f, 0.1f, 0.5f, 0.0f},
    {"linear points 0.005 apart: squared length below threshold", 1, 0.5f, 0.5f, 0.505f, 0.5f, 0.9f, 0.5f, 0.0f},
    // 0.01f squared is 0.0001f exactly: a ramp, not a point.
    {"linear squared length exactly at the threshold", 1, 0.0f, 0.5f, 0.01f, 0.5f, 0.005f, 0.5f, 0.5f},
    {"linear start equal to end", 1, 0.3f, 0.3f, 0.3f, 0.3f, 0.9f, 0.9f, 0.0f},
    {"linear NaN end point", 1, 0.0f, 0.5f, nan, 0.5f, 0.7f, 0.5f, 0.0f},
    {"radial 50 px right of start", 2, 0.5f, 0.5f, 1.0f, 0.5f, 0.75f, 0.5f, 0.5f},
    {"radial 25 px below start", 2, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.75f, 0.25f},
    {"radial end point lies on t = 1", 2, 0.5f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f},
    {"radial 50 px above start", 2, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.0f, 0.5f},
    {"radial beyond the ring clamps to 1", 2, 0.5f, 0.5f, 0.6f, 0.5f, 0.0f, 0.0f, 1.0f},
    // 0.005 apart horizontally is D = 0.01 at aspect 2: the length passes the
    // threshold although its square would not.
    {"radial points 0.005 apart: length above threshold", 2, 0.5f, 0.5f, 0.505f, 0.5f, 0.5025f, 0.5f, 0.5f},
    {"radial D below threshold", 2, 0.5f, 0.5f, 0.50002f, 0.5f, 0.9f, 0.5f, 0.0f},
    {"radial start equal to end", 2, 0.5f, 0.5f, 0.5f, 0.5f, 0.9f, 0.5f, 0.0f},
    {"unrecognised shape 0", 0, 0.0f, 0.5f, 1.0f, 0.5f, 0.7f, 0.5f, 0.0f},
    {"unrecognised shape 3", 3, 0.0f, 0.5f, 1.0f, 0.5f, 0.7f, 0.5f, 0.0f},
    {"unrecognised shape -1", -1, 0.0f, 0.5f, 1.0f, 0.5f, 0.7f, 0.5f, 0.0f},
};

TEST(RampPosition, Cases) {
    for (const RampCase& rc : rampCases) {
        const float t = rampPosition(rc.x, rc.y, rampSettings(rc));
        // The tolerance covers float rounding in the projection, for example (0.2 * 1 + 0.6 * 1) /
        // 2 = 0.4 on the diagonal.
        EXPECT_NEAR(t, rc.expected, 2e-6f) << rc.what;
    }
}

// The ramp runs from x = 0 to x = 1 with no vertical part, so its squared length is 1 and y
// contributes nothing. That leaves no rounding to excuse, hence exact equality.
TEST(RampPosition, LinearEqualsXOnEveryRow) {
    RenderSettings s = test::baseSettings(200, 100);
    s.startX = 0.0f;
    s.startY = 0.5f;
    s.endX = 1.0f;
    s.endY = 0.5f;
    for (float y : {0.0f, 0.25f, 0.995f})
        for (float x : {0.0025f, 0.3f, 0.5f, 0.9975f}) EXPECT_EQ(rampPosition(x, y, s), x) << x << ", " << y;
}

TEST(RampPosition, AlwaysWithinUnitRangeForWildPoints) {
    RenderSettings s = test::baseSettings(200, 100);
    for (RampShape shape : {RampShape::Linear, RampShape::Radial}) {
        s.rampShape = shape;
        s.startX = 0.3f;
        s.startY = -2.0f;
        s.endX = 0.31f;
        s.endY = 3.0f;
        for (float x : {-100.0f, -1.0f, 0.0f, 0.5f, 7.0f})
            for (float y : {-50.0f, 0.2f, 1.0f, 90.0f}) {
                const float t = rampPosition(x, y, s);
                // A NaN result would fail both comparisons, so these also prove that t is a
                // number.
                EXPECT_GE(t, 0.0f);
                EXPECT_LE(t, 1.0f);
            }
    }
}

// These midpoints lie within the clamp range, so t equals the midpoint actually used and lands
// where the two linear pieces meet.
TEST(ApplyMidpoint, MidpointMapsToHalfExactly) {
    for (float m : {0.1f, 0.25f, 0.5f, 0.7f, 0.9f}) EXPECT_EQ(applyMidpoint(m, m), 0.5f) << m;
}

// Exact equality holds because the clamp comes before any other use of the midpoint. Unclamped, a
// midpoint of 0 or 1 would leave one side with zero width to divide by.
TEST(ApplyMidpoint, MidpointIsClampedToTenthAndNineTenths) {
    for (float t : {0.0f, 0.05f, 0.1f, 0.3f, 0.8f, 0.9f, 0.95f, 1.0f}) {
        EXPECT_EQ(applyMidpoint(t, 0.0f), applyMidpoint(t, 0.1f)) << t;
        EXPECT_EQ(applyMidpoint(t, -3.0f), applyMidpoint(t, 0.1f)) << t;
        EXPECT_EQ(applyMidpoint(t, 1.0f), applyMidpoint(t, 0.9f)) << t;
        EXPECT_EQ(applyMidpoint(t, 4.0f), applyMidpoint(t, 0.9f)) << t;
    }
    EXPECT_EQ(applyMidpoint(0.1f, 0.0f), 0.5f);
    EXPECT_EQ(applyMidpoint(0.9f, 1.0f), 0.5f);
}

TEST(ApplyMidpoint, EndsAndHalf) {
    for (float m : {0.0f, 0.2f, 0.5f, 0.85f, 1.0f}) {
        EXPECT_EQ(applyMidpoint(0.0f, m), 0.0f) << m;
        EXPECT_EQ(applyMidpoint(1.0f, m), 1.0f) << m;
    }
    // The step 0.0625 is a power of two, so t accumulates without error and the loop does reach
    // 1.0.
    for (float t = 0.0f; t <= 1.0f; t += 0.0625f) EXPECT_NEAR(applyMidpoint(t, 0.5f), t, 1e-7f) << t;
    // Linear on each side of the midpoint.
    EXPECT_NEAR(applyMidpoint(0.1f, 0.2f), 0.25f, 1e-7f);
    // Above the midpoint, 0.5 + 0.5 * (0.6 - 0.2) / (1 - 0.2) = 0.75; below it, 0.5 * 0.1 / 0.2 =
    // 0.25.
    EXPECT_NEAR(applyMidpoint(0.6f, 0.2f), 0.75f, 1e-7f);
}

}  // namespace
}  // namespace brimvale
