#include "imaging/filter/median.h"

#include <emmintrin.h>
// GCC 12 reports its own AVX-512 wrappers' undefined-value placeholders as maybe uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstddef>
#include <cstring>

#include "imaging/filter/guard.h"
#include "imaging/filter/median_network.h"
#include "imaging/filter/simd.h"

namespace zel::imaging::filter {
namespace {

using detail::ValidPicture;

// Stable least-significant-digit counting sort over 4-bit digits, ascending. One-byte counters
// and the 256-byte scratch bound it to 255 values; the windows hold at most 49.
void CountingSort(unsigned char* values, int count)
{
    unsigned char scratch[256];
    for (int shift = 0; shift <= 4; shift += 4) {
        unsigned char counters[16] = {};
        for (int i = 0; i < count; ++i) {
            ++counters[(values[i] >> shift) & 15];
        }
        for (int d = 1; d < 16; ++d) {
            counters[d] = static_cast<unsigned char>(counters[d] + counters[d - 1]);
        }
        for (int i = count - 1; i >= 0; --i) {
            scratch[--counters[(values[i] >> shift) & 15]] = values[i];
        }
        std::memcpy(values, scratch, static_cast<size_t>(count));
    }
}

// Copies the pixels the window cannot reach, with alpha 255.
void CopyBorder(unsigned char* dst, const unsigned char* src, int width, int height, int stride, int r)
{
    auto copy = [](unsigned char* d, const unsigned char* s, int pixels) {
        for (int x = 0; x < pixels; ++x) {
            d[4 * x] = s[4 * x];
            d[4 * x + 1] = s[4 * x + 1];
            d[4 * x + 2] = s[4 * x + 2];
            d[4 * x + 3] = 255;
        }
    };
    for (int y = 0; y < height; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* s = src + static_cast<ptrdiff_t>(y) * stride;
        if (y < r || y >= height - r || width <= 2 * r) {
            copy(d, s, width);
        } else {
            copy(d, s, r);
            copy(d + (width - r) * 4, s + (width - r) * 4, r);
        }
    }
}

template <int N>
void MedianPixel(unsigned char* d, const unsigned char* src, int x, int y, int stride)
{
    constexpr int R = (N - 1) / 2;
    unsigned char values[N * N];
    for (int ch = 0; ch < 3; ++ch) {
        int i = 0;
        for (int r = -R; r <= R; ++r) {
            const unsigned char* line = src + static_cast<ptrdiff_t>(y + r) * stride;
            for (int c = -R; c <= R; ++c) {
                values[i++] = line[(x + c) * 4 + ch];
            }
        }
        CountingSort(values, N * N);
        d[x * 4 + ch] = values[N * N / 2];
    }
    d[x * 4 + 3] = 255;
}

template <int N>
void MedianCpp(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    constexpr int R = (N - 1) / 2;
    CopyBorder(dst, src, width, height, stride, R);
    for (int y = R; y < height - R; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        for (int x = R; x < width - R; ++x) {
            MedianPixel<N>(d, src, x, y, stride);
        }
    }
}

inline __m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The median of nine from three sorted columns: the median of the largest column minimum, the
// median of the column medians and the smallest column maximum.
inline __m128i Median9(const unsigned char* top, int stride)
{
    __m128i lo[3], mid[3], hi[3];
    for (int c = 0; c < 3; ++c) {
        const __m128i a = Load(top + c * 4);
        const __m128i b = Load(top + stride + c * 4);
        const __m128i e = Load(top + 2 * stride + c * 4);
        const __m128i l = _mm_min_epu8(a, b);
        const __m128i h = _mm_max_epu8(a, b);
        lo[c] = _mm_min_epu8(l, e);
        const __m128i m = _mm_max_epu8(l, e);
        mid[c] = _mm_min_epu8(m, h);
        hi[c] = _mm_max_epu8(m, h);
    }
    auto med3 = [](__m128i a, __m128i b, __m128i c) {
        return _mm_max_epu8(_mm_min_epu8(a, b), _mm_min_epu8(_mm_max_epu8(a, b), c));
    };
    const __m128i l = _mm_max_epu8(_mm_max_epu8(lo[0], lo[1]), lo[2]);
    const __m128i h = _mm_min_epu8(_mm_min_epu8(hi[0], hi[1]), hi[2]);
    return med3(l, med3(mid[0], mid[1], mid[2]), h);
}

inline __m128i Med3(__m128i a, __m128i b, __m128i c)
{
    return _mm_max_epu8(_mm_min_epu8(a, b), _mm_min_epu8(_mm_max_epu8(a, b), c));
}

// Two rows of 3 x 3 medians at once: the windows of rows y and y + 1 share the sorted pair of
// source rows y and y + 1 in every column.
inline void Median9Pair(const unsigned char* top, int stride, __m128i& first, __m128i& second)
{
    __m128i lo0[3], mid0[3], hi0[3], lo1[3], mid1[3], hi1[3];
    for (int c = 0; c < 3; ++c) {
        const __m128i a = Load(top + c * 4);
        const __m128i b = Load(top + stride + c * 4);
        const __m128i e = Load(top + 2 * stride + c * 4);
        const __m128i f = Load(top + 3 * stride + c * 4);
        const __m128i pl = _mm_min_epu8(b, e);
        const __m128i ph = _mm_max_epu8(b, e);
        lo0[c] = _mm_min_epu8(a, pl);
        const __m128i t0 = _mm_max_epu8(a, pl);
        mid0[c] = _mm_min_epu8(t0, ph);
        hi0[c] = _mm_max_epu8(t0, ph);
        lo1[c] = _mm_min_epu8(f, pl);
        const __m128i t1 = _mm_max_epu8(f, pl);
        mid1[c] = _mm_min_epu8(t1, ph);
        hi1[c] = _mm_max_epu8(t1, ph);
    }
    first = Med3(_mm_max_epu8(_mm_max_epu8(lo0[0], lo0[1]), lo0[2]), Med3(mid0[0], mid0[1], mid0[2]),
                 _mm_min_epu8(_mm_min_epu8(hi0[0], hi0[1]), hi0[2]));
    second = Med3(_mm_max_epu8(_mm_max_epu8(lo1[0], lo1[1]), lo1[2]), Med3(mid1[0], mid1[1], mid1[2]),
                  _mm_min_epu8(_mm_min_epu8(hi1[0], hi1[1]), hi1[2]));
}

void Median3Sse2(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    CopyBorder(dst, src, width, height, stride, 1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int y = 1;
    for (; y + 1 < height - 1; y += 2) {
        unsigned char* d0 = dst + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* d1 = d0 + stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 1) * stride;
        int x = 1;
        for (; x + 4 <= width - 1; x += 4) {
            __m128i m0, m1;
            Median9Pair(top + (x - 1) * 4, stride, m0, m1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d0 + x * 4), _mm_or_si128(m0, alpha));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d1 + x * 4), _mm_or_si128(m1, alpha));
        }
        for (; x < width - 1; ++x) {
            MedianPixel<3>(d0, src, x, y, stride);
            MedianPixel<3>(d1, src, x, y + 1, stride);
        }
    }
    for (; y < height - 1; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 1) * stride;
        int x = 1;
        for (; x + 4 <= width - 1; x += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), _mm_or_si128(Median9(top + (x - 1) * 4, stride), alpha));
        }
        for (; x < width - 1; ++x) {
            MedianPixel<3>(d, src, x, y, stride);
        }
    }
}

