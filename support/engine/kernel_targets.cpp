#include "support/engine/kernel_targets.h"

#include "hwy/targets.h"

namespace brimvale::fast {

std::vector<KernelTarget> kernelTargets() {
    std::vector<KernelTarget> targets;
    // SupportedAndGeneratedTargets lists them lowest bit first, which is the best.
    for (const std::int64_t id : hwy::SupportedAndGeneratedTargets()) targets.push_back({id, hwy::TargetName(id)});
    return targets;
}

void useKernelTarget(std::int64_t id) { hwy::SetSupportedTargetsForTest(id); }

}  // namespace brimvale::fast
