#include "imaging/filter/gaussian.h"

#include <emmintrin.h>
// GCC 12 reports its own AVX-512 wrappers' undefined-value placeholders as maybe uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "imaging/filter/guard.h"
#include "imaging/filter/simd.h"

namespace zel::imaging::filter {
namespace {

using detail::ValidPicture;

// trunc(clamp(s, 0, 255)); a sum that is not a number (from a kernel holding one) gives 0, as in
// the vector code.
inline unsigned char Clamp(float s)
{
    if (!(s >= 0.0f)) {
        return 0;
    }
    if (s > 255.0f) {
        s = 255.0f;
    }
    return static_cast<unsigned char>(static_cast<int>(s));
}

inline unsigned char* Row(unsigned char* bits, int y, int stride)
{
    return bits + static_cast<ptrdiff_t>(y) * stride;
}

// Copies the pixels the window cannot reach: the outer R rows and the outer R columns.
void CopyBorder(unsigned char* dst, const unsigned char* src, int width, int height, int stride, int r)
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
    CopyBorder(dst, src, width, height, stride, R);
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
                d[x * 4 + ch] = Clamp(s);
            }
            d[x * 4 + 3] = 255;
        }
    }
}

// The fast forms. Source rows are turned once into three float planes (blue, green, red) in a
// ring of N rows on the stack, a tile of columns at a time; each output then costs N * N
// multiply-adds per channel on four pixels at once. Every lane performs the reference's
// operations in the reference's order, so the results are identical to the last bit.
constexpr int kTile = 1024;
constexpr int kPlane = kTile + 8;
using Ring = float[3][kPlane];

// Tiles read each row a kilobyte at a time, a whole stride apart: too scattered for the
// hardware prefetcher, so the rows a few steps ahead are asked for explicitly.
inline void Prefetch(const unsigned char* s, int count)
{
    for (int j = 0; j < count * 4; j += 64) {
        _mm_prefetch(reinterpret_cast<const char*>(s + j), _MM_HINT_T0);
    }
}

void ConvertRow(Ring& ring, const unsigned char* s, int count)
{
    int j = 0;
    const __m128i mask = _mm_set1_epi32(0xFF);
    for (; j + 4 <= count; j += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j * 4));
        _mm_store_ps(&ring[0][0] + j, _mm_cvtepi32_ps(_mm_and_si128(v, mask)));
        _mm_store_ps(&ring[1][0] + j, _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), mask)));
        _mm_store_ps(&ring[2][0] + j, _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), mask)));
    }
    for (; j < count; ++j) {
        ring[0][j] = static_cast<float>(s[j * 4]);
        ring[1][j] = static_cast<float>(s[j * 4 + 1]);
        ring[2][j] = static_cast<float>(s[j * 4 + 2]);
    }
}

inline __m128i PackIntegers(__m128i b, __m128i g, __m128i r)
{
    __m128i p = _mm_or_si128(b, _mm_slli_epi32(g, 8));
    p = _mm_or_si128(p, _mm_slli_epi32(r, 16));
    return _mm_or_si128(p, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// trunc(clamp(s, 0, 255)) of four sums.
inline __m128i Truncate(__m128 s)
{
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(s, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}

inline __m128i PackPixels(__m128 b, __m128 g, __m128 r)
{
    return PackIntegers(Truncate(b), Truncate(g), Truncate(r));
}

// Eight outputs from the window rows' float planes, exactly: six interleaved sums.
template <int N>
inline void ExactGroup(const float* const* rows, int i, const float* k, unsigned char* out)
{
    __m128 b0 = _mm_setzero_ps(), g0 = _mm_setzero_ps(), r0 = _mm_setzero_ps();
    __m128 b1 = _mm_setzero_ps(), g1 = _mm_setzero_ps(), r1 = _mm_setzero_ps();
    // The window rows stay a loop: unrolled, the compiler would run each of the six sums to its
    // end before starting the next, one long chain of dependent adds.
#pragma GCC unroll 1
    for (int r = 0; r < N; ++r) {
        const float* p = rows[r] + i;
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const __m128 kv = _mm_load_ps(k + (r * N + c) * 4);
            b0 = _mm_add_ps(b0, _mm_mul_ps(kv, _mm_loadu_ps(p + c)));
            g0 = _mm_add_ps(g0, _mm_mul_ps(kv, _mm_loadu_ps(p + kPlane + c)));
            r0 = _mm_add_ps(r0, _mm_mul_ps(kv, _mm_loadu_ps(p + 2 * kPlane + c)));
            b1 = _mm_add_ps(b1, _mm_mul_ps(kv, _mm_loadu_ps(p + c + 4)));
            g1 = _mm_add_ps(g1, _mm_mul_ps(kv, _mm_loadu_ps(p + kPlane + c + 4)));
            r1 = _mm_add_ps(r1, _mm_mul_ps(kv, _mm_loadu_ps(p + 2 * kPlane + c + 4)));
        }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), PackPixels(b0, g0, r0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4 + 16), PackPixels(b1, g1, r1));
}

template <int N>
inline void ExactPixel(const float* const* rows, int i, const float* k, unsigned char* out)
{
    for (int ch = 0; ch < 3; ++ch) {
        float s = 0.0f;
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                s = s + k[(r * N + c) * 4] * rows[r][ch * kPlane + i + c];
            }
        }
        out[i * 4 + ch] = Clamp(s);
    }
    out[i * 4 + 3] = 255;
}

