/*
 * Turns a picture into opaque black and white by comparing each pixel's weighted brightness with a
 * range. Exec hands the whole picture to _Exec, which locks it once and takes each row four pixels
 * at a time with SSE2, then finishes the rest of the row through Brightness. Both paths must keep
 * the same weights, order of additions and truncation, or a pixel's result could depend on its
 * column.
 */
#include "interface/filter/IBinFilter.h"

#include "imaging/filter/blackbits.h"
#include "interface/filter/pixels.h"

#include <emmintrin.h>

namespace zel {

IBinFilter::IBinFilter() : IImageFilter(eBin) {}
IBinFilter::~IBinFilter() = default;

// The bytes lie in the order blue, green, red. Pure red (0, 0, 255) gives 76.22, so 76; white
// gives just over 255 and truncates to 255.
int IBinFilter::Brightness(const unsigned char* p)
{
    const float g = static_cast<float>(p[1]) * 0.586611f;
    const float b = static_cast<float>(p[0]) * 0.114478f;
    const float r = static_cast<float>(p[2]) * 0.298912f;
    const float sum = (g + b) + r;
    return static_cast<int>(sum) & 0xFF;
}

void IBinFilter::Exec(tools::direct2d::wic& image) { _Exec(image, filter_detail::Whole(image)); }

namespace {

// Brightness and range of four pixels at once, in the same single-precision steps as
// Brightness (each product rounded, then (g + b) + r, truncated), so every pixel comes out as
// the one-pixel rule gives it: white (all ones) inside, opaque black outside.
inline __m128i Inside4(__m128i pixels, __m128i low, __m128i high, __m128i flip)
{
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(pixels, byte));
    const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(pixels, 8), byte));
    const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(pixels, 16), byte));
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(g, _mm_set1_ps(0.586611f)), _mm_mul_ps(b, _mm_set1_ps(0.114478f))),
                                  _mm_mul_ps(r, _mm_set1_ps(0.298912f)));
    const __m128i y = _mm_and_si128(_mm_cvttps_epi32(sum), byte);
    // Both limits belong to the range: with 0 and 128, a brightness of 128 is inside and 129
    // outside. When low is above high, every pixel is outside.
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(y, low), _mm_cmpgt_epi32(y, high));
    // The first xor turns the outside mask into an inside mask; flip, all ones for reverse, turns
    // it back.
    return _mm_xor_si128(_mm_xor_si128(outside, _mm_set1_epi32(-1)), flip);
}

inline __m128i Binarise4(__m128i pixels, __m128i low, __m128i high, __m128i flip)
{
    // Setting the alpha byte makes the all-zero pixels opaque black; the all-ones pixels are
    // opaque white already.
    return _mm_or_si128(Inside4(pixels, low, high, flip), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

}  // namespace

void IBinFilter::_Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& area)
{
    if (image.IsEmpty())
        return;
    const int low = mMin;
    const int high = mMax;
    const bool reverse = mReverse;
    tools::direct2d::wic::lock lock(image, tools::direct2d::wic::lock::both);
    const filter_detail::region r(area, lock.Width(), lock.Height());
    const __m128i lows = _mm_set1_epi32(low), highs = _mm_set1_epi32(high);
    const __m128i flip = _mm_set1_epi32(reverse ? -1 : 0);
    for (int y = r.top; y < r.bottom; ++y) {
        unsigned char* row = lock.Bits() + static_cast<size_t>(lock.Stride()) * static_cast<size_t>(y);
        int x = r.left;
        // A row of 10 pixels from 0 takes 0 to 7 here and leaves 8 and 9 to the loop below. The
        // unaligned load and store allow any left edge.
        for (; x + 4 <= r.right; x += 4) {
            auto* p = reinterpret_cast<__m128i*>(row + static_cast<size_t>(x) * 4);
            _mm_storeu_si128(p, Binarise4(_mm_loadu_si128(p), lows, highs, flip));
        }
        for (; x < r.right; ++x) {
            unsigned char* p = row + static_cast<size_t>(x) * 4;
            const int v = Brightness(p);
            bool inside = low <= v && v <= high;
            if (reverse)
                inside = !inside;
            p[0] = p[1] = p[2] = inside ? 255 : 0;
            p[3] = 255;
        }
    }
}

void IBinFilter::SelectBlack(uint64_t* bits, size_t words, const unsigned char* pixels, ptrdiff_t stride,
                             int width, int height, int min, int max, bool reverse)
{
    // The same single-precision steps as Brightness, as wide as the processor takes them.
    imaging::filter::black_bits(bits, words, pixels, stride, width, height, min, max, reverse);
}

}  // namespace zel
