#include "imaging/filter/simd.h"

#include <atomic>

namespace zel::imaging::filter::detail {
namespace {

std::atomic<Simd> forced{Simd::Automatic};

}  // namespace

void ForceSimd(Simd choice)
{
    forced.store(choice, std::memory_order_relaxed);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool UseAvx2()
{
    return forced.load(std::memory_order_relaxed) != Simd::Sse2 && HasAvx2();
}

}  // namespace zel::imaging::filter::detail
