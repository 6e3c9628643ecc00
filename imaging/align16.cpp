#include "imaging/align16.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace zel::imaging {

align16::align16(align16&& other) noexcept : mData(other.mData), mSize(other.mSize)
{
    other.mData = nullptr;
    other.mSize = 0;
}

align16& align16::operator=(align16&& other) noexcept
{
    if (this != &other) {
        Free();
        mData = other.mData;
        mSize = other.mSize;
        other.mData = nullptr;
        other.mSize = 0;
    }
    return *this;
}

namespace {

// Blocks of whole pictures come straight from the kernel as zero pages; asking for huge pages
// turns the first touch of a 50 MB plane from thousands of page faults into a few dozen.
constexpr size_t kMapped = size_t{4} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

size_t MappedLength(size_t size)
{
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

unsigned char* align16::Alloc(size_t size)
{
    Free();
    if (size == 0) {
        return nullptr;
    }
    void* p = nullptr;
    if (size >= kMapped) {
        void* m = mmap(nullptr, MappedLength(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            throw std::bad_alloc();
        }
        madvise(m, MappedLength(size), MADV_HUGEPAGE);
        p = m;
    } else {
        // glibc's blocks are 16-byte aligned on x86-64, which is checked rather than assumed.
        const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
        p = std::calloc(rounded, 1);
        if (p && reinterpret_cast<uintptr_t>(p) % 16 != 0) {
            std::free(p);
            p = std::aligned_alloc(16, rounded);
            if (p) {
                std::memset(p, 0, rounded);
            }
        }
        if (!p) {
            throw std::bad_alloc();
        }
    }
    mData = static_cast<unsigned char*>(p);
    mSize = size;
    return mData;
}

void align16::Free()
{
    if (mData && mSize >= kMapped) {
        munmap(mData, MappedLength(mSize));
    } else {
        std::free(mData);
    }
    mData = nullptr;
    mSize = 0;
}

}  // namespace zel::imaging
