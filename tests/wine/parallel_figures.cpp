// The parallel-frame figures of Brimvale.so, natively; `wine_host
// parallel-figures` gives those of Brimvale.aex under Wine.
#include "parallel_frames.h"

int main() {
    using namespace brimvale::testhost;
    const ParallelFigures figures = measureParallelFrames();
    printParallelFigures(figures, "Brimvale.so natively");
    return checkParallelFrames(figures);
}
