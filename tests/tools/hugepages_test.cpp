#include "tools/system/hugepages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace hugepages_test {

using zel::tools::system::AdviseHugePages;
using zel::tools::system::kHugePage;
using zel::tools::system::MakePresent;

// A fresh anonymous mapping whose start lies on a huge-page boundary, unmapped at the end.
class Fresh {
public:
    explicit Fresh(size_t bytes) : mBytes(bytes)
    {
        mRaw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mRaw == MAP_FAILED)
            mRaw = nullptr;
        else
            mBase = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(mRaw) + kHugePage - 1) &
                                                     ~(kHugePage - 1));
    }
    ~Fresh()
    {
        if (mRaw)
            munmap(mRaw, mBytes + kHugePage);
    }
    Fresh(const Fresh&) = delete;
    Fresh& operator=(const Fresh&) = delete;

    unsigned char* Base() const { return mBase; }

    // How many of the first `bytes` bytes' pages are present.
    size_t Present(size_t bytes) const
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> map((bytes + page - 1) / page);
        if (mincore(mBase, bytes, map.data()) != 0)
            return 0;
        return static_cast<size_t>(std::count_if(map.begin(), map.end(), [](unsigned char m) { return m & 1; }));
    }
    size_t Pages(size_t bytes) const
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page;
    }

private:
    size_t mBytes;
    void* mRaw = nullptr;
    unsigned char* mBase = nullptr;
};

// Whether the kernel makes pages present without writing them (5.14 on): before, MakePresent
// leaves them to be faulted in.
bool CanMakePresent()
{
    Fresh probe(kHugePage);
    return probe.Base() && madvise(probe.Base(), 4096, 23 /* populate for writing */) == 0;
}

// Whether the mapping that holds `at` may have huge pages, as /proc/self/smaps tells; false
// when it does not tell.
bool HugeEligible(const void* at)
{
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t a = reinterpret_cast<uintptr_t>(at);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
            inside = a >= from && a < to;
            continue;
        }
        int eligible = 0;
        if (inside && std::sscanf(line.c_str(), "THPeligible: %d", &eligible) == 1)
            return eligible == 1;
    }
    return false;
}

bool HugePagesOffered()
{
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(enabled, modes);
    return !modes.empty() && modes.find("[never]") == std::string::npos;
}

// Lengths of whole stretches, of a partial last one, and of less than one; every page ends up
// present, and what was written before stays.
TEST(HugePages, MakePresentFillsTheRangeAndKeepsItsContent)
{
    if (!CanMakePresent())
        GTEST_SKIP() << "this kernel makes no page present unwritten";
    for (size_t bytes : {kHugePage / 2, 3 * kHugePage, 5 * kHugePage + 3 * 4096 + 17}) {
        Fresh block(bytes);
        ASSERT_TRUE(block.Base());
        const size_t spots[] = {0, bytes / 3, bytes - 1};
        for (size_t at : spots)
            block.Base()[at] = 0x5A;
        std::atomic<size_t> next{0};
        std::atomic<bool> stop{false};
        MakePresent(block.Base(), bytes, next, stop);
        EXPECT_EQ(block.Present(bytes), block.Pages(bytes)) << bytes;
        for (size_t at : spots)
            EXPECT_EQ(block.Base()[at], 0x5A) << bytes << " at " << at;
        EXPECT_EQ(block.Base()[bytes / 2], 0) << bytes;
    }
}

// A stop set before the start makes nothing present; one that comes later ends the work.
TEST(HugePages, MakePresentEndsAtTheStop)
{
    constexpr size_t bytes = 4 * kHugePage;
    Fresh block(bytes);
    ASSERT_TRUE(block.Base());
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{true};
    MakePresent(block.Base(), bytes, next, stop);
    EXPECT_EQ(block.Present(bytes), 0u);
    EXPECT_EQ(next.load(), 0u) << "no stretch was taken";
}

// Threads sharing the offset take each stretch once between them.
TEST(HugePagesThreads, ThreadsSharingTheOffsetFillTheRangeTogether)
{
    if (!CanMakePresent())
        GTEST_SKIP() << "this kernel makes no page present unwritten";
    constexpr size_t bytes = 12 * kHugePage + 4096;
    Fresh block(bytes);
    ASSERT_TRUE(block.Base());
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] { MakePresent(block.Base(), bytes, next, stop); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(block.Present(bytes), block.Pages(bytes));
    EXPECT_FALSE(stop.load());
    EXPECT_GE(next.load(), bytes);
}

// The advice covers the whole huge-page stretches inside a range that starts and ends between
// them, and nothing outside the range; a range of no whole stretch is left alone.
TEST(HugePages, AdviceCoversTheWholeStretchesInsideTheRange)
{
    if (!HugePagesOffered())
        GTEST_SKIP() << "this kernel gives no huge pages";
    constexpr size_t bytes = 6 * kHugePage;
    Fresh block(bytes);
    ASSERT_TRUE(block.Base());
    unsigned char* const base = block.Base();
    if (HugeEligible(base + kHugePage))
        GTEST_SKIP() << "every mapping may have huge pages here: the advice changes nothing";
    AdviseHugePages(base + 4096 + 100, 4 * kHugePage);  // whole stretches 1 to 3
    EXPECT_FALSE(HugeEligible(base));
    EXPECT_TRUE(HugeEligible(base + kHugePage));
    EXPECT_TRUE(HugeEligible(base + 3 * kHugePage + 5));
    EXPECT_FALSE(HugeEligible(base + 4 * kHugePage));
    AdviseHugePages(base + 4 * kHugePage + 4096, kHugePage);  // within stretches 4 and 5
    EXPECT_FALSE(HugeEligible(base + 4 * kHugePage));
    EXPECT_FALSE(HugeEligible(base + 5 * kHugePage));
}

}  // namespace hugepages_test
