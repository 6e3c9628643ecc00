/*
 * Screens the arguments of a brightness binarisation, then passes them unchanged to the kernel
 * that detail::Vector() supplies.
 */
#include "imaging/filter/blackbits.h"

#include "imaging/filter/kernels.h"

namespace zel::imaging::filter {

void black_bits(uint64_t* bits, size_t words, const unsigned char* pixels, ptrdiff_t stride, int width, int height,
                int low, int high, bool reverse)
{
    // Width is already positive here, so the cast cannot wrap; width 65 needs words >= 2.
    if (!bits || !pixels || width <= 0 || height <= 0 || words * 64 < static_cast<size_t>(width))
        return;
    detail::Vector().blackBits(bits, words, pixels, stride, width, height, low, high, reverse);
}

}  // namespace zel::imaging::filter
