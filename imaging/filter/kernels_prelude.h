#pragma once

// What the kernel body uses from the standard library and the intrinsics, declared before a
// kernel unit's instruction-set pragma so that only the unit's own functions take the wider set.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include <emmintrin.h>
// GCC 12 reports its own AVX-512 wrappers' undefined-value placeholders as maybe uninitialised.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#include "imaging/filter/kernels.h"
