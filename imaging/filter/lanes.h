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
    static void StorePixels(unsigned char* out, I b, I g, I r)
    {
        __m128i p = _mm_or_si128(b, _mm_slli_epi32(g, 8));
        p = _mm_or_si128(p, _mm_slli_epi32(r, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(p, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
    }
    // Whether trunc(clamp(., 0, 255)) is one value over e - delta .. e + delta in every lane
    // of all three: it is monotone, so equal ends mean equal everywhere between.
    static bool Certain(F b, F g, F r, F delta)
    {
        const __m128i same = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi32(Truncate(_mm_sub_ps(b, delta)), Truncate(_mm_add_ps(b, delta))),
                          _mm_cmpeq_epi32(Truncate(_mm_sub_ps(g, delta)), Truncate(_mm_add_ps(g, delta)))),
            _mm_cmpeq_epi32(Truncate(_mm_sub_ps(r, delta)), Truncate(_mm_add_ps(r, delta))));
        return _mm_movemask_epi8(same) == 0xFFFF;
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

    static void Channels(const unsigned char* s, F& b, F& g, F& r)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i mask = _mm256_set1_epi32(0xFF);
        b = _mm256_cvtepi32_ps(_mm256_and_si256(v, mask));
        g = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 8), mask));
        r = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(v, 16), mask));
    }
    static I Truncate(F s)
    {
        return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(s, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
    }
    static void StorePixels(unsigned char* out, I b, I g, I r)
    {
        __m256i p = _mm256_or_si256(b, _mm256_slli_epi32(g, 8));
        p = _mm256_or_si256(p, _mm256_slli_epi32(r, 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_or_si256(p, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
    }
    // As the 4-lane test.
    static bool Certain(F b, F g, F r, F delta)
    {
        __m256i differ = _mm256_xor_si256(Truncate(_mm256_sub_ps(b, delta)), Truncate(_mm256_add_ps(b, delta)));
        differ = _mm256_or_si256(differ, _mm256_xor_si256(Truncate(_mm256_sub_ps(g, delta)), Truncate(_mm256_add_ps(g, delta))));
        differ = _mm256_or_si256(differ, _mm256_xor_si256(Truncate(_mm256_sub_ps(r, delta)), Truncate(_mm256_add_ps(r, delta))));
        return _mm256_testz_si256(differ, differ);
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

    static void Channels(const unsigned char* s, F& b, F& g, F& r)
    {
        const __m512i v = _mm512_loadu_si512(s);
        const __m512i mask = _mm512_set1_epi32(0xFF);
        b = _mm512_cvtepi32_ps(_mm512_and_si512(v, mask));
        g = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(v, 8), mask));
        r = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(v, 16), mask));
    }
    static I Truncate(F s)
    {
        return _mm512_cvttps_epi32(_mm512_min_ps(_mm512_max_ps(s, _mm512_setzero_ps()), _mm512_set1_ps(255.0f)));
    }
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
    static __mmask16 Apart(F e, F delta)
    {
        const __m512 nearest = _mm512_roundscale_ps(e, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        return _mm512_cmp_ps_mask(_mm512_abs_ps(_mm512_sub_ps(e, nearest)), delta, _CMP_GT_OQ);
    }
    static bool Certain(F b, F g, F r, F delta)
    {
        return (Apart(b, delta) & Apart(g, delta) & Apart(r, delta)) == 0xFFFF;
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
