// A prepared frame rendered on the host's threads: the rows go in blocks to
// the host's iteration suite, a batch of blocks at a time, and between
// batches the thread the host called asks the host whether the user has
// stopped the render. Without the suite the calling thread renders every
// batch itself, with the same checks.
#pragma once

#include "engine/frame/frame_rows.h"
#include "host/effect_api.h"

namespace brimvale {

// PF_Err_NONE once every row is written; the host's answer to abort (its
// PF_Interrupt_CANCEL) as soon as it gives one, with no block of the frame
// still running.
PF_Err renderOnHostThreads(const PF_InData& in_data, const FrameJob& job);

}  // namespace brimvale