template <int N>
void ConvolveSse2(unsigned char* dst, const unsigned char* src, int width, int height, int stride, const float* k)
{
    constexpr int R = (N - 1) / 2;
    CopyBorder(dst, src, width, height, stride, R);
    if (width < N || height < N) {
        return;
    }
    alignas(16) Ring ring[N];
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        const int x1 = std::min(x0 + kTile - (N - 1), width - R);
        const int n = x1 - x0;
        const int count = n + N - 1;
        for (int r = 0; r < N - 1; ++r) {
            ConvertRow(ring[r], src + static_cast<ptrdiff_t>(r) * stride + (x0 - R) * 4, count);
        }
        for (int y = R; y < height - R; ++y) {
            if (y + R + 4 < height) {
                Prefetch(src + static_cast<ptrdiff_t>(y + R + 4) * stride + (x0 - R) * 4, count);
            }
            ConvertRow(ring[(y + R) % N], src + static_cast<ptrdiff_t>(y + R) * stride + (x0 - R) * 4, count);
            // One pointer a window row; the channels' planes follow at fixed distances, which
            // keeps every pointer in a register.
            const float* rows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = ring[(y - R + r) % N][0];
            }
            unsigned char* out = Row(dst, y, stride) + x0 * 4;
            int i = 0;
            for (; i + 8 <= n; i += 8) {
                ExactGroup<N>(rows, i, k, out);
            }
            for (; i < n; ++i) {
                ExactPixel<N>(rows, i, k, out);
            }
        }
    }
}

// Gaussian-like kernels go faster through a certified estimate. Such a kernel is, but for
// rounding and its centre, an outer product a (x) b (u = 2^-24 below): the estimate
//     E = sum_i a_i * (sum_j b_j * v_ij) + e * v_centre
// costs 2N multiply-adds per channel instead of N * N. Its distance from the exact sum, and the
// exact sum's distance from the reference's rounded sequential sum, are bounded below (error
// bounds of floating-point dot products: |fl(x.y) - x.y| <= gamma_n |x|.|y|, gamma_n = nu/(1-nu)).
// Where the whole interval E +- delta truncates to one value, that value is the reference's
// result; where it does not (the sum lies within delta of a whole number), the eight pixels are
// computed exactly. So the output stays identical to the reference while most pixels take the
// short road. Kernels that are no such product, or not mirror-symmetric, take the exact form.
struct Split {
    bool usable = false;
    alignas(16) float a[7][4];
    alignas(16) float b[7][4];
    float centre = 0.0f;
    float delta = 0.0f;
};

template <int N>
Split SplitKernel(const float* k)
{
    constexpr int R = (N - 1) / 2;
    auto K = [k](int i, int j) { return k[(i * N + j) * 4]; };
    Split s;
    const int p = R - 1;  // a row and a column off the centre, which sharpening changes
    const float pivot = K(p, p);
    if (!(std::fabs(pivot) >= 1e-30f) || !std::isfinite(pivot)) {
        return s;
    }
    double sumA = 0.0, sumB = 0.0, sumK = 0.0, residual = 0.0;
    float a[N], b[N];
    for (int i = 0; i < N; ++i) {
        a[i] = K(i, p);
        b[i] = static_cast<float>(static_cast<double>(K(p, i)) / static_cast<double>(pivot));
        sumA += std::fabs(static_cast<double>(a[i]));
        sumB += std::fabs(static_cast<double>(b[i]));
    }
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            sumK += std::fabs(static_cast<double>(K(i, j)));
            if (i != R || j != R) {
                residual += std::fabs(static_cast<double>(K(i, j)) - static_cast<double>(a[i]) * b[j]);
            }
        }
    }
    const double centre = static_cast<double>(K(R, R)) - static_cast<double>(a[R]) * b[R];
    s.centre = static_cast<float>(centre);
    residual += std::fabs(centre - static_cast<double>(s.centre));
    const double u = 0x1p-24;
    auto gamma = [u](int n) { return n * u / (1.0 - n * u); };
    const double delta = 255.0 * (residual + (2.0 * gamma(N) + 2.0 * u) * sumA * sumB * 1.01 +
                                  3.0 * u * std::fabs(centre) + gamma(N * N) * sumK * 1.01) +
                         1e-4;  // covers the rounding of E +- delta near 256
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

// The horizontal sums of one converted row, for the n outputs of the tile: mirrored taps share
// their coefficient, and their values add exactly (whole numbers), so each sum takes N / 2 + 1
// products. Six sums (eight pixels, three channels) run side by side.
template <int N>
inline __m128 MirroredSum(const float* p, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    __m128 t = _mm_mul_ps(_mm_load_ps(s.b[R]), _mm_loadu_ps(p + R));
#pragma GCC unroll 4
    for (int j = 0; j < R; ++j) {
        const __m128 pair = _mm_add_ps(_mm_loadu_ps(p + j), _mm_loadu_ps(p + N - 1 - j));
        t = _mm_add_ps(t, _mm_mul_ps(_mm_load_ps(s.b[j]), pair));
    }
    return t;
}

