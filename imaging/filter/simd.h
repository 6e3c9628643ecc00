#pragma once

namespace zel::imaging::filter::detail {

// Which vector width the convolution and median kernels use. Every width computes the same
// single-precision operations in the same order per pixel, so results do not depend on it; the
// choice only lets tests exercise each form. Automatic takes 8-lane AVX2 where the processor has
// it and 4-lane SSE2 elsewhere; forcing AVX2 on a processor without it still gives SSE2.
// Process-wide; change it only while no kernel runs.
enum class Simd { Automatic, Sse2, Avx2 };

void ForceSimd(Simd choice);
// True when the kernels take the AVX2 form.
bool UseAvx2();
// True when the processor can run the AVX2 form.
bool HasAvx2();

}  // namespace zel::imaging::filter::detail
