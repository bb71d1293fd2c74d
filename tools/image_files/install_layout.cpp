/*
 * Looks for the installed file relative to the running executable, falling back to the built path.
 */
#include "install_layout.h"

#include <filesystem>
#include <system_error>

namespace brimvale::cli {

std::string installedOrBuilt(const char* built) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return built;
    const std::filesystem::path installed =
        self.parent_path() / BRIMVALE_INSTALLED_LIBDIR / std::filesystem::path(built).filename();
    // Normalising only tidies the text, turning "bin/../lib/x" into "lib/x"; links are not
    // resolved.
    return std::filesystem::is_regular_file(installed, error) ? installed.lexically_normal().string() : built;
}

}  // namespace brimvale::cli
