/*
 * Takes and returns adapter blocks through a recycler each thread has for itself, set up with
 * 262,144, enough for 50,000 particles of five rows (250,000).
 */
#include "shape/measure/Adapter.h"

#include "tools/system/heap.h"

namespace zel::shape::measure {

namespace {

// The list rows of about 50,000 particles.
constexpr std::size_t kKeptAdapters = std::size_t{1} << 18;

constinit thread_local tools::system::heap::Recycler tAdapterBlocks(sizeof(Adapter), kKeptAdapters);

}  // namespace

void* Adapter::operator new(std::size_t bytes)
{
    return tAdapterBlocks.Take(bytes);
}

void Adapter::operator delete(void* block, std::size_t bytes) noexcept
{
    tAdapterBlocks.Give(block, bytes);
}

}  // namespace zel::shape::measure
