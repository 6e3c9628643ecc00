// The per-thread keeping of freed blocks that the count's many small objects are made from.

#include "tools/system/heap.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using zel::tools::system::heap::Recycler;

constexpr size_t kBytes = 40;
constexpr size_t kMost = 4;

constinit thread_local Recycler tBlocks(kBytes, kMost);

// Freed blocks are kept up to the most, those freed beyond it go back to the heap, and the one
// kept last is taken first.
// Blocks freed on another thread are that thread's to take, and go when it ends (the leak
// checker of the sanitized run sees any it kept).
TEST(HeapRecyclerThreads, FreedBlocksAreTakenAgainOnTheThreadThatFreedThem)
{
    std::vector<void*> taken;
    for (size_t i = 0; i < kMost + 2; ++i) {
        taken.push_back(tBlocks.Take(kBytes));
        ASSERT_NE(nullptr, taken.back());
        static_cast<char*>(taken.back())[kBytes - 1] = 1;  // the whole size is usable
    }
    for (void* block : taken)
        tBlocks.Give(block, kBytes);
    for (size_t i = 0; i < kMost; ++i)
        EXPECT_EQ(taken[kMost - 1 - i], tBlocks.Take(kBytes)) << i;

    std::vector<void*> mine;
    for (size_t i = 0; i < 3; ++i)
        mine.push_back(tBlocks.Take(kBytes));
    std::vector<void*> again;
    std::thread other([&] {
        for (void* block : mine)
            tBlocks.Give(block, kBytes);
        for (size_t i = 0; i < mine.size(); ++i)
            again.push_back(tBlocks.Take(kBytes));
        tBlocks.Give(again[0], kBytes);  // kept until the thread ends
    });
    other.join();
    EXPECT_EQ(std::vector<void*>(mine.rbegin(), mine.rend()), again);
    for (size_t i = 0; i < kMost; ++i)
        tBlocks.Give(taken[i], kBytes);
    for (size_t i = 1; i < again.size(); ++i)
        tBlocks.Give(again[i], kBytes);

    // A derived class's larger block is none of the kept ones.
    void* larger = tBlocks.Take(2 * kBytes);
    static_cast<char*>(larger)[2 * kBytes - 1] = 1;
    tBlocks.Give(larger, 2 * kBytes);
    void* next = tBlocks.Take(kBytes);
    EXPECT_NE(larger, next);
    tBlocks.Give(next, kBytes);
}

// Once closed (its thread ends), a recycler keeps nothing: a block given then goes straight
// back to the heap, and the ones it kept went with the closing.
TEST(HeapRecyclerThreads, AClosedRecyclerKeepsNothing)
{
    std::thread worker([] {
        void* kept = tBlocks.Take(kBytes);
        tBlocks.Give(kept, kBytes);
#if defined(__SANITIZE_ADDRESS__)
        // A kept block is no object's: touching it is a use after delete.
        EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(kept) + kBytes / 2));
#endif
        tBlocks.Close();
        void* fresh = tBlocks.Take(kBytes);
        ASSERT_NE(nullptr, fresh);
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_FALSE(__asan_address_is_poisoned(fresh));
#endif
        tBlocks.Give(fresh, kBytes);
        tBlocks.Give(tBlocks.Take(kBytes), kBytes);
    });
    worker.join();
}

}  // namespace