template <int N>
void Horizontal(Ring& out, const Ring& row, int n, const Split& s)
{
    const float* v = row[0];
    float* h = out[0];
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const float* p = v + x;
        const __m128 b0 = MirroredSum<N>(p, s);
        const __m128 g0 = MirroredSum<N>(p + kPlane, s);
        const __m128 r0 = MirroredSum<N>(p + 2 * kPlane, s);
        const __m128 b1 = MirroredSum<N>(p + 4, s);
        const __m128 g1 = MirroredSum<N>(p + kPlane + 4, s);
        const __m128 r1 = MirroredSum<N>(p + 2 * kPlane + 4, s);
        _mm_store_ps(h + x, b0);
        _mm_store_ps(h + kPlane + x, g0);
        _mm_store_ps(h + 2 * kPlane + x, r0);
        _mm_store_ps(h + x + 4, b1);
        _mm_store_ps(h + kPlane + x + 4, g1);
        _mm_store_ps(h + 2 * kPlane + x + 4, r1);
    }
    for (; x < n; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
            float t = 0.0f;
            for (int j = 0; j < N; ++j) {
                t = t + s.b[j][0] * v[ch * kPlane + x + j];
            }
            h[ch * kPlane + x] = t;
        }
    }
}

// The vertical sum of the horizontal sums of rows[0 .. N-1] at p, mirrored rows paired, plus the
// centre's correction.
template <int N>
inline __m128 Estimate(const float* const* hrows, int offset, const __m128 centre, const float* middle,
                       const Split& s)
{
    constexpr int R = (N - 1) / 2;
    __m128 t = _mm_mul_ps(_mm_load_ps(s.a[R]), _mm_loadu_ps(hrows[R] + offset));
#pragma GCC unroll 4
    for (int i = 0; i < R; ++i) {
        const __m128 pair = _mm_add_ps(_mm_loadu_ps(hrows[i] + offset), _mm_loadu_ps(hrows[N - 1 - i] + offset));
        t = _mm_add_ps(t, _mm_mul_ps(_mm_load_ps(s.a[i]), pair));
    }
    return _mm_add_ps(t, _mm_mul_ps(centre, _mm_loadu_ps(middle + offset)));
}

template <int N>
void ConvolveVerified(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                      const float* k, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    CopyBorder(dst, src, width, height, stride, R);
    if (width < N || height < N) {
        return;
    }
    alignas(16) Ring ring[N];
    alignas(16) Ring sums[N];
    const __m128 delta = _mm_set1_ps(s.delta);
    const __m128 centre = _mm_set1_ps(s.centre);
    bool direct = false;
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        const int x1 = std::min(x0 + kTile - (N - 1), width - R);
        const int n = x1 - x0;
        const int count = n + N - 1;
        auto load = [&](int sy) {
            if (sy + 4 < height) {
                Prefetch(src + static_cast<ptrdiff_t>(sy + 4) * stride + (x0 - R) * 4, count);
            }
            const int slot = sy % N;
            ConvertRow(ring[slot], src + static_cast<ptrdiff_t>(sy) * stride + (x0 - R) * 4, count);
            Horizontal<N>(sums[slot], ring[slot], n, s);
        };
        for (int r = 0; r < N - 1; ++r) {
            load(r);
        }
        for (int y = R; y < height - R; ++y) {
            load(y + R);
            const float* rows[N];
            const float* hrows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = ring[(y - R + r) % N][0];
                hrows[r] = sums[(y - R + r) % N][0];
            }
            const float* middle = rows[R] + R;
            unsigned char* out = Row(dst, y, stride) + x0 * 4;
            int i = 0;
            // Pictures whose sums sit on whole numbers (flat areas under a box kernel) would take
            // both roads for most pixels; rows that needed the exact sum for more than a quarter
            // of their groups take it directly, and every eighth row looks again.
            if (direct && y % 8 != 0) {
                for (; i + 8 <= n; i += 8) {
                    ExactGroup<N>(rows, i, k, out);
                }
            }
            int groups = 0;
            int fallbacks = 0;
            for (; i + 8 <= n; i += 8) {
                ++groups;
                // Lower and upper ends of the certified interval, truncated and clamped by the
                // saturating packs: bytes of eight pixels, blue and green, then red.
                __m128i lo16[3], hi16[3];
#pragma GCC unroll 3
                for (int ch = 0; ch < 3; ++ch) {
                    const __m128 e0 = Estimate<N>(hrows, i + ch * kPlane, centre, middle, s);
                    const __m128 e1 = Estimate<N>(hrows, i + ch * kPlane + 4, centre, middle, s);
                    lo16[ch] = _mm_packs_epi32(_mm_cvttps_epi32(_mm_sub_ps(e0, delta)),
                                               _mm_cvttps_epi32(_mm_sub_ps(e1, delta)));
                    hi16[ch] = _mm_packs_epi32(_mm_cvttps_epi32(_mm_add_ps(e0, delta)),
                                               _mm_cvttps_epi32(_mm_add_ps(e1, delta)));
                }
                const __m128i loBG = _mm_packus_epi16(lo16[0], lo16[1]);
                const __m128i loR = _mm_packus_epi16(lo16[2], lo16[2]);
                const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(loBG, _mm_packus_epi16(hi16[0], hi16[1])),
                                                   _mm_cmpeq_epi8(loR, _mm_packus_epi16(hi16[2], hi16[2])));
                if (_mm_movemask_epi8(same) == 0xFFFF) {
                    const __m128i br = _mm_unpacklo_epi8(loBG, loR);
                    const __m128i ga = _mm_unpackhi_epi8(loBG, _mm_set1_epi8(-1));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_unpacklo_epi8(br, ga));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4 + 16), _mm_unpackhi_epi8(br, ga));
                } else {
                    ++fallbacks;
                    ExactGroup<N>(rows, i, k, out);
                }
            }
            if (groups > 0) {
                direct = fallbacks * 4 > groups;
            }
            for (; i < n; ++i) {
                ExactPixel<N>(rows, i, k, out);
            }
        }
    }
}

