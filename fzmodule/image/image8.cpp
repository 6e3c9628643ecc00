/*
 * Allocates one byte per pixel; failure shows only through IsEmpty().
 */
#include "fzmodule/image/image8.h"

namespace zel::fzmodule::image {

Image8::Image8(int width, int height, std::pmr::memory_resource* memory)
{
    _Allocate(width, height, 1, memory);
}

}  // namespace zel::fzmodule::image
