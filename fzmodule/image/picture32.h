#pragma once

#include <memory_resource>

#include "fzmodule/image/pixelblock.h"
#include "fzmodule/image/pixelview.h"

namespace zel::fzmodule::image {

// An owned 32-bit picture (blue, green, red, alpha; rows of exactly 4 * width bytes),
// the form in which the analysis hands a picture back. Movable, not copyable.
class Picture32 : public PixelBlock {
public:
    // Replaces the picture by a zero-filled one (transparent black); false, and the old
    // picture kept, when the memory cannot be had or a size is not positive.
    bool Create(int width, int height,
                std::pmr::memory_resource* memory = std::pmr::get_default_resource());
    void Release();

    int Stride() const { return Width() * 4; }
    PixelView View() const { return PixelView{Bits(), Width(), Height(), Stride()}; }
};

}  // namespace zel::fzmodule::image
