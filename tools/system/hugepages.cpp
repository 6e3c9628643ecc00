#include "tools/system/hugepages.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <sys/mman.h>

namespace zel::tools::system {

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// A huge page made present within this time costs less than its 512 ordinary pages would (a
// millisecond or more for 2 MiB on the guest the header tells of, a few tenths of one on bare
// metal).
constexpr std::chrono::microseconds kCheapHugePage{1000};

}  // namespace

void AdviseHugePages(void* base, size_t bytes)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(base);
    if (bytes > UINTPTR_MAX - start)
        return;
    const uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = (start + bytes) & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void MakePresent(unsigned char* base, size_t bytes, std::atomic<size_t>& next, std::atomic<bool>& stop)
{
    // Once this thread has met a dear huge page: the rest is advised once, and the ordinary pages
    // made present after it (dearer than a cheap huge page too) do not advise it again.
    bool ordinary = false;
    while (!stop.load(std::memory_order_relaxed)) {
        const size_t at = next.fetch_add(kHugePage, std::memory_order_relaxed);
        if (at >= bytes)
            return;
        const size_t length = std::min(kHugePage, bytes - at);
        const auto began = std::chrono::steady_clock::now();
        if (madvise(base + at, length, MADV_POPULATE_WRITE) != 0) {
            stop.store(true, std::memory_order_relaxed);
            return;
        }
        if (!ordinary && std::chrono::steady_clock::now() - began > kCheapHugePage && at + length < bytes) {
            ordinary = true;
            madvise(base + at + length, bytes - at - length, MADV_NOHUGEPAGE);
        }
    }
}

}  // namespace zel::tools::system
