// Where the tool finds its plug-in and image module: beside an installed
// tool (BRIMVALE_INSTALLED_LIBDIR, relative to the folder of the running
// executable, as a package lays them out), else where the build made them.
#pragma once

#include <string>

namespace brimvale::cli {

// The file of `built`'s name in the installed library folder when it is
// there, else `built`.
std::string installedOrBuilt(const char* built);

}  // namespace brimvale::cli
