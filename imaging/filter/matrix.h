#pragma once

#include "tools/align16.h"

namespace zel::imaging::filter {

// An n x n kernel of single-precision coefficients, row-major (row i, column j at i * n + j).
// Each coefficient takes 16 bytes: the same value four times, one copy per byte lane of a
// pixel (blue, green, red, alpha), so one 4-lane multiplication weights a whole pixel. The block
// is 16-byte aligned and owned by the object. Not copyable, not thread-safe while changed.
class matrix {
public:
    matrix() = default;
    virtual ~matrix() = default;

    matrix(const matrix&) = delete;
    matrix& operator=(const matrix&) = delete;

    // Size n with n * n coefficients of 0.
    void Create(int n);
    void Release();

    int Size() const { return size; }
    operator float*() const { return buffer.As<float>(); }

    // Coefficient (row, column), the first of its four copies.
    float At(int row, int column) const;
    // Writes all four copies of coefficient (row, column).
    void Set(int row, int column, float value);

    // A box kernel: every coefficient 1 / (n * n).
    void Median(int n);
    // The Gaussian of the given sigma sampled around the kernel's centre, scaled so that its
    // coefficients sum to 1: a flat area keeps its value through the convolution.
    void Gaussian(int n, float sigma);
    // Turns the present kernel K into (2 * identity - K) * amount; from a Gaussian with
    // amount 1, a flat area keeps its value.
    void Unsharp(float amount);

protected:
    float _Gaussian(float x, float y, float sigma);
    // Whether a flat area of every value v becomes trunc(total x v) through the convolution's
    // rounded sum (clamped to 0..255).
    bool _KeepsFlat(float total) const;
    // Raises the centre coefficient by the fewest units in the last place (at most 64) that
    // make _KeepsFlat(total) hold; leaves it where no such step does.
    void _Settle(float total);

private:
    tools::align16 buffer;
    int size = 0;
};

}  // namespace zel::imaging::filter
