#include "imaging/filter/gaussian.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "imaging/filter/guard.h"

namespace zel::imaging::filter {
namespace {

using detail::ValidPicture;

inline unsigned char Clamp(float s)
{
    if (s < 0.0f) {
        s = 0.0f;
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

// The fast form. Source rows are turned once into three float planes (blue, green, red) in a
// ring of N rows on the stack, a tile of columns at a time; each output then costs N * N
// multiply-adds per channel on four pixels at once. Every lane performs the reference's
// operations in the reference's order, so the results are identical to the last bit.
constexpr int kTile = 256;

template <int N>
void ConvertRow(float (&ring)[3][kTile + 8], const unsigned char* s, int count)
{
    int j = 0;
    const __m128i mask = _mm_set1_epi32(0xFF);
    for (; j + 4 <= count; j += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j * 4));
        _mm_store_ps(&ring[0][0] + j, _mm_cvtepi32_ps(_mm_and_si128(v, mask)));
        _mm_storeu_ps(&ring[1][0] + j, _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), mask)));
        _mm_storeu_ps(&ring[2][0] + j, _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), mask)));
    }
    for (; j < count; ++j) {
        ring[0][j] = static_cast<float>(s[j * 4]);
        ring[1][j] = static_cast<float>(s[j * 4 + 1]);
        ring[2][j] = static_cast<float>(s[j * 4 + 2]);
    }
}

inline __m128i PackPixels(__m128 b, __m128 g, __m128 r)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps(255.0f);
    const __m128i ib = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(b, zero), top));
    const __m128i ig = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(g, zero), top));
    const __m128i ir = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(r, zero), top));
    __m128i p = _mm_or_si128(ib, _mm_slli_epi32(ig, 8));
    p = _mm_or_si128(p, _mm_slli_epi32(ir, 16));
    return _mm_or_si128(p, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

template <int N>
void ConvolveSse2(unsigned char* dst, const unsigned char* src, int width, int height, int stride, const float* k)
{
    constexpr int R = (N - 1) / 2;
    CopyBorder(dst, src, width, height, stride, R);
    if (width < N || height < N) {
        return;
    }
    alignas(16) float ring[N][3][kTile + 8];
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        const int x1 = std::min(x0 + kTile - (N - 1), width - R);
        const int n = x1 - x0;
        const int count = n + N - 1;
        for (int r = 0; r < N - 1; ++r) {
            ConvertRow<N>(ring[r], src + static_cast<ptrdiff_t>(r) * stride + (x0 - R) * 4, count);
        }
        for (int y = R; y < height - R; ++y) {
            ConvertRow<N>(ring[(y + R) % N], src + static_cast<ptrdiff_t>(y + R) * stride + (x0 - R) * 4, count);
            // One pointer a window row; the channels' planes follow at fixed distances, which
            // keeps every pointer in a register.
            constexpr int kPlane = kTile + 8;
            const float* rows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = ring[(y - R + r) % N][0];
            }
            unsigned char* out = Row(dst, y, stride) + x0 * 4;
            int i = 0;
            for (; i + 8 <= n; i += 8) {
                __m128 b0 = _mm_setzero_ps(), g0 = _mm_setzero_ps(), r0 = _mm_setzero_ps();
                __m128 b1 = _mm_setzero_ps(), g1 = _mm_setzero_ps(), r1 = _mm_setzero_ps();
                // The window rows stay a loop: unrolled, the compiler would run each of the six
                // sums to its end before starting the next, one long chain of dependent adds.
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
            for (; i < n; ++i) {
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
        }
    }
}

}  // namespace

void gaussian(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k)
{
    if (!ValidPicture(dst, src, width, height, stride) || !static_cast<const float*>(k)) {
        return;
    }
    switch (k.Size()) {
    case 3:
        ConvolveSse2<3>(dst, src, width, height, stride, k);
        break;
    case 5:
        ConvolveSse2<5>(dst, src, width, height, stride, k);
        break;
    case 7:
        ConvolveSse2<7>(dst, src, width, height, stride, k);
        break;
    default:
        break;
    }
}

void gaussian3x3s(unsigned char* dst, unsigned char* src, int width, int height, int stride, const matrix& k)
{
    if (ValidPicture(dst, src, width, height, stride) && Holds(k, 3)) {
        ConvolveSse2<3>(dst, src, width, height, stride, k);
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
