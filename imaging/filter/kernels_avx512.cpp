// The vector kernels sixteen pixels wide, for processors with AVX-512 foundation and
// byte/word instructions (chosen at run time).
// Everything the kernel body uses from the standard library and the intrinsics is declared here,
// before the instruction-set pragma, so that only this unit's own functions take the wider set.
#include <cstddef>
#include <type_traits>

#include <emmintrin.h>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include "imaging/filter/kernels.h"

#pragma GCC target("avx2,avx512f,avx512bw")
#define ZEL_LANES_AVX512
#include "imaging/filter/lanes.h"
#include "imaging/filter/kernels_body.h"

namespace zel::imaging::filter::detail {

const VectorKernels& Avx512Kernels()
{
    return Table<Avx512Lanes>();
}

}  // namespace zel::imaging::filter::detail
