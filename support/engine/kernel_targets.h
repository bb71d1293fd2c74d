// For tests, fuzzers and benchmarks only: the kernel builds of this binary and
// a switch that runs every dispatched kernel on one of them. The plug-in does
// not link it.
#pragma once

#include <cstdint>
#include <vector>

namespace brimvale::fast {

// The kernel builds of this binary that the processor can run, best first.
struct KernelTarget {
    std::int64_t id;
    const char* name;
};
std::vector<KernelTarget> kernelTargets();

// Runs the kernels on `id` only (one of kernelTargets()), or on the best
// available again with 0. Not for use while a render runs.
void useKernelTarget(std::int64_t id);

}  // namespace brimvale::fast
