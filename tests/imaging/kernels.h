#pragma once

// The convolution kernels the imaging tests compare: a kind of kernel by its window and its
// weights, and the plain form of each window size, which every vector form must match to the
// bit.

#include "imaging/filter/gaussian.h"
#include "imaging/filter/matrix.h"

namespace zel::imaging::filter::test {

struct KernelKind {
    const char* name;
    int n;
    float sigma;
    float amount;  // 0: plain Gaussian, < 0: box

    // Puts the kind's weights into the kernel.
    void Into(matrix& k) const
    {
        if (amount < 0) {
            k.Median(n);
        } else {
            k.Gaussian(n, sigma);
            if (amount > 0) {
                k.Unsharp(amount);
            }
        }
    }
};

using Convolution = void (*)(unsigned char*, unsigned char*, int, int, int, const matrix&);

// The plain form of the n x n convolution.
inline Convolution PlainConvolution(int n)
{
    return n == 3 ? gaussian3x3s_cpp : n == 5 ? gaussian5x5s_cpp : gaussian7x7s_cpp;
}

}  // namespace zel::imaging::filter::test
