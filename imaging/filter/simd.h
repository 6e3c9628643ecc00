#pragma once

namespace zel::imaging::filter::detail {

// Which vector width the convolution, median and grey-plane kernels use. Every width gives the
// same bytes (the exact sums in the same order per pixel, estimates only where certified), so
// results do not depend on it; the choice only lets tests exercise each form. Automatic takes
// the widest the processor has: AVX-512 (foundation, byte/word and doubleword/quadword
// instructions), else AVX2 with fused multiply-add, else SSE2. Forcing a width the processor
// lacks gives the widest it has below that one. Process-wide; change it only while no kernel
// runs.
enum class Simd { Automatic, Sse2, Avx2, Avx512 };

void ForceSimd(Simd choice);
// The width the kernels take now: Sse2, Avx2 or Avx512, never Automatic.
Simd Level();
// The widest width this processor can run.
Simd Hardware();

}  // namespace zel::imaging::filter::detail