// The 3 x 3 median eight pixels wide, for processors with AVX2 (chosen at run time; the library
// itself is built for SSE2). The same minima and maxima as the 4-lane form, so the same bytes.
#define ZEL_AVX2 __attribute__((target("avx2")))

ZEL_AVX2 inline __m256i Load8(const unsigned char* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

ZEL_AVX2 inline __m256i Med3x8(__m256i a, __m256i b, __m256i c)
{
    return _mm256_max_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(_mm256_max_epu8(a, b), c));
}

// The medians of rows y and y + 1 from source rows y - 1 .. y + 2, as Median9Pair.
ZEL_AVX2 inline void Median9PairAvx2(const unsigned char* top, int stride, __m256i& first, __m256i& second)
{
    __m256i lo0[3], mid0[3], hi0[3], lo1[3], mid1[3], hi1[3];
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        const __m256i a = Load8(top + c * 4);
        const __m256i b = Load8(top + stride + c * 4);
        const __m256i e = Load8(top + 2 * stride + c * 4);
        const __m256i f = Load8(top + 3 * stride + c * 4);
        const __m256i pl = _mm256_min_epu8(b, e);
        const __m256i ph = _mm256_max_epu8(b, e);
        lo0[c] = _mm256_min_epu8(a, pl);
        const __m256i t0 = _mm256_max_epu8(a, pl);
        mid0[c] = _mm256_min_epu8(t0, ph);
        hi0[c] = _mm256_max_epu8(t0, ph);
        lo1[c] = _mm256_min_epu8(f, pl);
        const __m256i t1 = _mm256_max_epu8(f, pl);
        mid1[c] = _mm256_min_epu8(t1, ph);
        hi1[c] = _mm256_max_epu8(t1, ph);
    }
    first = Med3x8(_mm256_max_epu8(_mm256_max_epu8(lo0[0], lo0[1]), lo0[2]), Med3x8(mid0[0], mid0[1], mid0[2]),
                   _mm256_min_epu8(_mm256_min_epu8(hi0[0], hi0[1]), hi0[2]));
    second = Med3x8(_mm256_max_epu8(_mm256_max_epu8(lo1[0], lo1[1]), lo1[2]), Med3x8(mid1[0], mid1[1], mid1[2]),
                    _mm256_min_epu8(_mm256_min_epu8(hi1[0], hi1[1]), hi1[2]));
}

