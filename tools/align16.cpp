#include "tools/align16.h"

#include <cstring>
#include <new>
#include <utility>

namespace zel::tools {

namespace {
constexpr std::align_val_t kAlignment{16};
}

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
    void* fresh = ::operator new(bytes, kAlignment);
    std::memset(fresh, 0, bytes);
    Free();
    mData = fresh;
    mSize = bytes;
    return mData;
}

void align16::Free() noexcept
{
    if (mData)
        ::operator delete(mData, kAlignment);
    mData = nullptr;
    mSize = 0;
}

}  // namespace zel::tools
