// Where a writer puts a file's bytes: an open descriptor whose first failing
// call keeps its errno, so that a failure is reported by its cause (a full
// disk, a quota) rather than by the library's wording or a temporary name.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace brimvale::cli {

struct WriteTarget {
    int fd = -1;
    int error = 0;                                // errno of the first failed write, seek or close
    std::function<void(std::int32_t)> rowsDone;   // rows written so far, for progress; may be empty

    void fail(int e) {
        if (error == 0) error = e ? e : EIO;
    }
    // Writes all of `bytes`, retrying short writes; false (and the errno
    // kept) on failure.
    bool writeAll(const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        while (size > 0) {
            const ssize_t n = ::write(fd, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fail(n < 0 ? errno : ENOSPC);
                return false;
            }
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    void progress(std::int32_t rows) const {
        if (rowsDone) rowsDone(rows);
    }
};

}  // namespace brimvale::cli
