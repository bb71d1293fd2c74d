#include "plugin/host_rows.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "plugin/scoped_suite.h"

namespace brimvale {

namespace {

using Clock = std::chrono::steady_clock;

// A block is one call of the host's iteration: enough pixels that the call
// costs nothing beside them, few enough that the blocks of a batch share out
// evenly over the host's threads.
constexpr std::int64_t kBlockPixels = 16384;
// A batch is timed to end this soon after it starts, so that a cancelled
// render stops within about that time. The first, untimed, is four blocks:
// short even on a slow build or a busy machine, and the growth to the
// target takes a few batches.
constexpr double kBatchSeconds = 0.02;
constexpr std::int64_t kFirstBatchPixels = 4 * kBlockPixels;

struct Batch {
    const FrameJob* job;
    std::int32_t first;      // the batch's first row
    std::int32_t end;        // and the row after its last
    std::int32_t blockRows;  // rows of every block but perhaps the last
};

// One block of the batch, on whichever host thread runs it. Nothing here
// throws; no exception may reach the host's thread in any case.
PF_Err renderBlock(void* refcon, A_long /*thread_index*/, A_long i, A_long /*iterations*/) {
    try {
        const Batch& batch = *static_cast<const Batch*>(refcon);
        const std::int64_t first = batch.first + std::int64_t{i} * batch.blockRows;
        const std::int64_t end = std::min<std::int64_t>(first + batch.blockRows, batch.end);
        if (first < end) renderRows(*batch.job, static_cast<std::int32_t>(first), static_cast<std::int32_t>(end));
        return PF_Err_NONE;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

// The iteration suite's call, whichever version the host offers.
using IterateGeneric = PF_Err (*)(A_long, void*, PF_Err (*)(void*, A_long, A_long, A_long));

PF_Err runBatch(IterateGeneric iterate, Batch& batch) {
    const auto blocks = static_cast<A_long>((std::int64_t{batch.end} - batch.first + batch.blockRows - 1) / batch.blockRows);
    if (iterate != nullptr) return iterate(blocks, &batch, renderBlock);
    renderRows(*batch.job, batch.first, batch.end);
    return PF_Err_NONE;
}

// The host's answer: PF_Err_NONE while the render may go on.
PF_Err stopRequested(const PF_InData& in_data) {
    return in_data.inter.abort != nullptr ? in_data.inter.abort(in_data.effect_ref) : PF_Err_NONE;
}

PF_Err renderBatches(const PF_InData& in_data, const FrameJob& job, IterateGeneric iterate) {
    const std::int64_t width = job.output.width;
    const std::int32_t height = job.output.height;
    if (width < 1 || height < 1) return PF_Err_NONE;
    const auto blockRows = static_cast<std::int32_t>(std::min<std::int64_t>(
        height, std::max<std::int64_t>(1, (kBlockPixels + width - 1) / width)));
    std::int64_t batchRows = std::max<std::int64_t>(blockRows, kFirstBatchPixels / width);
    for (std::int32_t first = 0; first < height;) {
        if (const PF_Err stop = stopRequested(in_data); stop != PF_Err_NONE) return stop;
        Batch batch{&job, first, static_cast<std::int32_t>(std::min<std::int64_t>(height, first + batchRows)),
                    blockRows};
        const Clock::time_point began = Clock::now();
        if (const PF_Err err = runBatch(iterate, batch); err != PF_Err_NONE) return err;
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        // The next batch aims at kBatchSeconds, growing at most fourfold and
        // shrinking at most to a quarter, in whole blocks.
        const double scale = std::clamp(seconds > 0.0 ? kBatchSeconds / seconds : 4.0, 0.25, 4.0);
        const auto rows = static_cast<std::int64_t>(static_cast<double>(batch.end - batch.first) * scale);
        batchRows = std::max<std::int64_t>(blockRows, rows / blockRows * blockRows);
        first = batch.end;
    }
    return PF_Err_NONE;
}

}  // namespace

PF_Err renderOnHostThreads(const PF_InData& in_data, const FrameJob& job) {
    const ScopedSuite<PF_Iterate8Suite2> latest(in_data.pica_basicP, kPFIterate8Suite, kPFIterate8SuiteVersion2);
    if (latest.get() != nullptr && latest.get()->iterate_generic != nullptr)
        return renderBatches(in_data, job, latest.get()->iterate_generic);
    const ScopedSuite<PF_Iterate8Suite1> first(in_data.pica_basicP, kPFIterate8Suite, kPFIterate8SuiteVersion1);
    return renderBatches(in_data, job, first.get() != nullptr ? first.get()->iterate_generic : nullptr);
}

}  // namespace brimvale
