/*
 * Sizes a 32-bit picture buffer: a side of zero or less empties the object, and a stride too short
 * for the row becomes width * 4.
 */
#include "imaging/dib.h"

#include <cstddef>

namespace zel::imaging {

void dib::Alloc(int width, int height, int stride)
{
    if (width <= 0 || height <= 0) {
        mBlock.Free();
        mBits = nullptr;
        mWidth = mHeight = mStride = 0;
        return;
    }
    if (stride < width * 4) {
        stride = width * 4;
    }
    mBits = mBlock.Alloc(static_cast<size_t>(stride) * static_cast<size_t>(height));
    mWidth = width;
    mHeight = height;
    mStride = stride;
}

}  // namespace zel::imaging
