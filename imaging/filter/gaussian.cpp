#include "imaging/filter/gaussian.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "imaging/filter/clamp.h"
#include "imaging/filter/guard.h"
#include "imaging/filter/kernels.h"

namespace zel::imaging::filter {
namespace {

using detail::ValidPicture;

inline unsigned char* Row(unsigned char* bits, int y, int stride)
{
    return bits + static_cast<ptrdiff_t>(y) * stride;
}

// Copies verbatim the pixels the window cannot reach: the outer R rows and the outer R columns.
void CopyOuterPixels(unsigned char* dst, const unsigned char* src, int width, int height, int stride, int r)
{
    for (int y = 0; y < height; ++y) {
        unsigned char* d = Row(dst, y, stride);
        const unsigned char* s = src + static_cast<ptrdiff_t>(y) * stride;
        if (y < r || y >= height - r || width <= 2 * r) {
            std::memcpy(d, s, static_cast<size_t>(width) * 4);
        } else {
            std::memcpy(d, s, static_cast<size_t>(r) * 4);
            std::memcpy(d + (width - r) * 4, s + (width - r) * 4, static_cast<size_t>(r) * 4);
        }
    }
}

bool Holds(const matrix& k, int n)
{
    return static_cast<const float*>(k) != nullptr && k.Size() * k.Size() >= n * n;
}

// The reference: one pixel and channel at a time, exactly the stated sum.
template <int N>
void ConvolveCpp(unsigned char* dst, const unsigned char* src, int width, int height, int stride, const float* k)
{
    constexpr int R = (N - 1) / 2;
    CopyOuterPixels(dst, src, width, height, stride, R);
    for (int y = R; y < height - R; ++y) {
        unsigned char* d = Row(dst, y, stride);
        for (int x = R; x < width - R; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                float s = 0.0f;
                for (int r = 0; r < N; ++r) {
                    const unsigned char* line = src + static_cast<ptrdiff_t>(y + r - R) * stride;
                    for (int c = 0; c < N; ++c) {
                        s = s + k[(r * N + c) * 4] * static_cast<float>(line[(x + c - R) * 4 + ch]);
                    }
                }
                d[x * 4 + ch] = detail::ClampByte(s);
            }
            d[x * 4 + 3] = 255;
        }
    }
}

// The fast forms (imaging/filter/gaussian_body.h) keep a few converted rows of the picture as
// floats; the exact form then costs N * N multiply-adds per output and channel on a vector of
// pixels. Every lane performs the reference's operations in the reference's order, so the
// results are identical to the last bit.
//
// Gaussian-like kernels go faster through a certified estimate. Such a kernel is, but for
// rounding and its centre, an outer product a (x) b (u = 2^-24 below): the estimate
//     E = sum_j b_j * (sum_i a_i * v_ij) + e * v_centre
// costs about N multiply-adds per channel instead of N * N (mirrored taps paired, products
// fused where the processor can: the bound holds either way). Its distance from the exact sum,
// and the exact sum's distance from the reference's rounded sequential sum, are bounded below
// (error bounds of floating-point dot products: |fl(x.y) - x.y| <= gamma_n |x|.|y|,
// gamma_n = nu/(1-nu)). Where the whole interval E +- delta truncates to one value, that value is
// the reference's result; where it does not (the sum lies within delta of a whole number), that
// channel of that vector of pixels is computed exactly. So the output stays identical to the
// reference while most pixels take the short road. Kernels that are no such product, or not
// mirror-symmetric, take the exact form.
template <int N>
detail::Split SplitKernel(const float* k)
{
    constexpr int R = (N - 1) / 2;
    auto K = [k](int i, int j) { return k[(i * N + j) * 4]; };
    detail::Split s;
    const int p = R - 1;  // a row and a column off the centre, which sharpening changes
    const float pivot = K(p, p);
    const float middle = K(R, p);
    if (!(std::fabs(pivot) >= 1e-30f) || !std::isfinite(pivot) || !(std::fabs(middle) >= 1e-30f) ||
        !std::isfinite(middle)) {
        return s;
    }
    // Rows scaled so that a_R is 1: the vector code starts each vertical sum with the middle row.
    const double scale = static_cast<double>(middle) / static_cast<double>(pivot);
    double sumA = 0.0, sumB = 0.0, residual = 0.0;
    float a[N], b[N];
    for (int i = 0; i < N; ++i) {
        a[i] = static_cast<float>(static_cast<double>(K(i, p)) / static_cast<double>(middle));
        b[i] = static_cast<float>(static_cast<double>(K(p, i)) * scale);
        sumA += std::fabs(static_cast<double>(a[i]));
        sumB += std::fabs(static_cast<double>(b[i]));
    }
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            if (i != R || j != R) {
                residual += std::fabs(static_cast<double>(K(i, j)) - static_cast<double>(a[i]) * b[j]);
            }
        }
    }
    const double centre = static_cast<double>(K(R, R)) - static_cast<double>(a[R]) * b[R];
    s.centre = static_cast<float>(centre);
    residual += std::fabs(centre - static_cast<double>(s.centre));
    if (a[R] != 1.0f) {
        return s;
    }
    // A centre correction far below the bound (any product of two Gaussians) is left out of the
    // estimate and counted in the bound instead.
    if (255.0 * std::fabs(static_cast<double>(s.centre)) < 1e-5) {
        residual += std::fabs(static_cast<double>(s.centre));
        s.centre = 0.0f;
    }
    const double u = 0x1p-24;
    auto gamma = [u](int n) { return n * u / (1.0 - n * u); };
    // The reference's own rounding: each product is off by at most u times itself, each partial
    // sum by u times itself, and a partial sum is at most the sum of its terms' magnitudes. So
    // term m (of M, counted from 1) is weighted by M for the first, M - m + 2 for the others
    // (every partial sum that holds it, and its product) instead of gamma(M) / u for all.
    constexpr int M = N * N;
    double weighted = 0.0;
    for (int m = 1; m <= M; ++m) {
        weighted += std::fabs(static_cast<double>(k[(m - 1) * 4])) * (m == 1 ? M : M - m + 2);
    }
    const double reference = u * weighted * (1.0 + 2.0 * gamma(M));
    const double delta = 255.0 * (residual + (2.0 * gamma(N) + 2.0 * u) * sumA * sumB * 1.01 +
                                  3.0 * u * std::fabs(centre) + reference * 1.01) +
                         3e-5;  // covers the rounding of E +- delta below 256
    // The short road also pairs mirrored taps (b_j and b_(N-1-j) are equal in every Gaussian
    // kernel), and lets the final packing clamp, which needs sums well inside the int range.
    for (int i = 0; i < N / 2; ++i) {
        if (a[i] != a[N - 1 - i] || b[i] != b[N - 1 - i]) {
            return s;
        }
    }
    if (!(delta < 0.02) || !(255.0 * (sumA * sumB + std::fabs(centre)) < 1e9)) {
        return s;
    }
    for (int i = 0; i < N; ++i) {
        for (int lane = 0; lane < 4; ++lane) {
            s.a[i][lane] = a[i];
            s.b[i][lane] = b[i];
        }
    }
    s.delta = static_cast<float>(delta * 1.001);
    s.usable = true;
    return s;
}

