#pragma once

#include <cstddef>
#include <memory_resource>

namespace zel::shape::image {

// Where the region tracers take their masks from unless they are given another resource.
// Blocks of 4 MB and more are mapped from the kernel and go back to it whole when freed;
// smaller blocks come from the heap. Allocation failure throws std::bad_alloc. Thread-safe.
//
// The mapped blocks take the kernel's ordinary pages, not huge ones: where the host takes back
// its guests' free memory, a fresh huge page costs several times its ordinary pages
// (tools/system/hugepages.h; an automatic count's first count of a process lost 20-60 ms of
// its 60-150 to it). A block is written through from its start, so its pages come in order
// either way.
std::pmr::memory_resource* MaskMemory() noexcept;

// The least block MaskMemory maps from the kernel; smaller ones come from the heap.
inline constexpr size_t kMaskMemoryLeastMapped = size_t{4} << 20;

}  // namespace zel::shape::image