ZEL_AVX2 void Median3Avx2(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    CopyBorder(dst, src, width, height, stride, 1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int y = 1;
    for (; y + 1 < height - 1; y += 2) {
        unsigned char* d0 = dst + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* d1 = d0 + stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 1) * stride;
        int x = 1;
        for (; x + 8 <= width - 1; x += 8) {
            __m256i m0, m1;
            Median9PairAvx2(top + (x - 1) * 4, stride, m0, m1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d0 + x * 4), _mm256_or_si256(m0, alpha));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d1 + x * 4), _mm256_or_si256(m1, alpha));
        }
        for (; x + 4 <= width - 1; x += 4) {
            __m128i m0, m1;
            Median9Pair(top + (x - 1) * 4, stride, m0, m1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d0 + x * 4), _mm_or_si128(m0, _mm256_castsi256_si128(alpha)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d1 + x * 4), _mm_or_si128(m1, _mm256_castsi256_si128(alpha)));
        }
        for (; x < width - 1; ++x) {
            MedianPixel<3>(d0, src, x, y, stride);
            MedianPixel<3>(d1, src, x, y + 1, stride);
        }
    }
    for (; y < height - 1; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 1) * stride;
        int x = 1;
        for (; x + 4 <= width - 1; x += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4),
                             _mm_or_si128(Median9(top + (x - 1) * 4, stride), _mm256_castsi256_si128(alpha)));
        }
        for (; x < width - 1; ++x) {
            MedianPixel<3>(d, src, x, y, stride);
        }
    }
}

#undef ZEL_AVX2

// Sixteen pixels wide with AVX-512 (byte/word instructions): the same minima and maxima again.
#define ZEL_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

