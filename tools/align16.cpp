/*
 * Allocates zero-filled memory in two ways, aligned operator new for small blocks and anonymous
 * mmap from kMapped bytes on. Nothing records which way a block came: Free works it out from mSize
 * alone, so mData and mSize must change together, and moves hand over both.
 */
#include "tools/align16.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

#include "tools/system/hugepages.h"

namespace zel::tools {

namespace {
constexpr std::align_val_t kAlignment{16};

// Blocks of whole pictures come straight from the kernel as zero pages, asked for as huge pages.
constexpr size_t kMapped = size_t{4} << 20;
using system::kHugePage;

// Rounds up to whole huge pages. Alloc and Free must put the same byte count through it, so that
// munmap covers the entire mapping.
size_t MappedLength(size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}
}  // namespace

align16::align16(align16&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0))
{
}

align16& align16::operator=(align16&& other) noexcept
{
    if (this != &other) {
        Free();
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

void* align16::Alloc(size_t bytes)
{
    if (bytes == 0) {
        Free();
        return nullptr;
    }
    void* fresh = nullptr;
    if (bytes >= kMapped) {
        if (bytes > SIZE_MAX - kHugePage) {
            throw std::bad_alloc();
        }
        fresh = mmap(nullptr, MappedLength(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED) {
            throw std::bad_alloc();
        }
        system::AdviseHugePages(fresh, MappedLength(bytes));
    } else {
        fresh = ::operator new(bytes, kAlignment);
        std::memset(fresh, 0, bytes);
    }
    // The old block goes only once the new one exists, and Free needs the old mSize, so both
    // fields are overwritten after it.
    Free();
    mData = fresh;
    mSize = bytes;
    return mData;
}

void align16::Free() noexcept
{
    if (mData && mSize >= kMapped)
        munmap(mData, MappedLength(mSize));
    else if (mData)
        ::operator delete(mData, kAlignment);
    mData = nullptr;
    mSize = 0;
}

}  // namespace zel::tools
