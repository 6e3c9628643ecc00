// The vector kernels sixteen pixels wide, for processors with AVX-512 foundation and
// byte/word instructions (chosen at run time).
#include "imaging/filter/kernels_prelude.h"

#pragma GCC target("avx2,avx512f,avx512bw")
#define ZEL_LANES_AVX512
#include "imaging/filter/lanes.h"
#include "imaging/filter/kernels_body.h"
