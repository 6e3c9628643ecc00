/*
 * Checks that a block comes back 16-byte aligned and zeroed at sizes from one byte to just over
 * nine megabytes, and that a move leaves its source without data while the pointer itself
 * survives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "imaging/align16.h"

using zel::imaging::align16;

namespace {

TEST(ImagingAlign16, SmallAndPictureSizedBlocksAreAlignedAndZeroed)
{
    for (size_t size : {size_t{1}, size_t{6}, size_t{1000}, size_t{5} << 20, (size_t{9} << 20) + 3}) {
        align16 block;
        unsigned char* p = block.Alloc(size);
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        EXPECT_EQ(block.Size(), size);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[size / 2], 0);
        EXPECT_EQ(p[size - 1], 0);
        p[size - 1] = 9;
    }
}

TEST(ImagingAlign16, MovingHandsTheBlockOver)
{
    align16 a(size_t{6} << 20);
    unsigned char* p = a.Data();
    align16 b(std::move(a));
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(b.Data(), p);
    align16 c(16);
    c = std::move(b);
    EXPECT_EQ(c.Data(), p);
    // Asking for zero bytes returns null and resets the size, even though the object held a block
    // until then.
    EXPECT_EQ(c.Alloc(0), nullptr);
    EXPECT_EQ(c.Size(), 0u);
}

}  // namespace
