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
    for (int y = 0; y < height; ++y) {
        std::memcpy(bits + static_cast<ptrdiff_t>(y) * stride,
                    result.Bits() + static_cast<ptrdiff_t>(y) * result.Stride(),
                    static_cast<size_t>(width) * 4);
    }
    return true;
}

}  // namespace zel::fzmodule::measure
