/*
 * Wraps or allocates the pixel memory. mBits is what the accessors use in both cases; mOwned is
 * set only by Alloc and just keeps the memory alive, so a view leaves it empty and frees nothing.
 */
#include "tools/graphic/dib.h"

#include <cstring>
#include <new>

namespace zel::tools::graphic {

namespace {
constexpr uint64_t kMaxBytes = uint64_t(4) << 30;

// Memory from the aligned array new must go back through the matching delete with the same
// alignment.
struct AlignedFree {
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(16)); }
};
}  // namespace

dib::dib(void* bits, int width, int height, int stride)
{
    // Dividing the stride avoids the overflow that width * 4 could cause in int. Negative strides
    // fail here too.
    if (!bits || width <= 0 || height <= 0 || stride / 4 < width)
        return;
    mBits = static_cast<uint8_t*>(bits);
    mWidth = width;
    mHeight = height;
    mStride = stride;
}

bool dib::Alloc(int width, int height, int stride)
{
    // Dropping the old buffer first means a failed Alloc leaves this object empty, while other
    // copies keep theirs.
    Release();
    if (width <= 0 || height <= 0 || stride < 0)
        return false;
    const uint64_t row = uint64_t(width) * 4;
    // A width of 5 needs 20 bytes, which rounds up to a stride of 32.
    const uint64_t s = stride == 0 ? (row + 15) / 16 * 16 : uint64_t(stride);
    if (s < row || s > uint64_t(INT32_MAX))
        return false;
    const uint64_t bytes = s * uint64_t(height);
    if (bytes > kMaxBytes)
        return false;
    uint8_t* p = static_cast<uint8_t*>(::operator new[](size_t(bytes), std::align_val_t(16), std::nothrow));
    if (!p)
        return false;
    std::memset(p, 0, size_t(bytes));
    mOwned = std::shared_ptr<uint8_t>(p, AlignedFree());
    mBits = p;
    mWidth = width;
    mHeight = height;
    mStride = int(s);
    return true;
}

void dib::Release()
{
    mOwned.reset();
    mBits = nullptr;
    mWidth = mHeight = mStride = 0;
}

uint8_t* dib::Row(int y) const
{
    if (!mBits || y < 0 || y >= mHeight)
        return nullptr;
    // The product is taken in size_t because an offset in a large buffer can exceed int.
    return mBits + size_t(y) * size_t(mStride);
}

}  // namespace zel::tools::graphic
