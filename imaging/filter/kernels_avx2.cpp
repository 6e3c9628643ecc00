// The vector kernels eight pixels wide, for processors with AVX2 (chosen at run time).
#include "imaging/filter/kernels_prelude.h"

#pragma GCC target("avx2")
#define ZEL_LANES_AVX2
#include "imaging/filter/lanes.h"
#include "imaging/filter/kernels_body.h"
