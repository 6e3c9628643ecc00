#include "tools/system/heap.h"

#include "tools/system/hugepages.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace zel::tools::system::heap {

void KeepFreedTops(size_t bytes)
{
    static std::once_flag once;
    std::call_once(once, [bytes] {
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(bytes, INT32_MAX)));
    });
}

void MergeFreedBlocks()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MXFAST, 0); });
}

void Reserve(size_t bytes)
{
    constexpr size_t kMost = size_t{128} << 20;
    // The steps stay below the size from which the C library maps a block of its own, and
    // below the one from which a free consolidates the small blocks: each comes from the
    // heap's free room or its top.
    constexpr size_t kStep = 60 << 10;
    constexpr int kDefaultTopPad = 128 << 10;
    // The largest room made so far. Atomic: the work that reserves need not run on one thread.
    static std::atomic<size_t> made{0};
    bytes = std::min(bytes, kMost);
    if (bytes < 4 * kHugePage)
        return;
    size_t seen = made.load(std::memory_order_relaxed);
    do {
        if (bytes <= seen)
            return;
    } while (!made.compare_exchange_weak(seen, bytes, std::memory_order_relaxed));
    // One growth of the top for all of it: the top is padded by the whole room, and blocks are
    // taken until the heap has grown or its free room held them all.
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    char* const before = static_cast<char*>(sbrk(0));
    std::vector<void*> blocks;
    blocks.reserve(bytes / kStep + 1);
    char* grown = nullptr;  // the block whose taking grew the heap
    for (size_t taken = 0; taken < bytes; taken += kStep) {
        void* block = std::malloc(kStep);
        if (!block)
            break;
        blocks.push_back(block);
        if (static_cast<char*>(sbrk(0)) != before) {
            grown = static_cast<char*>(block);
            break;
        }
    }
    char* const after = static_cast<char*>(sbrk(0));
    if (grown && after > before) {
        // From the first whole huge page past the top's header (written just after the block
        // that grew the heap) to the last whole one before the heap's end.
        const uintptr_t from = reinterpret_cast<uintptr_t>(grown) + kStep + 2 * 4096;
        const uintptr_t to = reinterpret_cast<uintptr_t>(after) - 2 * 4096;
        if (to > from)
            AdviseHugePages(reinterpret_cast<void*>(from), to - from);
    }
    // Back in the order opposite to their taking, each one joining the top it borders.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    mallopt(M_TOP_PAD, kDefaultTopPad);
}

}  // namespace zel::tools::system::heap
