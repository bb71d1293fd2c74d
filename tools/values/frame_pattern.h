// Frame file names: one frame-number pattern in a path, written either as a
// printf conversion (%d, %04d) or as a run of hashes (#### for four digits,
// zero-padded), the two forms compositing and farm tools use. In a patterned
// name %% stands for a percent sign, and a name with a printf conversion
// takes its hashes literally ("Take #3.%04d.png"), so that every file name
// can be written. Only sequences (renders given --frames) read names as
// patterns: a single file takes its name as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brimvale::cli {

// True when `path` holds a frame-number pattern (formatFrame then checks that
// it is exactly one, well formed); a name without one is taken literally.
bool hasFramePattern(std::string_view path);

// The path of frame `frame`. Throws UsageError unless the path holds exactly
// one pattern (a space-padded %5d is refused: it puts spaces in file names).
std::string formatFrame(std::string_view pattern, std::int64_t frame);

}  // namespace brimvale::cli
