#include "imaging/align16.h"

#include <cstdlib>
#include <cstring>
#include <new>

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

unsigned char* align16::Alloc(size_t size)
{
    Free();
    if (size == 0) {
        return nullptr;
    }
    // aligned_alloc wants a multiple of the alignment.
    const size_t rounded = (size + 15) & ~static_cast<size_t>(15);
    void* p = std::aligned_alloc(16, rounded);
    if (!p) {
        throw std::bad_alloc();
    }
    std::memset(p, 0, rounded);
    mData = static_cast<unsigned char*>(p);
    mSize = size;
    return mData;
}

void align16::Free()
{
    std::free(mData);
    mData = nullptr;
    mSize = 0;
}

}  // namespace zel::imaging
