/*
 * Opens PixelBlock's protected allocation and release to callers, with four bytes per pixel.
 */
#include "fzmodule/image/picture32.h"

namespace zel::fzmodule::image {

bool Picture32::Create(int width, int height, std::pmr::memory_resource* memory)
{
    return _Allocate(width, height, 4, memory);
}

void Picture32::Release()
{
    _Release();
}

}  // namespace zel::fzmodule::image