ZEL_AVX512 inline __m512i Med3x16(__m512i a, __m512i b, __m512i c)
{
    return _mm512_max_epu8(_mm512_min_epu8(a, b), _mm512_min_epu8(_mm512_max_epu8(a, b), c));
}

ZEL_AVX512 inline void Median9PairAvx512(const unsigned char* top, int stride, __m512i& first, __m512i& second)
{
    __m512i lo0[3], mid0[3], hi0[3], lo1[3], mid1[3], hi1[3];
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        const __m512i a = _mm512_loadu_si512(top + c * 4);
        const __m512i b = _mm512_loadu_si512(top + stride + c * 4);
        const __m512i e = _mm512_loadu_si512(top + 2 * stride + c * 4);
        const __m512i f = _mm512_loadu_si512(top + 3 * stride + c * 4);
        const __m512i pl = _mm512_min_epu8(b, e);
        const __m512i ph = _mm512_max_epu8(b, e);
        lo0[c] = _mm512_min_epu8(a, pl);
        const __m512i t0 = _mm512_max_epu8(a, pl);
        mid0[c] = _mm512_min_epu8(t0, ph);
        hi0[c] = _mm512_max_epu8(t0, ph);
        lo1[c] = _mm512_min_epu8(f, pl);
        const __m512i t1 = _mm512_max_epu8(f, pl);
        mid1[c] = _mm512_min_epu8(t1, ph);
        hi1[c] = _mm512_max_epu8(t1, ph);
    }
    first = Med3x16(_mm512_max_epu8(_mm512_max_epu8(lo0[0], lo0[1]), lo0[2]), Med3x16(mid0[0], mid0[1], mid0[2]),
                    _mm512_min_epu8(_mm512_min_epu8(hi0[0], hi0[1]), hi0[2]));
    second = Med3x16(_mm512_max_epu8(_mm512_max_epu8(lo1[0], lo1[1]), lo1[2]), Med3x16(mid1[0], mid1[1], mid1[2]),
                     _mm512_min_epu8(_mm512_min_epu8(hi1[0], hi1[1]), hi1[2]));
}

ZEL_AVX512 void Median3Avx512(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    CopyBorder(dst, src, width, height, stride, 1);
    const __m512i alpha = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i alpha8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alpha4 = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int y = 1;
    for (; y + 1 < height - 1; y += 2) {
        unsigned char* d0 = dst + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* d1 = d0 + stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 1) * stride;
        int x = 1;
        for (; x + 16 <= width - 1; x += 16) {
            __m512i m0, m1;
            Median9PairAvx512(top + (x - 1) * 4, stride, m0, m1);
            _mm512_storeu_si512(d0 + x * 4, _mm512_or_si512(m0, alpha));
            _mm512_storeu_si512(d1 + x * 4, _mm512_or_si512(m1, alpha));
        }
        for (; x + 8 <= width - 1; x += 8) {
            __m256i m0, m1;
            Median9PairAvx2(top + (x - 1) * 4, stride, m0, m1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d0 + x * 4), _mm256_or_si256(m0, alpha8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d1 + x * 4), _mm256_or_si256(m1, alpha8));
        }
        for (; x + 4 <= width - 1; x += 4) {
            __m128i m0, m1;
            Median9Pair(top + (x - 1) * 4, stride, m0, m1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d0 + x * 4), _mm_or_si128(m0, alpha4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d1 + x * 4), _mm_or_si128(m1, alpha4));
        }
        for (; x < width - 1; ++x) {
            MedianPixel<3>(d0, src, x, y, stride);
            MedianPixel<3>(d1, src, x, y + 1, stride);
        }
    }
    for (; y < height - 1; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 1) * stride;
        int x = 1;
        for (; x + 4 <= width - 1; x += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), _mm_or_si128(Median9(top + (x - 1) * 4, stride), alpha4));
        }
        for (; x < width - 1; ++x) {
            MedianPixel<3>(d, src, x, y, stride);
        }
    }
}

#undef ZEL_AVX512

