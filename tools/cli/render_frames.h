// `brimvale render`: frames of the effect to image files.
#pragma once

#include <string>

#include "render_job.h"

namespace brimvale::cli {

// Makes the job, checks what only the files can tell (folders, input frames,
// an output that would replace an input), then renders and writes each
// frame. Throws UsageError for what the user can change.
void runRender(const RenderOptions& options, const std::string& pluginPath);

}  // namespace brimvale::cli
