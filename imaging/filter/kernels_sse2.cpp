// The vector kernels four pixels wide: the width the library is built for.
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

#include "imaging/filter/lanes.h"
#include "imaging/filter/kernels_body.h"

namespace zel::imaging::filter::detail {

const VectorKernels& Sse2Kernels()
{
    return Table<Sse2Lanes>();
}

}  // namespace zel::imaging::filter::detail
