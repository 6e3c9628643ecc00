#pragma once

#include <cstdint>

namespace zel::fzmodule::image {

// A read-only window on a 32-bit picture: bytes blue, green, red, alpha; row y starts
// y * stride bytes after `bits`. The caller owns the pixels (usually a locked picture)
// and keeps them alive and unchanged for the duration of the call it passes them to.
struct PixelView {
    const unsigned char* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    // A view the analysis code can read: pixels present, rows at least 4 * width bytes.
    bool IsValid() const
    {
        return bits != nullptr && width > 0 && height > 0 &&
               static_cast<int64_t>(stride) >= static_cast<int64_t>(width) * 4;
    }
};

}  // namespace zel::fzmodule::image
