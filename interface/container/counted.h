#pragma once

// counted: the reference-counted base of the objects that comptr holds. A new object starts
// with one reference, which belongs to whoever made it; Release() deletes the object when the
// last reference goes. The count is atomic, so references may be dropped on any thread.

#include <atomic>

namespace zel::tools::container {

class counted {
public:
    counted() noexcept : mReferences(1) {}
    virtual ~counted() = default;

    // A copy is a new object with its own single reference.
    counted(const counted&) noexcept : mReferences(1) {}
    counted& operator=(const counted&) noexcept { return *this; }

    unsigned long AddRef() noexcept {
        return mReferences.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    unsigned long Release() noexcept {
        const unsigned long left = mReferences.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<unsigned long> mReferences;
};

}  // namespace zel::tools::container