// The same forms eight lanes wide, for processors with AVX2 (chosen at run time; the library
// itself is built for SSE2). Each lane performs exactly the operations of the 4-lane code, in
// the same order: no fused multiply-add (the target adds none, and contraction is off), so the
// exact sums and the certified estimate with its bound are unchanged.
#define ZEL_AVX2 __attribute__((target("avx2")))

ZEL_AVX2 inline void ConvertRow8(Ring& ring, const unsigned char* s, int count)
{
    int j = 0;
    const __m256i mask = _mm256_set1_epi32(0xFF);
    for (; j + 8 <= count; j += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j * 4));
        _mm256_storeu_ps(&ring[0][0] + j, _mm256_cvtepi32_ps(_mm256_and_si256(v, mask)));
        _mm256_storeu_ps(&ring[1][0] + j, _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8), mask)));
        _mm256_storeu_ps(&ring[2][0] + j, _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 16), mask)));
    }
    for (; j < count; ++j) {
        ring[0][j] = static_cast<float>(s[j * 4]);
        ring[1][j] = static_cast<float>(s[j * 4 + 1]);
        ring[2][j] = static_cast<float>(s[j * 4 + 2]);
    }
}

// Eight pixels from three channels' integer values 0..255.
ZEL_AVX2 inline __m256i PackIntegers8(__m256i b, __m256i g, __m256i r)
{
    __m256i p = _mm256_or_si256(b, _mm256_slli_epi32(g, 8));
    p = _mm256_or_si256(p, _mm256_slli_epi32(r, 16));
    return _mm256_or_si256(p, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// trunc(clamp(s, 0, 255)); max gives its second operand, 0, for a sum that is not a number.
ZEL_AVX2 inline __m256i Truncate8(__m256 s)
{
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(s, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

ZEL_AVX2 inline void StorePixels8(unsigned char* out, __m256 b, __m256 g, __m256 r)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), PackIntegers8(Truncate8(b), Truncate8(g), Truncate8(r)));
}

// Sixteen outputs exactly: six interleaved sums of eight lanes.
template <int N>
ZEL_AVX2 inline void ExactGroup16(const float* const* rows, int i, const float* k, unsigned char* out)
{
    __m256 b0 = _mm256_setzero_ps(), g0 = _mm256_setzero_ps(), r0 = _mm256_setzero_ps();
    __m256 b1 = _mm256_setzero_ps(), g1 = _mm256_setzero_ps(), r1 = _mm256_setzero_ps();
#pragma GCC unroll 1
    for (int r = 0; r < N; ++r) {
        const float* p = rows[r] + i;
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const __m256 kv = _mm256_broadcast_ss(k + (r * N + c) * 4);
            b0 = _mm256_add_ps(b0, _mm256_mul_ps(kv, _mm256_loadu_ps(p + c)));
            g0 = _mm256_add_ps(g0, _mm256_mul_ps(kv, _mm256_loadu_ps(p + kPlane + c)));
            r0 = _mm256_add_ps(r0, _mm256_mul_ps(kv, _mm256_loadu_ps(p + 2 * kPlane + c)));
            b1 = _mm256_add_ps(b1, _mm256_mul_ps(kv, _mm256_loadu_ps(p + c + 8)));
            g1 = _mm256_add_ps(g1, _mm256_mul_ps(kv, _mm256_loadu_ps(p + kPlane + c + 8)));
            r1 = _mm256_add_ps(r1, _mm256_mul_ps(kv, _mm256_loadu_ps(p + 2 * kPlane + c + 8)));
        }
    }
    StorePixels8(out + i * 4, b0, g0, r0);
    StorePixels8(out + i * 4 + 32, b1, g1, r1);
}

// Eight outputs exactly, for the estimate's rare misses.
template <int N>
ZEL_AVX2 inline void ExactGroup8(const float* const* rows, int i, const float* k, unsigned char* out)
{
    __m256 b = _mm256_setzero_ps(), g = _mm256_setzero_ps(), r = _mm256_setzero_ps();
    for (int y = 0; y < N; ++y) {
        const float* p = rows[y] + i;
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const __m256 kv = _mm256_broadcast_ss(k + (y * N + c) * 4);
            b = _mm256_add_ps(b, _mm256_mul_ps(kv, _mm256_loadu_ps(p + c)));
            g = _mm256_add_ps(g, _mm256_mul_ps(kv, _mm256_loadu_ps(p + kPlane + c)));
            r = _mm256_add_ps(r, _mm256_mul_ps(kv, _mm256_loadu_ps(p + 2 * kPlane + c)));
        }
    }
    StorePixels8(out + i * 4, b, g, r);
}

