// Memory for frame buffers. Large blocks come straight from the kernel:
// already zero, so a new frame is not written twice (the render or the
// reader fills it), and in huge pages where the system allows them, which
// cuts the page faults of a 4K float frame from 32 000 to about 60.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace brimvale::cli {

template <class T>
struct FrameAllocator {
    using value_type = T;

    FrameAllocator() = default;
    template <class U>
    FrameAllocator(const FrameAllocator<U>&) noexcept {}

    static constexpr std::size_t kMapped = std::size_t{1} << 20;

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMapped) {
            void* p = std::calloc(n, sizeof(T));
            if (!p) throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        madvise(p, bytes, MADV_HUGEPAGE);  // a hint: refused quietly where huge pages are off
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < kMapped) std::free(p);
        else munmap(p, n * sizeof(T));
    }

    // New elements are left as the fresh memory has them: zero. (A buffer
    // that shrinks and grows again would keep its old values in the regrown
    // part; frames are sized once.)
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }

    friend bool operator==(const FrameAllocator&, const FrameAllocator&) noexcept { return true; }
};

}  // namespace brimvale::cli
