// One host suite held for the length of a scope: acquired through the suite
// broker, released under the same name and version when the scope ends
// (also when a handler throws), and only if the acquisition succeeded.
#pragma once

#include "host/effect_api.h"

namespace brimvale {

template <class Suite>
class ScopedSuite {
public:
    // A null broker counts as a suite the host does not offer.
    ScopedSuite(SPBasicSuite* basic, const char* name, A_long version)
        : basic_(basic), name_(name), version_(version) {
        if (basic_ == nullptr) return;
        const void* suite = nullptr;
        acquired_ = basic_->AcquireSuite(name_, version_, &suite) == PF_Err_NONE;
        if (acquired_) suite_ = static_cast<const Suite*>(suite);
    }
    ScopedSuite(const ScopedSuite&) = delete;
    ScopedSuite& operator=(const ScopedSuite&) = delete;
    ~ScopedSuite() { release(); }

    // Null when the host refused the suite or handed back none.
    const Suite* get() const { return suite_; }

    void release() {
        suite_ = nullptr;
        if (!acquired_) return;
        acquired_ = false;
        basic_->ReleaseSuite(name_, version_);
    }

private:
    SPBasicSuite* basic_;
    const char* name_;
    A_long version_;
    bool acquired_ = false;
    const Suite* suite_ = nullptr;
};

}  // namespace brimvale