// The kernels read the first copy of each coefficient; the vector code loads all four, so it
// works on a block whose copies are certainly equal.
template <int N>
struct Broadcast {
    alignas(16) float k[N * N * 4];
    explicit Broadcast(const float* source)
    {
        for (int i = 0; i < N * N; ++i) {
            for (int lane = 0; lane < 4; ++lane) {
                k[i * 4 + lane] = source[i * 4];
            }
        }
    }
};

// The exact form of the widest vectors at hand.
template <int N>
void Convolve(unsigned char* dst, const unsigned char* src, int width, int height, int stride, const float* k)
{
    CopyOuterPixels(dst, src, width, height, stride, (N - 1) / 2);
    detail::Vector().exact[(N - 3) / 2](dst, src, width, height, stride, k);
}

template <int N>
void ConvolveFast(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                  const float* coefficients)
{
    const Broadcast<N> b(coefficients);
    const detail::Split s = SplitKernel<N>(b.k);
    if (!s.usable) {
        Convolve<N>(dst, src, width, height, stride, b.k);
        return;
    }
    CopyOuterPixels(dst, src, width, height, stride, (N - 1) / 2);
    detail::Vector().verified[(N - 3) / 2](dst, src, width, height, stride, b.k, s);
}

}  // namespace

void gaussian(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k)
{
    if (!ValidPicture(dst, src, width, height, stride) || !static_cast<const float*>(k)) {
        return;
    }
    switch (k.Size()) {
    case 3:
        ConvolveFast<3>(dst, src, width, height, stride, k);
        break;
    case 5:
        ConvolveFast<5>(dst, src, width, height, stride, k);
        break;
    case 7:
        ConvolveFast<7>(dst, src, width, height, stride, k);
        break;
    default:
        break;
    }
}

void gaussian3x3s(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k)
{
    if (ValidPicture(dst, src, width, height, stride) && Holds(k, 3)) {
        const Broadcast<3> b(k);
        Convolve<3>(dst, src, width, height, stride, b.k);
    }
}

void gaussian3x3s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k)
{
    if (ValidPicture(dst, src, width, height, stride) && Holds(k, 3)) {
        ConvolveCpp<3>(dst, src, width, height, stride, k);
    }
}

void gaussian5x5s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k)
{
    if (ValidPicture(dst, src, width, height, stride) && Holds(k, 5)) {
        ConvolveCpp<5>(dst, src, width, height, stride, k);
    }
}

void gaussian7x7s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k)
{
    if (ValidPicture(dst, src, width, height, stride) && Holds(k, 7)) {
        ConvolveCpp<7>(dst, src, width, height, stride, k);
    }
}

}  // namespace zel::imaging::filter
