/*
 * Takes pixel memory from a memory resource and keeps that resource and the byte count in the
 * deleter, because deallocate needs the size and alignment given to allocate. The resource must
 * therefore outlive the block.
 */
#include "fzmodule/image/pixelblock.h"

#include <cstring>
#include <new>

namespace zel::fzmodule::image {

void PixelBlock::Free::operator()(unsigned char* p) const
{
    if (p) {
        memory->deallocate(p, bytes, 16);
    }
}

bool PixelBlock::_Allocate(int width, int height, int bytesPerPixel, std::pmr::memory_resource* memory)
{
    if (width <= 0 || height <= 0 || memory == nullptr) {
        return false;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) *
                         static_cast<size_t>(bytesPerPixel);
    unsigned char* p = nullptr;
    try {
        p = static_cast<unsigned char*>(memory->allocate(bytes, 16));
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memset(p, 0, bytes);
    // The old block is freed only here, through its own deleter, so old and new briefly exist
    // together.
    mBits = std::unique_ptr<unsigned char[], Free>(p, Free{memory, bytes});
    mWidth = width;
    mHeight = height;
    return true;
}

void PixelBlock::_Release()
{
    mBits.reset();
    mWidth = 0;
    mHeight = 0;
}

}  // namespace zel::fzmodule::image
