#include <gtest/gtest.h>

#include <cstdint>

#include "engine/simd/x86_targets.h"
#include "hwy/targets.h"

namespace {

TEST(TargetDetection, SameTargetsAsHighwaysLibrary) {
    // Only the targets the kernels are compiled for decide anything.
    const std::int64_t ours = brimvale::simd::x86Targets() & HWY_TARGETS;
    const std::int64_t library = hwy::SupportedTargets() & HWY_TARGETS;
    EXPECT_EQ(ours, library) << std::hex << "ours 0x" << ours << ", Highway's 0x" << library;
    EXPECT_NE(ours, 0);
}

}  // namespace
