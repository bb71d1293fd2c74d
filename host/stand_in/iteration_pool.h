// The iteration threads a host lends its effects (iterate_generic of the
// PF Iterate8 Suite): one pool per process, shared by every render in
// flight, as a host's is. The calling thread works on its own call too, as
// thread 0, so a call never waits for a pool thread to become free before
// it makes progress; the pool threads take blocks of whichever calls are
// open. The threads are the host's: they start with the first call and
// stay until the process ends.
#pragma once

#include <cstdint>

#include "host/effect_api.h"
#include "host/stand_in/poison.h"

namespace brimvale::hostsim {

// iterate_generic itself. Returns the first error a call of fn returned (no
// further blocks of that call are started then), else PF_Err_NONE.
PF_Err iterateGeneric(A_long iterations, void* refcon, PF_Err (*fn)(void*, A_long, A_long, A_long));

// The suite (PF_Iterate8Suite1 or PF_Iterate8Suite2, which share their
// layout) with every other entry poisoned.
template <class Suite>
Suite iterateSuite() {
    Suite suite = poisoned<Suite>();
    suite.iterate_generic = iterateGeneric;
    return suite;
}

// The number of pool threads (not counting the callers): the processors less
// one, since every caller works too. Fixed by the first call.
int iterationThreads();

// The threads that work on one call, its caller included, as a host's
// preference sets them (the pool keeps one fewer); 0, the default, for one
// per processor. Only a call before the first iterateGeneric takes effect.
void setIterationThreads(int total);

// Calls of fn running at this moment, in every call of iterateGeneric: 0
// whenever no iterateGeneric call is in progress.
std::int64_t blocksRunning();

}  // namespace brimvale::hostsim
