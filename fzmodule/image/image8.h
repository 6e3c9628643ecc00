#pragma once

#include <memory_resource>

#include "fzmodule/image/pixelblock.h"

namespace zel::fzmodule::image {

// An 8-bit working plane: width * height bytes, rows without gaps (the row step is the
// width), 16-byte aligned and zero-filled at construction. Owns its buffer; never copied.
// A plane whose memory could not be had is empty (Bits() null, size 0 x 0).
class Image8 : public PixelBlock {
public:
    Image8(int width, int height,
           std::pmr::memory_resource* memory = std::pmr::get_default_resource());
    Image8(const Image8&) = delete;
    Image8& operator=(const Image8&) = delete;
};

}  // namespace zel::fzmodule::image
