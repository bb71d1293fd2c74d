// Runs a test once on every kernel build that this binary holds and the
// processor can run: each compiled Highway target in turn.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/frame/render_fast.h"
#include "support/engine/kernel_targets.h"

namespace brimvale::fast {

inline void PrintTo(const KernelTarget& target, std::ostream* os) { *os << target.name; }

class EachKernelTarget : public testing::TestWithParam<KernelTarget> {
protected:
    void SetUp() override {
        useKernelTarget(GetParam().id);
        ASSERT_STREQ(kernelTarget(), GetParam().name) << "the dispatch did not switch";
    }
    void TearDown() override { useKernelTarget(0); }
};

inline std::string kernelTargetName(const testing::TestParamInfo<KernelTarget>& info) { return info.param.name; }

}  // namespace brimvale::fast

#define BRIMVALE_ON_EACH_KERNEL_TARGET(Suite) \
    INSTANTIATE_TEST_SUITE_P(Kernels, Suite, testing::ValuesIn(::brimvale::fast::kernelTargets()), \
                             ::brimvale::fast::kernelTargetName)
