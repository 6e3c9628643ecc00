/*
 * Replaces each colour channel of a pixel by the median of that channel over a square window of 3,
 * 5 or 7 pixels a side. The public functions pass the picture through ValidPicture first, then
 * hand it to a path for the window size. Each path first copies the border the window cannot
 * centre on, then filters the interior. Sizes 3 and 5 go to the kernels chosen by
 * detail::Vector(), size 7 runs here four pixels at a time, and the _cpp functions sort each
 * window in scalar code. Windows are read from src while dst is being written, so with one shared
 * buffer later windows would take in filtered pixels.
 */
#include "imaging/filter/median.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>

#include "imaging/filter/guard.h"
#include "imaging/filter/median_network.h"
#include "imaging/filter/kernels.h"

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
        // Running totals turn each count into the end position of its digit's group in scratch.
        for (int d = 1; d < 16; ++d) {
            counters[d] = static_cast<unsigned char>(counters[d] + counters[d - 1]);
        }
        // Walking backwards while the end positions count down keeps equal digits in their earlier
        // order. The second pass depends on that: 0x21, 0x13, 0x11 becomes 0x21, 0x11, 0x13 by low
        // digit, then 0x11, 0x13, 0x21 by high digit.
        for (int i = count - 1; i >= 0; --i) {
            scratch[--counters[(values[i] >> shift) & 15]] = values[i];
        }
        std::memcpy(values, scratch, static_cast<size_t>(count));
    }
}

// Copies the pixels the window cannot reach, with alpha 255 like every output pixel.
void CopyOuterPixelsOpaque(unsigned char* dst, const unsigned char* src, int width, int height, int stride, int r)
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
        // A row no wider than 2 * r has no interior, and copying r pixels at each end could run
        // outside it: at width 2 and r 3 the right-hand span would start at pixel -1.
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
    // The window is read without bounds checks, so x and y must lie at least R pixels inside every
    // edge.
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
        // N * N is odd, so one middle value exists: for N = 3 it is index 4 of 9, with four values
        // on either side.
        d[x * 4 + ch] = values[N * N / 2];
    }
    d[x * 4 + 3] = 255;
}

template <int N>
void MedianCpp(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    constexpr int R = (N - 1) / 2;
    CopyOuterPixelsOpaque(dst, src, width, height, stride, R);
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

void Median3(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    CopyOuterPixelsOpaque(dst, src, width, height, stride, 1);
    detail::Vector().median3(dst, src, width, height, stride);
}

// The 5 x 5 median goes through the generated network at the processor's vector width
// (imaging/filter/kernels_body.h).
void Median5(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    CopyOuterPixelsOpaque(dst, src, width, height, stride, 2);
    detail::Vector().median5(dst, src, width, height, stride);
}

// The 7 x 7 median, four pixels at a time: the 49 vectors of the window through the network.
void Median7Sse2(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    constexpr int R = 3;
    CopyOuterPixelsOpaque(dst, src, width, height, stride, R);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (int y = R; y < height - R; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - R) * stride;
        int x = R;
        // The rightmost load covers pixels x + 3 to x + 6, and this bound keeps x + 6 at or below
        // width - 1. At width 12 one step handles x = 3 to 6, and the scalar loop takes 7 and 8.
        for (; x + 4 <= width - R; x += 4) {
            // Entry r * 7 + c holds one window position for four neighbouring output pixels, so a
            // given byte lane across the 49 vectors is the complete window of one channel of one
            // pixel.
            __m128i v[49];
            for (int r = 0; r < 7; ++r) {
                for (int c = 0; c < 7; ++c) {
                    v[r * 7 + c] = Load(top + static_cast<ptrdiff_t>(r) * stride + (x - R + c) * 4);
                }
            }
            // The alpha lanes pass through the network too; the OR then overwrites their result
            // with 255.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), _mm_or_si128(detail::MedianOf49(v), alpha));
        }
        for (; x < width - R; ++x) {
            MedianPixel<7>(d, src, x, y, stride);
        }
    }
}

}  // namespace

void detail::MedianPixel3(unsigned char* d, const unsigned char* src, int x, int y, int stride)
{
    // Gives the file-local template a name that other units can call.
    MedianPixel<3>(d, src, x, y, stride);
}

void detail::MedianPixel5(unsigned char* d, const unsigned char* src, int x, int y, int stride)
{
    MedianPixel<5>(d, src, x, y, stride);
}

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
        Median5(dst, src, width, height, stride);
        break;
    case 7:
        Median7Sse2(dst, src, width, height, stride);
        break;
    // Any other window size leaves dst untouched, without even the border copy.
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
