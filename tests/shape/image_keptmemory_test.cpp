// The kept work memory of the automatic count: large blocks given back are handed out again
// instead of fresh ones, small ones never reach the upstream, the kept blocks are bounded and
// all go back with the memory, and a picture made on it gives its block back when it goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory_resource>
#include <string>
#include <thread>
#include <vector>

#include "shape/image/keptmemory.h"

namespace zel::shape::image {
namespace {

constexpr size_t MB = size_t{1} << 20;

// Counts what it hands out; blocks from the heap, so the sizes can be large without cost.
class CountingMemory final : public std::pmr::memory_resource {
public:
    int allocations = 0;
    std::map<void*, size_t> live;

private:
    void* do_allocate(size_t bytes, size_t align) override
    {
        ++allocations;
        void* p = std::pmr::new_delete_resource()->allocate(bytes, align);
        live[p] = bytes;
        return p;
    }
    void do_deallocate(void* p, size_t bytes, size_t align) override
    {
        live.erase(p);
        std::pmr::new_delete_resource()->deallocate(p, bytes, align);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

// One step: a request of `bytes` (taken when positive) or the return of the block taken at
// step -bytes - 1.
struct Step {
    long long bytes;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    int upstream;  // allocations that reached the upstream
    size_t kept;   // bytes kept at the end (every block returned)
};

TEST(KeptMemory, HandsOutWhatWasGivenBack)
{
    const long long M = static_cast<long long>(MB);
    const Case cases[] = {
        {"a block given back is taken again for the same size", {{8 * M}, {-1}, {8 * M}, {-3}}, 1, 8 * MB},
        {"and for a smaller request it does not waste", {{8 * M}, {-1}, {5 * M}, {-3}}, 1, 8 * MB},
        {"small requests go to the heap, none is kept", {{1000}, {-1}, {64 * 1024}, {-3}}, 0, 0},
        {"a request below the mapped size is made as large as it", {{M}, {-1}, {3 * M}, {-3}}, 1, 4 * MB},
        {"one of a few hundred kilobytes is kept at its own size",
         {{256 * 1024}, {-1}, {200 * 1024}, {-3}}, 1, 256 * 1024},
        {"a kept block more than twice too large is left for a larger request",
         {{64 * M}, {-1}, {4 * M}, {-3}}, 2, 68 * MB},
        {"a block in use is not handed out twice", {{8 * M}, {8 * M}, {-1}, {-2}}, 2, 16 * MB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingMemory upstream;
        {
            KeptMemory memory(&upstream);
            std::vector<std::pair<void*, size_t>> taken;
            for (const Step& s : c.steps) {
                if (s.bytes > 0) {
                    taken.emplace_back(memory.allocate(static_cast<size_t>(s.bytes), 64), s.bytes);
                } else {
                    auto& block = taken[static_cast<size_t>(-s.bytes - 1)];
                    memory.deallocate(block.first, block.second, 64);
                    taken.emplace_back(nullptr, 0);
                }
            }
            EXPECT_EQ(c.upstream, upstream.allocations);
            EXPECT_EQ(c.kept, memory.KeptBytes());
            EXPECT_EQ(0u, memory.UsedBytes());
        }
        EXPECT_TRUE(upstream.live.empty()) << "everything kept goes back with the memory";
    }
}

TEST(KeptMemory, KeepsABoundedNumberOfBlocks)
{
    CountingMemory upstream;
    KeptMemory memory(&upstream);
    std::vector<void*> blocks;
    for (size_t i = 0; i < KeptMemory::kKept + 3; ++i)
        blocks.push_back(memory.allocate(4 * MB, 64));
    for (void* p : blocks)
        memory.deallocate(p, 4 * MB, 64);
    EXPECT_EQ(KeptMemory::kKept * 4 * MB, memory.KeptBytes());
    EXPECT_EQ(KeptMemory::kKept, upstream.live.size()) << "the oldest went back upstream";
}

TEST(KeptMemory, APictureGivesItsBlockBackWhenItsLastCopyGoes)
{
    CountingMemory upstream;
    KeptMemory memory(&upstream);
    {
        tools::direct2d::wic picture = UnclearedPicture(1024, 1024, &memory);
        ASSERT_EQ(1024, picture.Width());
        ASSERT_EQ(1024, picture.Height());
        tools::direct2d::wic copy = picture;
        picture.Release();
        EXPECT_GE(memory.UsedBytes(), 4 * MB) << "held by the copy";
    }
    EXPECT_EQ(0u, memory.UsedBytes());
    EXPECT_GE(memory.KeptBytes(), 4 * MB);
    // The next picture of that size takes the same block.
    tools::direct2d::wic again = UnclearedPicture(1024, 1024, &memory);
    EXPECT_EQ(1, upstream.allocations);
}

// The counts share one memory: the GUI thread takes and gives back crops while a worker takes
// and gives back its buffers.
TEST(KeptMemoryThreads, TwoThreadsShareTheBlocks)
{
    CountingMemory upstream;
    KeptMemory memory(&upstream);
    const auto work = [&memory](size_t bytes) {
        for (int i = 0; i < 200; ++i) {
            void* p = memory.allocate(bytes, 64);
            static_cast<unsigned char*>(p)[bytes - 1] = 1;
            memory.deallocate(p, bytes, 64);
        }
    };
    std::thread other(work, 6 * MB);
    work(5 * MB);
    other.join();
    EXPECT_EQ(0u, memory.UsedBytes());
    EXPECT_LE(upstream.allocations, 400);
    EXPECT_LE(memory.KeptBytes(), KeptMemory::kKept * 6 * MB);
}

}  // namespace
}  // namespace zel::shape::image
