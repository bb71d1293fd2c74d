// What Highway's dynamic dispatch calls at run time, for the x86-64 builds,
// which do without the Highway library: the supported targets, the chosen
// target that every dispatch table indexes with, the test hook that narrows the targets,
// and the abort of a failed check. The declarations are Highway's own
// (hwy/targets.h, hwy/base.h); the detection is ours (x86_targets.cpp).
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/simd/x86_targets.h"
#include "hwy/base.h"
#include "hwy/targets.h"

namespace hwy {
namespace {

// Constant-initialised, so usable from any static initialiser.
ChosenTarget chosenTarget;
std::atomic<std::int64_t> forTest{0};   // 0: the processor's own targets
std::atomic<std::int64_t> disabled{0};

std::int64_t detected() {
    static const std::int64_t targets = brimvale::simd::x86Targets();
    return targets;
}

}  // namespace

ChosenTarget& GetChosenTarget() { return chosenTarget; }

std::int64_t SupportedTargets() {
    const std::int64_t mock = forTest.load();
    std::int64_t targets = (mock != 0 ? mock : detected()) & ~disabled.load();
    // There is always a target to call.
    if ((targets & HWY_TARGETS) == 0) targets = HWY_STATIC_TARGET;
    return targets;
}

// Both narrow what SupportedTargets reports; the next dispatched call chooses
// again.
void DisableTargets(std::int64_t targets) {
    disabled.store(targets);
    chosenTarget.DeInit();
}

void SetSupportedTargetsForTest(std::int64_t targets) {
    forTest.store(targets);
    chosenTarget.DeInit();
}

void Abort(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "Abort at %s:%d: ", file, line);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace hwy
