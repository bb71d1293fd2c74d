// Files appear whole or not at all: each is written under a temporary name
// beside it and renamed into place when complete. Replacing a file keeps its
// permissions, and a symbolic link is written through, not replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "write_target.h"

namespace brimvale::cli {

// What a temporary file's name holds: ".NAME.brimvale-tmp-XXXXXX" beside
// NAME, so that the leftovers of a killed render can be found and removed.
inline constexpr const char* kTemporaryMark = ".brimvale-tmp-";

// Refuses, with a UsageError, a path whose folder is missing or will not take
// a new file (permissions, a read-only mount, /proc), or that is a folder.
void checkWritable(const std::string& path);

// Runs `write` on a temporary file, flushes it to the disk and renames it
// onto `path` (onto the file a symbolic link at `path` points to), then
// flushes the folder. Throws UsageError naming `path` and the reason (the
// errno of the failed call where there is one), leaving neither a partial
// file nor a changed existing one; when only the folder's flush fails, the
// whole new file stays in place.
void writeAtomically(const std::string& path, const std::function<std::string(WriteTarget&)>& write,
                     const std::function<void(std::int32_t)>& rowsDone = {});

// Removes the temporary file of a write in progress; safe in a signal handler.
void removePendingTemporary();

}  // namespace brimvale::cli