template <int N>
ZEL_AVX2 void ConvolveAvx2(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                           const float* k)
{
    constexpr int R = (N - 1) / 2;
    CopyBorder(dst, src, width, height, stride, R);
    if (width < N || height < N) {
        return;
    }
    alignas(32) Ring ring[N];
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        const int x1 = std::min(x0 + kTile - (N - 1), width - R);
        const int n = x1 - x0;
        const int count = n + N - 1;
        for (int r = 0; r < N - 1; ++r) {
            ConvertRow8(ring[r], src + static_cast<ptrdiff_t>(r) * stride + (x0 - R) * 4, count);
        }
        for (int y = R; y < height - R; ++y) {
            if (y + R + 4 < height) {
                Prefetch(src + static_cast<ptrdiff_t>(y + R + 4) * stride + (x0 - R) * 4, count);
            }
            ConvertRow8(ring[(y + R) % N], src + static_cast<ptrdiff_t>(y + R) * stride + (x0 - R) * 4, count);
            const float* rows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = ring[(y - R + r) % N][0];
            }
            unsigned char* out = Row(dst, y, stride) + x0 * 4;
            int i = 0;
            for (; i + 16 <= n; i += 16) {
                ExactGroup16<N>(rows, i, k, out);
            }
            for (; i + 8 <= n; i += 8) {
                ExactGroup8<N>(rows, i, k, out);
            }
            for (; i < n; ++i) {
                ExactPixel<N>(rows, i, k, out);
            }
        }
    }
}

template <int N>
ZEL_AVX2 inline __m256 MirroredSum8(const float* p, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    __m256 t = _mm256_mul_ps(_mm256_broadcast_ss(&s.b[R][0]), _mm256_loadu_ps(p + R));
#pragma GCC unroll 4
    for (int j = 0; j < R; ++j) {
        const __m256 pair = _mm256_add_ps(_mm256_loadu_ps(p + j), _mm256_loadu_ps(p + N - 1 - j));
        t = _mm256_add_ps(t, _mm256_mul_ps(_mm256_broadcast_ss(&s.b[j][0]), pair));
    }
    return t;
}

template <int N>
ZEL_AVX2 void Horizontal8(Ring& out, const Ring& row, int n, const Split& s)
{
    const float* v = row[0];
    float* h = out[0];
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const float* p = v + x;
        const __m256 b0 = MirroredSum8<N>(p, s);
        const __m256 g0 = MirroredSum8<N>(p + kPlane, s);
        const __m256 r0 = MirroredSum8<N>(p + 2 * kPlane, s);
        const __m256 b1 = MirroredSum8<N>(p + 8, s);
        const __m256 g1 = MirroredSum8<N>(p + kPlane + 8, s);
        const __m256 r1 = MirroredSum8<N>(p + 2 * kPlane + 8, s);
        _mm256_storeu_ps(h + x, b0);
        _mm256_storeu_ps(h + kPlane + x, g0);
        _mm256_storeu_ps(h + 2 * kPlane + x, r0);
        _mm256_storeu_ps(h + x + 8, b1);
        _mm256_storeu_ps(h + kPlane + x + 8, g1);
        _mm256_storeu_ps(h + 2 * kPlane + x + 8, r1);
    }
    for (; x + 8 <= n; x += 8) {
        const float* p = v + x;
        _mm256_storeu_ps(h + x, MirroredSum8<N>(p, s));
        _mm256_storeu_ps(h + kPlane + x, MirroredSum8<N>(p + kPlane, s));
        _mm256_storeu_ps(h + 2 * kPlane + x, MirroredSum8<N>(p + 2 * kPlane, s));
    }
    for (; x < n; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
            float t = 0.0f;
            for (int j = 0; j < N; ++j) {
                t = t + s.b[j][0] * v[ch * kPlane + x + j];
            }
            h[ch * kPlane + x] = t;
        }
    }
}

template <int N>
ZEL_AVX2 inline __m256 Estimate8(const float* const* hrows, int offset, const __m256 centre, const float* middle,
                                 const Split& s)
{
    constexpr int R = (N - 1) / 2;
    __m256 t = _mm256_mul_ps(_mm256_broadcast_ss(&s.a[R][0]), _mm256_loadu_ps(hrows[R] + offset));
#pragma GCC unroll 4
    for (int i = 0; i < R; ++i) {
        const __m256 pair = _mm256_add_ps(_mm256_loadu_ps(hrows[i] + offset), _mm256_loadu_ps(hrows[N - 1 - i] + offset));
        t = _mm256_add_ps(t, _mm256_mul_ps(_mm256_broadcast_ss(&s.a[i][0]), pair));
    }
    return _mm256_add_ps(t, _mm256_mul_ps(centre, _mm256_loadu_ps(middle + offset)));
}

// One source row turned into floats and its horizontal sums, in ring slot `slot`.
template <int N>
ZEL_AVX2 inline void LoadRow8(Ring& ring, Ring& sums, const unsigned char* row, int count, int n, const Split& s)
{
    ConvertRow8(ring, row, count);
    Horizontal8<N>(sums, ring, n, s);
}

