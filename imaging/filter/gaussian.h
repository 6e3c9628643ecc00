#pragma once

#include "imaging/filter/matrix.h"

namespace zel::imaging::filter {

// Convolutions (correlations: the window is not mirrored) of 32-bit blue, green, red, alpha
// pictures. dst and src are distinct buffers of width x height pixels, rows `stride` bytes apart.
// Inside the window's reach each of blue, green and red is the single-precision sum of
// coefficient x value, taken row after row, left to right, clamped to 0..255 and truncated;
// alpha becomes 255. The outer (size - 1) / 2 rows and columns are copied from src. Pictures of
// no pixels, or rows longer than the stride, are left alone. Only the first of the four copies
// of each coefficient is read. Called on any thread; no state. The fast forms keep a few rows of
// the picture as floats: the certified form of Gaussian-like kernels on the heap (up to about
// 300 KB; if that cannot be had it takes the exact form), the exact form on the
// caller's stack (up to about 180 KB for 7 x 7).

// The convolution of k.Size() (3, 5 or 7); any other size writes nothing.
void gaussian(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k);
// The 3 x 3 convolution with the first nine coefficients of k in memory order.
void gaussian3x3s(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k);
// The plain C++ forms of the size in the name (first N x N coefficients in memory order); the
// kernel must hold at least that many, else nothing is written.
void gaussian3x3s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k);
void gaussian5x5s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k);
void gaussian7x7s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k);

}  // namespace zel::imaging::filter
