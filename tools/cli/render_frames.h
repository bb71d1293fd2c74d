// `brimvale render`: frames of the effect to image files.
#pragma once

#include <string>
#include <vector>

#include "plugin_host.h"
#include "render_job.h"

namespace brimvale::cli {

// Lends the plug-in `threads` iteration threads (0: $OMP_NUM_THREADS, else
// one per processor); called before the plug-in loads, whose OpenMP runtime
// reads the count then. Throws UsageError for a malformed $OMP_NUM_THREADS.
void lendThreads(int threads);

// What a job needs from files: the settings a --like file records (read
// with `params`, which must outlive the sources) and an input image's size.
JobSources fileSources(const std::vector<ParamInfo>& params);

// Checks what only the files can tell (folders, input frames, an output that
// would replace an input), then renders each frame of `job` through `host`
// and writes it. Throws UsageError for what the user can change.
void runRender(const RenderJob& job, PluginHost& host);

}  // namespace brimvale::cli
