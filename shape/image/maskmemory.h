#pragma once

#include <cstddef>
#include <memory_resource>

namespace zel::shape::image {

// Where the region tracers take their masks from unless they are given another resource.
// Blocks of 4 MB and more are mapped from the kernel with transparent huge pages asked for, so
// that filling the mask of a large picture costs a few dozen page faults instead of thousands;
// smaller blocks come from the heap. Allocation failure throws std::bad_alloc. Thread-safe.
std::pmr::memory_resource* MaskMemory() noexcept;

// The least block MaskMemory maps from the kernel; smaller ones come from the heap.
inline constexpr size_t kMaskMemoryLeastMapped = size_t{4} << 20;

}  // namespace zel::shape::image
