/*
 * Turns 32-bit colour pictures grey and 8-bit planes back into grey pixels. monotone and
 * monotone32 run their own loops here, while the two 8-bit forms hand the work to the kernel table
 * that detail::Vector() picks at each call. Each entry point checks the picture first, so a
 * refused one leaves dst as it was. The weights below serve monotone alone.
 */
#include "imaging/filter/monotone.h"

#include <emmintrin.h>

#include <cstddef>

#include "imaging/filter/guard.h"
#include "imaging/filter/kernels.h"

namespace zel::imaging::filter {
namespace {

constexpr float kRed = detail::kGreyRed;
constexpr float kGreen = detail::kGreyGreen;
constexpr float kBlue = detail::kGreyBlue;

// Blue, green and red of four pixels as floats.
inline void Channels(__m128i v, __m128& b, __m128& g, __m128& r)
{
    // Masking after each shift drops the higher channels and leaves 0 to 255, which a float holds
    // exactly.
    const __m128i mask = _mm_set1_epi32(0xFF);
    b = _mm_cvtepi32_ps(_mm_and_si128(v, mask));
    g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), mask));
    r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), mask));
}

}  // namespace

void monotone(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (!detail::ValidPicture(dst, src, width, height, stride)) {
        return;
    }
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = src + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        int x = 0;
        // Runs only while four whole pixels remain, so no load or store passes width: with width
        // 10 it handles x = 0 and 4, and the loop below takes 8 and 9.
        for (; x + 4 <= width; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
            __m128 b, g, r;
            Channels(v, b, g, r);
            // Each product truncated on its own before the integer sum.
            const __m128i grey = _mm_add_epi32(
                _mm_add_epi32(_mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(kBlue), b)),
                              _mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(kRed), r))),
                _mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(kGreen), g)));
            // White gives 29 + 76 + 149 = 254, so grey always fits one byte and its shifted copies
            // can be joined with OR without spilling into the next channel.
            __m128i p = _mm_or_si128(grey, _mm_slli_epi32(grey, 8));
            p = _mm_or_si128(p, _mm_slli_epi32(grey, 16));
            p = _mm_or_si128(p, _mm_and_si128(v, alphaMask));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), p);
        }
        // The products are truncated one by one here too; truncating their sum instead would make
        // white 255 in these last columns and 254 in the rest of the row.
        for (; x < width; ++x) {
            const unsigned char* p = s + x * 4;
            const int grey = static_cast<int>(kBlue * static_cast<float>(p[0])) +
                             static_cast<int>(kRed * static_cast<float>(p[2])) +
                             static_cast<int>(kGreen * static_cast<float>(p[1]));
            unsigned char* q = d + x * 4;
            q[0] = q[1] = q[2] = static_cast<unsigned char>(grey);
            q[3] = p[3];
        }
    }
}

void monotone8(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (detail::ValidPicture(dst, src, width, height, stride)) {
        detail::Vector().grey(dst, src, width, height, stride);
    }
}

void monotone8fz(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (detail::ValidPicture(dst, src, width, height, stride)) {
        detail::Vector().greyRaised(dst, src, width, height, stride);
    }
}

void monotone32(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (!detail::ValidPicture(dst, src, width, height, stride)) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        // The source plane is packed, so its rows advance by width while those of dst advance by
        // stride.
        const unsigned char* s = src + static_cast<ptrdiff_t>(y) * width;
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = s[x];
            d[4 * x + 3] = 255;
        }
    }
}

}  // namespace zel::imaging::filter
