/*
 * Both overloads let Labeling build the binarised picture in a separate result and replace the
 * caller's pixels only after it succeeded. The raw version copies into the caller's memory, the
 * wic version moves the new picture in.
 */
#include "fzmodule/measure/holeplug.h"

#include "fzmodule/measure/labeling.h"

#include <cstring>

namespace zel::fzmodule::measure {

bool HolePlug(unsigned char* bits, int width, int height, int stride, int min, int max,
              bool reverse, std::pmr::memory_resource* memory)
{
    const image::PixelView view{bits, width, height, stride};
    if (!view.IsValid()) {
        return false;
    }
    Labeling labeling(memory);
    image::Picture32 result;
    if (!labeling.BinaryImage(result, view, Rect{0, 0, width - 1, height - 1}, min, max,
                              reverse)) {
        return false;
    }
    // Rows are copied singly because the strides may differ: at width 5 and stride 32, 20 bytes
    // are written and 12 padding bytes stay untouched.
    for (int y = 0; y < height; ++y) {
        std::memcpy(bits + static_cast<ptrdiff_t>(y) * stride,
                    result.Bits() + static_cast<ptrdiff_t>(y) * result.Stride(),
                    static_cast<size_t>(width) * 4);
    }
    return true;
}

bool HolePlug(tools::direct2d::wic& image, const tools::direct2d::rectf& rect, int min, int max,
              bool reverse, std::pmr::memory_resource* memory)
{
    Labeling labeling(memory);
    tools::direct2d::wic result;
    // The casts cut toward zero: 10.9 becomes 10 and -0.5 becomes 0.
    const Rect r{static_cast<int>(rect.left), static_cast<int>(rect.top),
                 static_cast<int>(rect.right), static_cast<int>(rect.bottom)};
    if (!labeling.BinaryImage(result, image, r, min, max, reverse)) {
        return false;
    }
    image = std::move(result);
    return true;
}

}  // namespace zel::fzmodule::measure