template <int N>
ZEL_AVX2 void ConvolveVerifiedAvx2(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                                   const float* k, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    CopyBorder(dst, src, width, height, stride, R);
    if (width < N || height < N) {
        return;
    }
    alignas(32) Ring ring[N];
    alignas(32) Ring sums[N];
    const __m256 delta = _mm256_set1_ps(s.delta);
    const __m256 centre = _mm256_set1_ps(s.centre);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(255);
    bool direct = false;
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        const int x1 = std::min(x0 + kTile - (N - 1), width - R);
        const int n = x1 - x0;
        const int count = n + N - 1;
        for (int r = 0; r < N - 1; ++r) {
            LoadRow8<N>(ring[r], sums[r], src + static_cast<ptrdiff_t>(r) * stride + (x0 - R) * 4, count, n, s);
        }
        for (int y = R; y < height - R; ++y) {
            const int sy = y + R;
            if (sy + 4 < height) {
                Prefetch(src + static_cast<ptrdiff_t>(sy + 4) * stride + (x0 - R) * 4, count);
            }
            LoadRow8<N>(ring[sy % N], sums[sy % N], src + static_cast<ptrdiff_t>(sy) * stride + (x0 - R) * 4, count,
                        n, s);
            const float* rows[N];
            const float* hrows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = ring[(y - R + r) % N][0];
                hrows[r] = sums[(y - R + r) % N][0];
            }
            const float* middle = rows[R] + R;
            unsigned char* out = Row(dst, y, stride) + x0 * 4;
            int i = 0;
            // As in the 4-lane form: rows where the estimate mostly missed take the exact sum
            // directly, and every eighth row looks again.
            if (direct && y % 8 != 0) {
                for (; i + 16 <= n; i += 16) {
                    ExactGroup16<N>(rows, i, k, out);
                }
                for (; i + 8 <= n; i += 8) {
                    ExactGroup8<N>(rows, i, k, out);
                }
            }
            int groups = 0;
            int fallbacks = 0;
            for (; i + 8 <= n; i += 8) {
                ++groups;
                // Both ends of the certified interval, truncated and clamped to 0..255; the
                // estimates lie far inside the int range (checked when the kernel was split).
                __m256i lo[3];
                __m256i differ = zero;
#pragma GCC unroll 3
                for (int ch = 0; ch < 3; ++ch) {
                    const __m256 e = Estimate8<N>(hrows, i + ch * kPlane, centre, middle, s);
                    lo[ch] = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(_mm256_sub_ps(e, delta)), zero), top);
                    const __m256i hi =
                        _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(_mm256_add_ps(e, delta)), zero), top);
                    differ = _mm256_or_si256(differ, _mm256_xor_si256(lo[ch], hi));
                }
                if (_mm256_testz_si256(differ, differ)) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), PackIntegers8(lo[0], lo[1], lo[2]));
                } else {
                    ++fallbacks;
                    ExactGroup8<N>(rows, i, k, out);
                }
            }
            if (groups > 0) {
                direct = fallbacks * 4 > groups;
            }
            for (; i < n; ++i) {
                ExactPixel<N>(rows, i, k, out);
            }
        }
    }
}

#undef ZEL_AVX2

// Sixteen lanes, for processors with AVX-512 (foundation and byte/word instructions). Exact
// sums again perform the reference's operations per lane in its order. The certified estimate
// is the 8-lane one, lane for lane; only its test differs, and is as sound: e - round(e) is
// exact in floating point (e and the nearest whole number lie within a factor of two of each
// other, or that number is 0), so |e - round(e)| > delta means no whole number lies within
// delta of e; the reference's sum lies within delta of e, hence in the same open unit interval,
// where trunc(clamp(., 0, 255)) is constant. A sum that is not a number fails the test.
#define ZEL_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

ZEL_AVX512 inline void ConvertRow16(Ring& ring, const unsigned char* s, int count)
{
    int j = 0;
    const __m512i mask = _mm512_set1_epi32(0xFF);
    for (; j + 16 <= count; j += 16) {
        const __m512i v = _mm512_loadu_si512(s + j * 4);
        _mm512_storeu_ps(&ring[0][0] + j, _mm512_cvtepi32_ps(_mm512_and_si512(v, mask)));
        _mm512_storeu_ps(&ring[1][0] + j, _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(v, 8), mask)));
        _mm512_storeu_ps(&ring[2][0] + j, _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(v, 16), mask)));
    }
    for (; j < count; ++j) {
        ring[0][j] = static_cast<float>(s[j * 4]);
        ring[1][j] = static_cast<float>(s[j * 4 + 1]);
        ring[2][j] = static_cast<float>(s[j * 4 + 2]);
    }
}

ZEL_AVX512 inline __m512i Truncate16(__m512 s)
{
    return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(s, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
}

ZEL_AVX512 inline void StorePixels16(unsigned char* out, __m512 b, __m512 g, __m512 r)
{
    __m512i p = _mm512_or_si512(Truncate16(b), _mm512_slli_epi32(Truncate16(g), 8));
    p = _mm512_or_si512(p, _mm512_slli_epi32(Truncate16(r), 16));
    _mm512_storeu_si512(out, _mm512_or_si512(p, _mm512_set1_epi32(static_cast<int>(0xFF000000u))));
}

// Thirty-two outputs exactly: six interleaved sums of sixteen lanes.
template <int N>
ZEL_AVX512 inline void ExactGroup32(const float* const* rows, int i, const float* k, unsigned char* out)
{
    __m512 b0 = _mm512_setzero_ps(), g0 = _mm512_setzero_ps(), r0 = _mm512_setzero_ps();
    __m512 b1 = _mm512_setzero_ps(), g1 = _mm512_setzero_ps(), r1 = _mm512_setzero_ps();
#pragma GCC unroll 1
    for (int r = 0; r < N; ++r) {
        const float* p = rows[r] + i;
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const __m512 kv = _mm512_set1_ps(k[(r * N + c) * 4]);
            b0 = _mm512_add_ps(b0, _mm512_mul_ps(kv, _mm512_loadu_ps(p + c)));
            g0 = _mm512_add_ps(g0, _mm512_mul_ps(kv, _mm512_loadu_ps(p + kPlane + c)));
            r0 = _mm512_add_ps(r0, _mm512_mul_ps(kv, _mm512_loadu_ps(p + 2 * kPlane + c)));
            b1 = _mm512_add_ps(b1, _mm512_mul_ps(kv, _mm512_loadu_ps(p + c + 16)));
            g1 = _mm512_add_ps(g1, _mm512_mul_ps(kv, _mm512_loadu_ps(p + kPlane + c + 16)));
            r1 = _mm512_add_ps(r1, _mm512_mul_ps(kv, _mm512_loadu_ps(p + 2 * kPlane + c + 16)));
        }
    }
    StorePixels16(out + i * 4, b0, g0, r0);
    StorePixels16(out + i * 4 + 64, b1, g1, r1);
}

