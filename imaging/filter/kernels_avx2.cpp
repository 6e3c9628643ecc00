// The vector kernels eight pixels wide, for processors with AVX2 and fused multiply-add
// (chosen at run time).
#include "imaging/filter/kernels_prelude.h"

#pragma GCC target("avx2,fma")
#define ZEL_LANES_AVX2
#include "imaging/filter/lanes.h"
#include "imaging/filter/kernels_body.h"
