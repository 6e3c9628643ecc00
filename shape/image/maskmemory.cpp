/*
 * Serves mask buffers from a single shared memory resource that splits requests by size between
 * the aligned heap and anonymous private mappings.
 */
#include "shape/image/maskmemory.h"

#include <new>

#include <sys/mman.h>

namespace zel::shape::image {
namespace {

class mapped_resource final : public std::pmr::memory_resource {
    void* do_allocate(size_t bytes, size_t alignment) override
    {
        if (bytes < kMaskMemoryLeastMapped) {
            return ::operator new(bytes, std::align_val_t{alignment < 16 ? 16 : alignment});
        }
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            throw std::bad_alloc();
        }
        return block;
    }

    void do_deallocate(void* block, size_t bytes, size_t alignment) override
    {
        // The size alone tells which source the block came from, so bytes and alignment must be
        // those of the allocation; the heap branch also needs the same raised alignment.
        if (bytes < kMaskMemoryLeastMapped) {
            ::operator delete(block, std::align_val_t{alignment < 16 ? 16 : alignment});
        } else {
            munmap(block, bytes);
        }
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

std::pmr::memory_resource* MaskMemory() noexcept
{
    // Constructed on the first call; concurrent first calls wait for it.
    static mapped_resource resource;
    return &resource;
}

}  // namespace zel::shape::image