// Sixteen outputs exactly, for the estimate's misses.
template <int N>
ZEL_AVX512 inline void ExactGroup16x(const float* const* rows, int i, const float* k, unsigned char* out)
{
    __m512 b = _mm512_setzero_ps(), g = _mm512_setzero_ps(), r = _mm512_setzero_ps();
    for (int y = 0; y < N; ++y) {
        const float* p = rows[y] + i;
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const __m512 kv = _mm512_set1_ps(k[(y * N + c) * 4]);
            b = _mm512_add_ps(b, _mm512_mul_ps(kv, _mm512_loadu_ps(p + c)));
            g = _mm512_add_ps(g, _mm512_mul_ps(kv, _mm512_loadu_ps(p + kPlane + c)));
            r = _mm512_add_ps(r, _mm512_mul_ps(kv, _mm512_loadu_ps(p + 2 * kPlane + c)));
        }
    }
    StorePixels16(out + i * 4, b, g, r);
}

// The outputs i .. n - 1 of a row, fewer than 32, exactly.
template <int N>
ZEL_AVX512 inline void ExactTail(const float* const* rows, int i, int n, const float* k, unsigned char* out)
{
    for (; i + 16 <= n; i += 16) {
        ExactGroup16x<N>(rows, i, k, out);
    }
    for (; i + 8 <= n; i += 8) {
        ExactGroup8<N>(rows, i, k, out);
    }
    for (; i < n; ++i) {
        ExactPixel<N>(rows, i, k, out);
    }
}

template <int N>
ZEL_AVX512 void ConvolveAvx512(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                               const float* k)
{
    constexpr int R = (N - 1) / 2;
    CopyBorder(dst, src, width, height, stride, R);
    if (width < N || height < N) {
        return;
    }
    alignas(64) Ring ring[N];
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        const int x1 = std::min(x0 + kTile - (N - 1), width - R);
        const int n = x1 - x0;
        const int count = n + N - 1;
        for (int r = 0; r < N - 1; ++r) {
            ConvertRow16(ring[r], src + static_cast<ptrdiff_t>(r) * stride + (x0 - R) * 4, count);
        }
        for (int y = R; y < height - R; ++y) {
            if (y + R + 4 < height) {
                Prefetch(src + static_cast<ptrdiff_t>(y + R + 4) * stride + (x0 - R) * 4, count);
            }
            ConvertRow16(ring[(y + R) % N], src + static_cast<ptrdiff_t>(y + R) * stride + (x0 - R) * 4, count);
            const float* rows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = ring[(y - R + r) % N][0];
            }
            unsigned char* out = Row(dst, y, stride) + x0 * 4;
            int i = 0;
            for (; i + 32 <= n; i += 32) {
                ExactGroup32<N>(rows, i, k, out);
            }
            ExactTail<N>(rows, i, n, k, out);
        }
    }
}

template <int N>
ZEL_AVX512 inline __m512 MirroredSum16(const float* p, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    __m512 t = _mm512_mul_ps(_mm512_set1_ps(s.b[R][0]), _mm512_loadu_ps(p + R));
#pragma GCC unroll 4
    for (int j = 0; j < R; ++j) {
        const __m512 pair = _mm512_add_ps(_mm512_loadu_ps(p + j), _mm512_loadu_ps(p + N - 1 - j));
        t = _mm512_add_ps(t, _mm512_mul_ps(_mm512_set1_ps(s.b[j][0]), pair));
    }
    return t;
}

template <int N>
ZEL_AVX512 void Horizontal16(Ring& out, const Ring& row, int n, const Split& s)
{
    const float* v = row[0];
    float* h = out[0];
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        const float* p = v + x;
        const __m512 b0 = MirroredSum16<N>(p, s);
        const __m512 g0 = MirroredSum16<N>(p + kPlane, s);
        const __m512 r0 = MirroredSum16<N>(p + 2 * kPlane, s);
        const __m512 b1 = MirroredSum16<N>(p + 16, s);
        const __m512 g1 = MirroredSum16<N>(p + kPlane + 16, s);
        const __m512 r1 = MirroredSum16<N>(p + 2 * kPlane + 16, s);
        _mm512_storeu_ps(h + x, b0);
        _mm512_storeu_ps(h + kPlane + x, g0);
        _mm512_storeu_ps(h + 2 * kPlane + x, r0);
        _mm512_storeu_ps(h + x + 16, b1);
        _mm512_storeu_ps(h + kPlane + x + 16, g1);
        _mm512_storeu_ps(h + 2 * kPlane + x + 16, r1);
    }
    for (; x + 16 <= n; x += 16) {
        const float* p = v + x;
        _mm512_storeu_ps(h + x, MirroredSum16<N>(p, s));
        _mm512_storeu_ps(h + kPlane + x, MirroredSum16<N>(p + kPlane, s));
        _mm512_storeu_ps(h + 2 * kPlane + x, MirroredSum16<N>(p + 2 * kPlane, s));
    }
    for (; x < n; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
            float t = 0.0f;
            for (int j = 0; j < N; ++j) {
                t = t + s.b[j][0] * v[ch * kPlane + x + j];
            }
            h[ch * kPlane + x] = t;
        }
    }
}