void Median3(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    switch (detail::Level()) {
    case detail::Simd::Avx512:
        Median3Avx512(dst, src, width, height, stride);
        break;
    case detail::Simd::Avx2:
        Median3Avx2(dst, src, width, height, stride);
        break;
    default:
        Median3Sse2(dst, src, width, height, stride);
        break;
    }
}

// Two rows of 5 x 5 medians at once: the windows share four source rows, sorted once.
void Median5Sse2(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    CopyBorder(dst, src, width, height, stride, 2);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int y = 2;
    for (; y + 1 < height - 2; y += 2) {
        unsigned char* d0 = dst + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* d1 = d0 + stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 2) * stride;
        int x = 2;
        for (; x + 4 <= width - 2; x += 4) {
            __m128i v[30];
            for (int r = 0; r < 6; ++r) {
                for (int c = 0; c < 5; ++c) {
                    v[r * 5 + c] = Load(top + static_cast<ptrdiff_t>(r) * stride + (x - 2 + c) * 4);
                }
            }
            __m128i m0, m1;
            detail::MedianPairOf25(v, m0, m1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d0 + x * 4), _mm_or_si128(m0, alpha));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d1 + x * 4), _mm_or_si128(m1, alpha));
        }
        for (; x < width - 2; ++x) {
            MedianPixel<5>(d0, src, x, y, stride);
            MedianPixel<5>(d1, src, x, y + 1, stride);
        }
    }
    for (; y < height - 2; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 2) * stride;
        int x = 2;
        for (; x + 4 <= width - 2; x += 4) {
            __m128i v[25];
            for (int r = 0; r < 5; ++r) {
                for (int c = 0; c < 5; ++c) {
                    v[r * 5 + c] = Load(top + static_cast<ptrdiff_t>(r) * stride + (x - 2 + c) * 4);
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), _mm_or_si128(detail::MedianOf25(v), alpha));
        }
        for (; x < width - 2; ++x) {
            MedianPixel<5>(d, src, x, y, stride);
        }
    }
}

// The 7 x 7 median, four pixels at a time: the 49 vectors of the window through the network.
void Median7Sse2(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    constexpr int R = 3;
    CopyBorder(dst, src, width, height, stride, R);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (int y = R; y < height - R; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - R) * stride;
        int x = R;
        for (; x + 4 <= width - R; x += 4) {
            __m128i v[49];
            for (int r = 0; r < 7; ++r) {
                for (int c = 0; c < 7; ++c) {
                    v[r * 7 + c] = Load(top + static_cast<ptrdiff_t>(r) * stride + (x - R + c) * 4);
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), _mm_or_si128(detail::MedianOf49(v), alpha));
        }
        for (; x < width - R; ++x) {
            MedianPixel<7>(d, src, x, y, stride);
        }
    }
}

}  // namespace

void median(unsigned char* dst, unsigned char* src, int width, int height, int stride, int n)
{
    if (!ValidPicture(dst, src, width, height, stride)) {
        return;
    }
    switch (n) {
    case 3:
        Median3(dst, src, width, height, stride);
        break;
    case 5:
        Median5Sse2(dst, src, width, height, stride);
        break;
    case 7:
        Median7Sse2(dst, src, width, height, stride);
        break;
    default:
        break;
    }
}

void median3x3s(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (ValidPicture(dst, src, width, height, stride)) {
        Median3(dst, src, width, height, stride);
    }
}

void median3x3s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (ValidPicture(dst, src, width, height, stride)) {
        MedianCpp<3>(dst, src, width, height, stride);
    }
}

void median5x5s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (ValidPicture(dst, src, width, height, stride)) {
        MedianCpp<5>(dst, src, width, height, stride);
    }
}

void median7x7s_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (ValidPicture(dst, src, width, height, stride)) {
        MedianCpp<7>(dst, src, width, height, stride);
    }
}

}  // namespace zel::imaging::filter
