// The vector kernels sixteen pixels wide, for processors with AVX-512 foundation and
// byte/word and doubleword/quadword instructions (chosen at run time).
#include "imaging/filter/kernels_prelude.h"

#pragma GCC target("avx2,fma,avx512f,avx512bw,avx512dq")
#define ZEL_LANES_AVX512
#include "imaging/filter/lanes.h"
#include "imaging/filter/kernels_body.h"
