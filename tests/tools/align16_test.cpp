/*
 * Checks a 16-byte aligned buffer that zeroes what it allocates, can be moved but not copied, and
 * survives a failed allocation. The sizes run from one byte to several megabytes, to cover heap
 * blocks as well as mapped ones.
 */
#include "tools/align16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

using zel::tools::align16;

static_assert(!std::is_copy_constructible_v<align16>, "a buffer has one owner");
static_assert(std::is_nothrow_move_constructible_v<align16>);

TEST(Align16, AllocGivesAlignedZeroedMemoryOfEverySize)
{
    align16 buffer;
    EXPECT_TRUE(buffer.IsEmpty());
    for (size_t bytes : {size_t{1}, size_t{3}, size_t{15}, size_t{16}, size_t{17}, size_t{1000}, size_t{1} << 20,
                         size_t{5} << 20, (size_t{9} << 20) + 3}) {  // picture-sized: mapped pages
        void* p = buffer.Alloc(bytes);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(p, buffer.Get());
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16) << bytes;
        EXPECT_EQ(bytes, buffer.Size());
        const auto* b = buffer.As<unsigned char>();
        // Samples about 64 places in a large block: for 1 MiB the step is 16385. Up to 63 bytes,
        // each byte is read.
        for (size_t i = 0; i < bytes; i += 1 + bytes / 64)
            ASSERT_EQ(0, b[i]) << bytes;
        buffer.As<unsigned char>()[bytes - 1] = 0xAB;   // the whole size is usable
    }
    // Zero bytes releases the block and gives null instead of throwing.
    EXPECT_EQ(nullptr, buffer.Alloc(0));
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(0u, buffer.Size());
}

TEST(Align16, MoveHandsOverOwnership)
{
    align16 a(64);
    a.As<uint32_t>()[3] = 7;
    void* p = a.Get();
    align16 b(std::move(a));
    EXPECT_EQ(p, b.Get());
    EXPECT_EQ(7u, b.As<uint32_t>()[3]);
    EXPECT_TRUE(a.IsEmpty());

    align16 c(32);
    c = std::move(b);   // c's old buffer is freed, b's is taken over
    EXPECT_EQ(p, c.Get());
    EXPECT_EQ(64u, c.Size());
    EXPECT_TRUE(b.IsEmpty());
    // Moving onto itself must not free the block.
    c = std::move(c);
    EXPECT_EQ(p, c.Get());
}

TEST(Align16, FailedAllocLeavesTheOldBufferAsItWas)
{
    // Both kinds of block: the small one from the heap, the picture-sized one mapped.
    for (size_t bytes : {size_t{64}, size_t{6} << 20}) {
        align16 buffer(bytes);
        buffer.As<unsigned char>()[5] = 42;
        void* p = buffer.Get();
        // Rounding this size up to a multiple of 16 would wrap past zero to a tiny one; the next
        // size does not wrap but is far too large to get.
        EXPECT_THROW(buffer.Alloc(SIZE_MAX - 8), std::bad_alloc) << bytes;
        EXPECT_THROW(buffer.Alloc(SIZE_MAX / 2), std::bad_alloc) << bytes;
        EXPECT_EQ(p, buffer.Get()) << bytes;
        EXPECT_EQ(bytes, buffer.Size()) << bytes;
        EXPECT_EQ(42, buffer.As<unsigned char>()[5]) << bytes;
    }
}
