#pragma once

// The convolution kernels the imaging tests compare: a kind of kernel by its window and its
// weights, the plain form of each window size, and the check that another form matches it to
// the bit.

#include <string>

#include <gtest/gtest.h>

#include "imaging/filter/gaussian.h"
#include "imaging/filter/matrix.h"
#include "tests/imaging/picture.h"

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

// Runs both forms of a convolution on each picture and expects the same bytes from them, and
// the source left as it was.
template <class Pictures>
void ExpectSame(Convolution fast, Convolution plain, const matrix& k, const Pictures& pictures, const std::string& what)
{
    for (const ::Picture& src : pictures) {
        ::Picture input = src;
        ::Picture a(src.width, src.height, src.stride - src.width * 4, 0xEE);
        ::Picture b = a;
        fast(a.bits(), input.bits(), src.width, src.height, src.stride, k);
        plain(b.bits(), input.bits(), src.width, src.height, src.stride, k);
        ASSERT_EQ(a.bytes, b.bytes) << what << " on " << src.width << "x" << src.height;
        ASSERT_EQ(input.bytes, src.bytes) << what << " changed its source";
    }
}

}  // namespace zel::imaging::filter::test