template <int N>
ZEL_AVX512 inline __m512 Estimate16(const float* const* hrows, int offset, const __m512 centre, const float* middle,
                                    const Split& s)
{
    constexpr int R = (N - 1) / 2;
    __m512 t = _mm512_mul_ps(_mm512_set1_ps(s.a[R][0]), _mm512_loadu_ps(hrows[R] + offset));
#pragma GCC unroll 4
    for (int i = 0; i < R; ++i) {
        const __m512 pair = _mm512_add_ps(_mm512_loadu_ps(hrows[i] + offset), _mm512_loadu_ps(hrows[N - 1 - i] + offset));
        t = _mm512_add_ps(t, _mm512_mul_ps(_mm512_set1_ps(s.a[i][0]), pair));
    }
    return _mm512_add_ps(t, _mm512_mul_ps(centre, _mm512_loadu_ps(middle + offset)));
}

// Lanes whose estimate lies more than delta from every whole number.
ZEL_AVX512 inline __mmask16 Certain(__m512 e, __m512 delta)
{
    const __m512 nearest = _mm512_roundscale_ps(e, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return _mm512_cmp_ps_mask(_mm512_abs_ps(_mm512_sub_ps(e, nearest)), delta, _CMP_GT_OQ);
}

template <int N>
ZEL_AVX512 void ConvolveVerifiedAvx512(unsigned char* dst, const unsigned char* src, int width, int height,
                                       int stride, const float* k, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    CopyBorder(dst, src, width, height, stride, R);
    if (width < N || height < N) {
        return;
    }
    alignas(64) Ring ring[N];
    alignas(64) Ring sums[N];
    const __m512 delta = _mm512_set1_ps(s.delta);
    const __m512 centre = _mm512_set1_ps(s.centre);
    bool direct = false;
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        const int x1 = std::min(x0 + kTile - (N - 1), width - R);
        const int n = x1 - x0;
        const int count = n + N - 1;
        for (int r = 0; r < N - 1; ++r) {
            ConvertRow16(ring[r], src + static_cast<ptrdiff_t>(r) * stride + (x0 - R) * 4, count);
            Horizontal16<N>(sums[r], ring[r], n, s);
        }
        for (int y = R; y < height - R; ++y) {
            const int sy = y + R;
            if (sy + 4 < height) {
                Prefetch(src + static_cast<ptrdiff_t>(sy + 4) * stride + (x0 - R) * 4, count);
            }
            ConvertRow16(ring[sy % N], src + static_cast<ptrdiff_t>(sy) * stride + (x0 - R) * 4, count);
            Horizontal16<N>(sums[sy % N], ring[sy % N], n, s);
            const float* rows[N];
            const float* hrows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = ring[(y - R + r) % N][0];
                hrows[r] = sums[(y - R + r) % N][0];
            }
            const float* middle = rows[R] + R;
            unsigned char* out = Row(dst, y, stride) + x0 * 4;
            int i = 0;
            // As in the narrower forms: rows where the estimate mostly missed take the exact sum
            // directly, and every eighth row looks again.
            if (direct && y % 8 != 0) {
                for (; i + 32 <= n; i += 32) {
                    ExactGroup32<N>(rows, i, k, out);
                }
            } else {
                int groups = 0;
                int fallbacks = 0;
                for (; i + 16 <= n; i += 16) {
                    ++groups;
                    const __m512 b = Estimate16<N>(hrows, i, centre, middle, s);
                    const __m512 g = Estimate16<N>(hrows, i + kPlane, centre, middle, s);
                    const __m512 r = Estimate16<N>(hrows, i + 2 * kPlane, centre, middle, s);
                    if ((Certain(b, delta) & Certain(g, delta) & Certain(r, delta)) == 0xFFFF) {
                        StorePixels16(out + i * 4, b, g, r);
                    } else {
                        ++fallbacks;
                        ExactGroup16x<N>(rows, i, k, out);
                    }
                }
                if (groups > 0) {
                    direct = fallbacks * 4 > groups;
                }
            }
            ExactTail<N>(rows, i, n, k, out);
        }
    }
}

#undef ZEL_AVX512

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
    switch (detail::Level()) {
    case detail::Simd::Avx512:
        ConvolveAvx512<N>(dst, src, width, height, stride, k);
        break;
    case detail::Simd::Avx2:
        ConvolveAvx2<N>(dst, src, width, height, stride, k);
        break;
    default:
        ConvolveSse2<N>(dst, src, width, height, stride, k);
        break;
    }
}

template <int N>
void ConvolveFast(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                  const float* coefficients)
{
    const Broadcast<N> b(coefficients);
    const float* k = b.k;
    const Split s = SplitKernel<N>(k);
    const detail::Simd level = detail::Level();
    if (s.usable) {
        if (level == detail::Simd::Avx512) {
            ConvolveVerifiedAvx512<N>(dst, src, width, height, stride, k, s);
        } else if (level == detail::Simd::Avx2) {
            ConvolveVerifiedAvx2<N>(dst, src, width, height, stride, k, s);
        } else {
            ConvolveVerified<N>(dst, src, width, height, stride, k, s);
        }
        return;
    }
    Convolve<N>(dst, src, width, height, stride, k);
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
