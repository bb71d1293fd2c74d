// Frames rendered at once by several host threads, as a host rendering
// frames in parallel does, measured the same way natively (Brimvale.so) and
// under Wine (Brimvale.aex): the threads the process gains, the throughput
// of eight callers and the speed-up of one, each with the host's iteration
// suite and without it (every caller rendering alone on its own thread).
#pragma once

namespace brimvale::testhost {

struct ParallelFigures {
    int processors;
    int poolThreads;    // the stand-in host's iteration threads
    int threadsGained;  // with eight callers alive after their renders
    int framesPerCaller;
    int failedRenders;  // renders that returned an error, of all callers
    // Wall seconds, medians of the repetitions.
    double oneCallerSuite, oneCallerAlone;
    double eightCallersSuite, eightCallersAlone;
};

// 1920 x 1080 16-bit Organic radial scatter frames, five repetitions.
ParallelFigures measureParallelFrames();

// 0 when every render succeeded and the process gained at most 8 + 2 x
// processors threads; prints why not.
int checkParallelFrames(const ParallelFigures& figures);

void printParallelFigures(const ParallelFigures& figures, const char* build);

}  // namespace brimvale::testhost
