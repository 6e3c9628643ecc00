/*
 * Picks the kernel table for each call: Vector() asks Level(), which limits the forced choice to
 * what Hardware() found.
 */
#include "imaging/filter/simd.h"

#include "imaging/filter/kernels.h"

#include <atomic>

namespace zel::imaging::filter::detail {
namespace {

std::atomic<Simd> forced{Simd::Automatic};

}  // namespace

void ForceSimd(Simd choice)
{
    forced.store(choice, std::memory_order_relaxed);
}

Simd Hardware()
{
    // Probed once, on the first call. AVX2 without fused multiply-add counts as Sse2.
    static const Simd widest =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq")
            ? Simd::Avx512
        : __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? Simd::Avx2
                                                                          : Simd::Sse2;
    return widest;
}

Simd Level()
{
    const Simd choice = forced.load(std::memory_order_relaxed);
    const Simd widest = Hardware();
    // Relies on the enumerators rising with width: Avx512 forced on an AVX2 processor compares
    // greater and yields Avx2.
    if (choice == Simd::Automatic || static_cast<int>(choice) > static_cast<int>(widest)) {
        return widest;
    }
    return choice;
}

const VectorKernels& Vector()
{
    switch (Level()) {
    case Simd::Avx512:
        return Avx512Kernels();
    case Simd::Avx2:
        return Avx2Kernels();
    default:
        return Sse2Kernels();
    }
}

}  // namespace zel::imaging::filter::detail
