#pragma once

// The vector forms of the convolution and the 3 x 3 and 5 x 5 medians, one table per vector width. Each
// table is built from one body (imaging/filter/kernels_body.h) over that width's lane type, in
// a unit compiled for its instruction set; Vector() hands out the table of the width the
// processor and detail::ForceSimd allow. Pointers in the tables are called on any thread.

#include <cstddef>
#include <cstdint>

namespace zel::imaging::filter::detail {

// A Gaussian-like kernel split for the certified estimate (see SplitKernel in gaussian.cpp):
// rows a, columns b (four equal copies each, for the vector loads), the centre's correction and
// the bound on the estimate's distance from the reference sum.
struct Split {
    bool usable = false;
    alignas(16) float a[7][4];
    alignas(16) float b[7][4];
    float centre = 0.0f;
    float delta = 0.0f;
};

// Kernels work inside the border the window cannot reach; the caller copies that border.
// `k` holds N x N coefficients, four equal copies each, 16-byte aligned.
using Exact = void (*)(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                       const float* k);
using Verified = void (*)(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                          const float* k, const Split& s);
using Median = void (*)(unsigned char* dst, const unsigned char* src, int width, int height, int stride);
// One byte a pixel into dst, rows `width` bytes apart: trunc(kGreyRed * red + kGreyGreen * green
// + kGreyBlue * blue), summed in that order in single precision; 0 read as 1 when raised.
using Grey = void (*)(unsigned char* dst, const unsigned char* src, int width, int height, int stride);

// The binarisation's pixels as bits: bit x % 64 of word y * words + x / 64 set for each pixel
// that turns black, its brightness trunc((kGreyGreen * green + kGreyBlue * blue) + kGreyRed *
// red), summed in that order in single precision, lying outside low .. high (inside them with
// reverse); every other bit of the rows' words cleared.
using BlackBits = void (*)(uint64_t* bits, size_t words, const unsigned char* src, ptrdiff_t stride, int width,
                           int height, int low, int high, bool reverse);

constexpr float kGreyRed = 0.298912f;
constexpr float kGreyGreen = 0.586611f;
constexpr float kGreyBlue = 0.114478f;

struct VectorKernels {
    Exact exact[3];        // N = 3, 5, 7
    Verified verified[3];  // N = 3, 5, 7
    Median median3;
    Median median5;
    Grey grey;        // monotone8
    Grey greyRaised;  // monotone8fz: no 0
    BlackBits blackBits;
};

const VectorKernels& Sse2Kernels();
const VectorKernels& Avx2Kernels();
const VectorKernels& Avx512Kernels();
// The table of detail::Level().
const VectorKernels& Vector();

// The 3 x 3 and 5 x 5 medians of one pixel by the plain counting sort, alpha 255 (pictures too
// narrow for a vector).
void MedianPixel3(unsigned char* d, const unsigned char* src, int x, int y, int stride);
void MedianPixel5(unsigned char* d, const unsigned char* src, int x, int y, int stride);

}  // namespace zel::imaging::filter::detail
