#pragma once

// Lane types of the vector kernels: one small struct per vector width, each giving the same
// operations (float arithmetic in the order called, byte minima and maxima, conversion of
// blue, green, red, alpha pixels) so that a kernel is written once over a lane type. Include
// only from a kernel unit (kernels_*.cpp) after its instruction-set pragma: the wider structs
// exist only where the unit defines ZEL_LANES_AVX2 or ZEL_LANES_AVX512, and everything here has
// internal linkage, so no function compiled for a wider set can stand in for a narrower one.
//
// kWidth is the number of pixels (and float lanes) a vector holds; Narrow is the next smaller
// lane type, or void, for the tails of rows.

#include "imaging/filter/kernels_prelude.h"

namespace zel::imaging::filter::detail {
namespace {

struct Sse2Lanes {
    static constexpr int kWidth = 4;
    using Narrow = void;
    using F = __m128;
    using I = __m128i;
    using B = __m128i;

    static F Zero() { return _mm_setzero_ps(); }
    // `p` holds four equal copies, 16-byte aligned: a load is cheaper than a broadcast.
    static F Splat(const float* p) { return _mm_load_ps(p); }
    static F Set(float v) { return _mm_set1_ps(v); }
    static F Load(const float* p) { return _mm_loadu_ps(p); }
    static void Store(float* p, F v) { _mm_storeu_ps(p, v); }
    static F Add(F a, F b) { return _mm_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F Max(F a, F b) { return _mm_max_ps(a, b); }
    // a * b + c, rounded once where the processor fuses them. Only for estimates with a bound.
    static F MulAdd(F a, F b, F c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }

    // Blue, green and red of kWidth pixels as floats.
    static void Channels(const unsigned char* s, F& b, F& g, F& r)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i mask = _mm_set1_epi32(0xFF);
        b = _mm_cvtepi32_ps(_mm_and_si128(v, mask));
        g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), mask));
        r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), mask));
    }
    // trunc(clamp(s, 0, 255)); max gives its second operand, 0, for a sum that is not a number.
    static I Truncate(F s) { return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(s, _mm_setzero_ps()), _mm_set1_ps(255.0f))); }
    // trunc(s) for sums known to lie in 0 .. 256.
    static I Whole(F s) { return _mm_cvttps_epi32(s); }
    static void StorePixels(unsigned char* out, I b, I g, I r)
    {
        __m128i p = _mm_or_si128(b, _mm_slli_epi32(g, 8));
        p = _mm_or_si128(p, _mm_slli_epi32(r, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(p, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
    }
    // Bit l set where a >= low and a < high in lane l.
    static unsigned Within(F a, F low, F high)
    {
        return static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(a, low), _mm_cmplt_ps(a, high))));
    }
    // Bit l set where trunc(clamp(., 0, 255)) is one value over e - delta .. e + delta in lane l.
    static unsigned Apart(F e, F delta)
    {
        const __m128i same = _mm_cmpeq_epi32(Truncate(_mm_sub_ps(e, delta)), Truncate(_mm_add_ps(e, delta)));
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(same)));
    }
    // trunc(clamp(., 0, 255)) of blue, green and red as pixels of alpha 255. The sums lie below
    // 2^31 in magnitude.
    static void StoreSums(unsigned char* out, F b, F g, F r) { StorePixels(out, Truncate(b), Truncate(g), Truncate(r)); }
    // Channel ch (0 blue, 1 green, 2 red) of kWidth pixels at `out` becomes v (0..255 each).
    static void PutChannel(unsigned char* out, I v, int ch)
    {
        const __m128i shift = _mm_cvtsi32_si128(8 * ch);
        const __m128i keep = _mm_sll_epi32(_mm_set1_epi32(0xFF), shift);
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_andnot_si128(keep, p), _mm_sll_epi32(v, shift)));
    }

    // 4 x kWidth whole numbers 0..255 as bytes, in order.
    static void StoreBytes(unsigned char* d, I a, I b, I c, I e)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, e)));
    }

    // One vector from `s` to an aligned `d`, past the caches.
    static void Stream(unsigned char* d, const unsigned char* s) { _mm_stream_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s))); }

    static B LoadBytes(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void StoreOpaque(unsigned char* p, B v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(v, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
    }
    static B MinU8(B a, B b) { return _mm_min_epu8(a, b); }
    static B MaxU8(B a, B b) { return _mm_max_epu8(a, b); }
};

#if defined(ZEL_LANES_AVX2) || defined(ZEL_LANES_AVX512)
// A byte shuffle within 16 bytes that moves channel ch of each of four pixels to the pixel's
// lowest byte and clears the three above it.
inline __m128i ChannelBytes(int ch)
{
    const char z = static_cast<char>(0x80);
    const char c = static_cast<char>(ch);
    return _mm_setr_epi8(c, z, z, z, static_cast<char>(c + 4), z, z, z, static_cast<char>(c + 8), z, z, z,
                         static_cast<char>(c + 12), z, z, z);
}

struct Avx2Lanes {
    static constexpr int kWidth = 8;
    using Narrow = Sse2Lanes;
    using F = __m256;
    using I = __m256i;
    using B = __m256i;

    static F Zero() { return _mm256_setzero_ps(); }
    static F Splat(const float* p) { return _mm256_broadcast_ss(p); }
    static F Set(float v) { return _mm256_set1_ps(v); }
    static F Load(const float* p) { return _mm256_loadu_ps(p); }
    static void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
    static F Add(F a, F b) { return _mm256_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F Max(F a, F b) { return _mm256_max_ps(a, b); }
    static F MulAdd(F a, F b, F c) { return _mm256_fmadd_ps(a, b, c); }

    static void Channels(const unsigned char* s, F& b, F& g, F& r)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        b = _mm256_cvtepi32_ps(_mm256_and_si256(v, _mm256_set1_epi32(0xFF)));
        g = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(ChannelBytes(1))));
        r = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(ChannelBytes(2))));
    }
    static I Truncate(F s)
    {
        return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(s, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
    }
    static I Whole(F s) { return _mm256_cvttps_epi32(s); }
    static void StorePixels(unsigned char* out, I b, I g, I r)
    {
        __m256i p = _mm256_or_si256(b, _mm256_slli_epi32(g, 8));
        p = _mm256_or_si256(p, _mm256_slli_epi32(r, 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_or_si256(p, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
    }
    static unsigned Within(F a, F low, F high)
    {
        return static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_and_ps(_mm256_cmp_ps(a, low, _CMP_GE_OQ), _mm256_cmp_ps(a, high, _CMP_LT_OQ))));
    }
    // As the 4-lane test, by no whole number lying within delta of e (see the 16-lane form).
    static unsigned Apart(F e, F delta)
    {
        const __m256 nearest = _mm256_round_ps(e, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256 distance = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(e, nearest));
        return static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(distance, delta, _CMP_GT_OQ)));
    }
    // Truncated, then narrowed with saturation (the same as clamping first), the bytes put in
    // pixel order within each 128-bit half, where the packs left them.
    static void StoreSums(unsigned char* out, F b, F g, F r)
    {
        const __m256i bg = _mm256_packs_epi32(_mm256_cvttps_epi32(b), _mm256_cvttps_epi32(g));
        const __m256i ra = _mm256_packs_epi32(_mm256_cvttps_epi32(r), _mm256_set1_epi32(255));
        const __m256i order = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(_mm256_packus_epi16(bg, ra), order));
    }
    static void PutChannel(unsigned char* out, I v, int ch)
    {
        const __m128i shift = _mm_cvtsi32_si128(8 * ch);
        const __m256i keep = _mm256_sll_epi32(_mm256_set1_epi32(0xFF), shift);
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_or_si256(_mm256_andnot_si256(keep, p), _mm256_sll_epi32(v, shift)));
    }

    // The packs work within 128-bit halves; one permutation puts the four groups in order.
    static void StoreBytes(unsigned char* d, I a, I b, I c, I e)
    {
        const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, e));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                            _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    }

    // One vector from `s` to an aligned `d`, past the caches.
    static void Stream(unsigned char* d, const unsigned char* s) { _mm256_stream_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s))); }

    static B LoadBytes(const unsigned char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void StoreOpaque(unsigned char* p, B v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                            _mm256_or_si256(v, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
    }
    static B MinU8(B a, B b) { return _mm256_min_epu8(a, b); }
    static B MaxU8(B a, B b) { return _mm256_max_epu8(a, b); }
};
#endif

#if defined(ZEL_LANES_AVX512)
struct Avx512Lanes {
    static constexpr int kWidth = 16;
    using Narrow = Avx2Lanes;
    using F = __m512;
    using I = __m512i;
    using B = __m512i;

    static F Zero() { return _mm512_setzero_ps(); }
    static F Splat(const float* p) { return _mm512_set1_ps(*p); }
    static F Set(float v) { return _mm512_set1_ps(v); }
    static F Load(const float* p) { return _mm512_loadu_ps(p); }
    static void Store(float* p, F v) { _mm512_storeu_ps(p, v); }
    static F Add(F a, F b) { return _mm512_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F Max(F a, F b) { return _mm512_max_ps(a, b); }
    static F MulAdd(F a, F b, F c) { return _mm512_fmadd_ps(a, b, c); }

    static void Channels(const unsigned char* s, F& b, F& g, F& r)
    {
        // One byte shuffle a channel: the channel's byte to the bottom of each pixel, zeros above.
        const __m512i v = _mm512_loadu_si512(s);
        const __m512i green = _mm512_broadcast_i32x4(ChannelBytes(1));
        const __m512i red = _mm512_broadcast_i32x4(ChannelBytes(2));
        b = _mm512_cvtepi32_ps(_mm512_and_si512(v, _mm512_set1_epi32(0xFF)));
        g = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(v, green));
        r = _mm512_cvtepi32_ps(_mm512_shuffle_epi8(v, red));
    }
    static I Truncate(F s)
    {
        return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(s, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
    }
    static I Whole(F s) { return _mm512_cvttps_epi32(s); }
    static void StorePixels(unsigned char* out, I b, I g, I r)
    {
        __m512i p = _mm512_or_si512(b, _mm512_slli_epi32(g, 8));
        p = _mm512_or_si512(p, _mm512_slli_epi32(r, 16));
        _mm512_storeu_si512(out, _mm512_or_si512(p, _mm512_set1_epi32(static_cast<int>(0xFF000000u))));
    }
    // Lanes whose estimate lies more than delta from every whole number. e - round(e) is exact
    // in floating point (e and the nearest whole number lie within a factor of two of each
    // other, or that number is 0), so no whole number lies within delta of e and
    // trunc(clamp(., 0, 255)) is one value over e - delta .. e + delta. Not a number fails.
    static unsigned Within(F a, F low, F high)
    {
        return _mm512_mask_cmp_ps_mask(_mm512_cmp_ps_mask(a, low, _CMP_GE_OQ), a, high, _CMP_LT_OQ);
    }
    static unsigned Apart(F e, F delta)
    {
        const __m512 off = _mm512_reduce_ps(e, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        return _mm512_cmp_ps_mask(_mm512_abs_ps(off), delta, _CMP_GT_OQ);
    }
    // As the 8-lane form.
    static void StoreSums(unsigned char* out, F b, F g, F r)
    {
        const __m512i bg = _mm512_packs_epi32(_mm512_cvttps_epi32(b), _mm512_cvttps_epi32(g));
        const __m512i ra = _mm512_packs_epi32(_mm512_cvttps_epi32(r), _mm512_set1_epi32(255));
        const __m512i order = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
        _mm512_storeu_si512(out, _mm512_shuffle_epi8(_mm512_packus_epi16(bg, ra), order));
    }
    static void PutChannel(unsigned char* out, I v, int ch)
    {
        const __m128i shift = _mm_cvtsi32_si128(8 * ch);
        const __m512i keep = _mm512_sll_epi32(_mm512_set1_epi32(0xFF), shift);
        const __m512i p = _mm512_loadu_si512(out);
        _mm512_storeu_si512(out, _mm512_or_si512(_mm512_andnot_si512(keep, p), _mm512_sll_epi32(v, shift)));
    }

    static void StoreBytes(unsigned char* d, I a, I b, I c, I e)
    {
        __m512i v = _mm512_castsi128_si512(_mm512_cvtepi32_epi8(a));
        v = _mm512_inserti32x4(v, _mm512_cvtepi32_epi8(b), 1);
        v = _mm512_inserti32x4(v, _mm512_cvtepi32_epi8(c), 2);
        v = _mm512_inserti32x4(v, _mm512_cvtepi32_epi8(e), 3);
        _mm512_storeu_si512(d, v);
    }

    // One vector from `s` to an aligned `d`, past the caches.
    static void Stream(unsigned char* d, const unsigned char* s) { _mm512_stream_si512(reinterpret_cast<__m512i*>(d), _mm512_loadu_si512(s)); }

    static B LoadBytes(const unsigned char* p) { return _mm512_loadu_si512(p); }
    static void StoreOpaque(unsigned char* p, B v)
    {
        _mm512_storeu_si512(p, _mm512_or_si512(v, _mm512_set1_epi32(static_cast<int>(0xFF000000u))));
    }
    static B MinU8(B a, B b) { return _mm512_min_epu8(a, b); }
    static B MaxU8(B a, B b) { return _mm512_max_epu8(a, b); }
};
#endif

}  // namespace
}  // namespace zel::imaging::filter::detail
