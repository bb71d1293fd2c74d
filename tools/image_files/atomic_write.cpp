#include "atomic_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "values.h"

namespace brimvale::cli {

namespace {

// The name of a temporary file being written, for the interrupt handler.
char pendingTemporary[PATH_MAX + 64];

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a write to `path` lands in: `path` itself, or the end of the
// chain of symbolic links it starts (which need not exist yet).
std::string finalTarget(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = readlink(at.c_str(), link.data(), link.size());
        if (n <= 0) return at;
        link.resize(static_cast<std::size_t>(n));
        at = link[0] == '/' ? link : folderOf(at) + "/" + link;
    }
    return at;
}

struct Temporary {
    std::string name;
    int fd = -1;
};

// A new, empty temporary file beside `target` with the permissions the
// finished file must have: those of the file it replaces, else those of a
// new file. Throws UsageError naming `shown` when the folder refuses it.
Temporary createTemporary(const std::string& target, const std::string& shown) {
    const std::size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // A long name is cut so that the temporary's name stays within NAME_MAX.
    const std::size_t room = NAME_MAX - 1 - std::strlen(kTemporaryMark) - 6;
    if (base.size() > room) base.resize(room);
    Temporary t;
    t.name = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + base + kTemporaryMark +
             "XXXXXX";
    if (t.name.size() >= sizeof pendingTemporary) throw UsageError("cannot write \"" + shown + "\": path too long");
    t.fd = mkstemp(t.name.data());
    if (t.fd < 0) throw UsageError("cannot write \"" + shown + "\": " + std::strerror(errno));
    struct stat st{};
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // The owner and group too, where the system lets this process give them.
        if (fchown(t.fd, st.st_uid, st.st_gid) != 0) {
        }
        fchmod(t.fd, st.st_mode & 07777);
    } else {
        // mkstemp makes the file private; give it the mode a new file would get.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(t.fd, 0666 & ~mask);
    }
    return t;
}

// Flushes a folder's entries; 0, or the errno. A file system that cannot
// flush a folder (EINVAL) keeps its entries by other means.
int syncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    return error;
}

}  // namespace

void checkWritable(const std::string& path) {
    const std::string cannot = "cannot write \"" + path + "\": ";
    const std::string target = finalTarget(path);
    const std::string folder = folderOf(target);
    struct stat st{};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw UsageError(cannot + "folder \"" + folder + "\" does not exist");
    if (access(folder.c_str(), W_OK | X_OK) != 0) throw UsageError(cannot + "folder \"" + folder + "\" is not writable");
    if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw UsageError(cannot + "it is a folder");
    // Permissions do not tell everything (read-only mounts, /proc): the
    // folder must take a file before any render.
    const Temporary probe = createTemporary(target, path);
    close(probe.fd);
    unlink(probe.name.c_str());
}

void removePendingTemporary() {
    if (pendingTemporary[0] != '\0') unlink(pendingTemporary);
}

void writeAtomically(const std::string& path, const std::function<std::string(WriteTarget&)>& write,
                     const std::function<void(std::int32_t)>& rowsDone) {
    const std::string target = finalTarget(path);
    Temporary temporary = createTemporary(target, path);
    std::snprintf(pendingTemporary, sizeof pendingTemporary, "%s", temporary.name.c_str());
    WriteTarget out{temporary.fd, 0, rowsDone};
    std::string why;
    try {
        why = write(out);
    } catch (const std::bad_alloc&) {
        why = "not enough memory";
    }
    // The data reaches the disk before the name does, and the name before
    // the file counts as written: after a power loss a frame under its final
    // name is whole, and one reported written is there.
    if (why.empty() && out.error == 0 && fsync(temporary.fd) != 0) out.fail(errno);
    if (close(temporary.fd) != 0 && why.empty()) out.fail(errno);
    if (out.error != 0) why = std::strerror(out.error);  // the cause, not the library's wording
    if (why.empty() && std::rename(temporary.name.c_str(), target.c_str()) != 0) why = std::strerror(errno);
    if (why.empty()) {
        pendingTemporary[0] = '\0';
        if (const int error = syncFolder(folderOf(target)); error != 0)
            throw UsageError("cannot write \"" + path + "\": " + std::strerror(error) + " (flushing its folder)");
        return;
    }
    unlink(temporary.name.c_str());
    pendingTemporary[0] = '\0';
    if (const std::size_t eol = why.find('\n'); eol != std::string::npos) why.resize(eol);
    throw UsageError("cannot write \"" + path + "\": " + why);
}

}  // namespace brimvale::cli
