#include "fzmodule/image/image8.h"

#include <cstring>
#include <new>

namespace zel::fzmodule::image {

void Image8::Free::operator()(unsigned char* p) const
{
    if (p) {
        memory->deallocate(p, bytes, 16);
    }
}

Image8::Image8(int width, int height, std::pmr::memory_resource* memory)
{
    if (width <= 0 || height <= 0 || memory == nullptr) {
        return;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    try {
        auto* p = static_cast<unsigned char*>(memory->allocate(bytes, 16));
        std::memset(p, 0, bytes);
        mBits = std::unique_ptr<unsigned char[], Free>(p, Free{memory, bytes});
        mWidth = width;
        mHeight = height;
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace zel::fzmodule::image
