#pragma once

// The one body of the vector convolution (imaging/filter/gaussian_body.h), 3 x 3 median and grey
// plane, written over a lane type V of imaging/filter/lanes.h. Included only by the kernel units (kernels_*.cpp), after their
// instruction-set pragma and lanes.h; everything has internal linkage (see lanes.h).
//
// Every lane performs the reference's single-precision operations in the reference's order (no
// fused multiply-add: the units are built with contraction off), so each width gives the
// plain forms' bytes; only the number of pixels a step handles differs.

#include "imaging/filter/clamp.h"
#include "imaging/filter/kernels.h"
#include "imaging/filter/median_network_lanes.h"

namespace zel::imaging::filter::detail {
namespace {


template <class V>
constexpr bool kHasNarrow = !std::is_void_v<typename V::Narrow>;

}  // namespace
}  // namespace zel::imaging::filter::detail

#include "imaging/filter/gaussian_body.h"

namespace zel::imaging::filter::detail {
namespace {

// The 3 x 3 median from three sorted columns: the median of the largest column minimum, the
// median of the column medians and the smallest column maximum. Rows y and y + 1 are taken
// together: their windows share the sorted pair of source rows y and y + 1 in every column.
template <class V>
inline typename V::B Med3(typename V::B a, typename V::B b, typename V::B c)
{
    return V::MaxU8(V::MinU8(a, b), V::MinU8(V::MaxU8(a, b), c));
}

template <class V>
inline typename V::B MedianOfColumns(const typename V::B* lo, const typename V::B* mid, const typename V::B* hi)
{
    return Med3<V>(V::MaxU8(V::MaxU8(lo[0], lo[1]), lo[2]), Med3<V>(mid[0], mid[1], mid[2]),
                   V::MinU8(V::MinU8(hi[0], hi[1]), hi[2]));
}

// Sorts a against the sorted pair (pl, ph).
template <class V>
inline void SortInto(typename V::B a, typename V::B pl, typename V::B ph, typename V::B& lo, typename V::B& mid,
                     typename V::B& hi)
{
    lo = V::MinU8(a, pl);
    const typename V::B t = V::MaxU8(a, pl);
    mid = V::MinU8(t, ph);
    hi = V::MaxU8(t, ph);
}

// Rows y and y + 1 from `top`, source row y - 1, at outputs x .. on, kWidth at a time; x is left
// at the first output not written.
template <class V>
void MedianRowPair(unsigned char* d0, unsigned char* d1, const unsigned char* top, int stride, int& x, int end)
{
    using B = typename V::B;
    for (; x + V::kWidth <= end; x += V::kWidth) {
        const unsigned char* p = top + (x - 1) * 4;
        B lo0[3], mid0[3], hi0[3], lo1[3], mid1[3], hi1[3];
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            const B b = V::LoadBytes(p + stride + c * 4);
            const B e = V::LoadBytes(p + 2 * stride + c * 4);
            const B pl = V::MinU8(b, e);
            const B ph = V::MaxU8(b, e);
            SortInto<V>(V::LoadBytes(p + c * 4), pl, ph, lo0[c], mid0[c], hi0[c]);
            SortInto<V>(V::LoadBytes(p + 3 * stride + c * 4), pl, ph, lo1[c], mid1[c], hi1[c]);
        }
        V::StoreOpaque(d0 + x * 4, MedianOfColumns<V>(lo0, mid0, hi0));
        V::StoreOpaque(d1 + x * 4, MedianOfColumns<V>(lo1, mid1, hi1));
    }
}

template <class V>
void MedianRow(unsigned char* d, const unsigned char* top, int stride, int& x, int end)
{
    using B = typename V::B;
    for (; x + V::kWidth <= end; x += V::kWidth) {
        const unsigned char* p = top + (x - 1) * 4;
        B lo[3], mid[3], hi[3];
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) {
            const B a = V::LoadBytes(p + c * 4);
            const B b = V::LoadBytes(p + stride + c * 4);
            SortInto<V>(V::LoadBytes(p + 2 * stride + c * 4), V::MinU8(a, b), V::MaxU8(a, b), lo[c], mid[c], hi[c]);
        }
        V::StoreOpaque(d + x * 4, MedianOfColumns<V>(lo, mid, hi));
    }
}

template <class V>
void Median3(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    if (width - 2 < V::kWidth) {
        // Too narrow for a vector of outputs.
        if constexpr (kHasNarrow<V>) {
            Median3<typename V::Narrow>(dst, src, width, height, stride);
        } else {
            for (int y = 1; y < height - 1; ++y) {
                for (int x = 1; x < width - 1; ++x) {
                    MedianPixel3(dst + static_cast<ptrdiff_t>(y) * stride, src, x, y, stride);
                }
            }
        }
        return;
    }
    // The outputs the row's whole vectors leave over are taken by one more vector ending at the
    // row's last output: it writes some outputs a second time, with the same values.
    const int end = width - 1;
    int y = 1;
    for (; y + 1 < height - 1; y += 2) {
        unsigned char* d0 = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 1) * stride;
        int x = 1;
        MedianRowPair<V>(d0, d0 + stride, top, stride, x, end);
        if (x < end) {
            x = end - V::kWidth;
            MedianRowPair<V>(d0, d0 + stride, top, stride, x, end);
        }
    }
    if (y < height - 1) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        int x = 1;
        MedianRow<V>(d, src + static_cast<ptrdiff_t>(y - 1) * stride, stride, x, end);
        if (x < end) {
            x = end - V::kWidth;
            MedianRow<V>(d, src + static_cast<ptrdiff_t>(y - 1) * stride, stride, x, end);
        }
    }
}

// The 5 x 5 median through the sorting network, kWidth pixels a vector. Rows y and y + 1 are
// taken together: their windows share four source rows, sorted once. The outputs a row's whole
// vectors leave over are taken by one more vector ending at the row's last output, which writes
// some outputs a second time with the same values.
template <class V>
void Median5(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    constexpr int W = V::kWidth;
    using B = typename V::B;
    if (width - 4 < W) {
        // Too narrow for a vector of outputs.
        if constexpr (kHasNarrow<V>) {
            Median5<typename V::Narrow>(dst, src, width, height, stride);
        } else {
            for (int y = 2; y < height - 2; ++y) {
                for (int x = 2; x < width - 2; ++x) {
                    MedianPixel5(dst + static_cast<ptrdiff_t>(y) * stride, src, x, y, stride);
                }
            }
        }
        return;
    }
    const int end = width - 2;
    auto pair = [&](unsigned char* d0, unsigned char* d1, const unsigned char* top, int x) {
        B v[30];
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 5; ++c) {
                v[r * 5 + c] = V::LoadBytes(top + static_cast<ptrdiff_t>(r) * stride + (x - 2 + c) * 4);
            }
        }
        B m0, m1;
        MedianPairOf25<V>(v, m0, m1);
        V::StoreOpaque(d0 + x * 4, m0);
        V::StoreOpaque(d1 + x * 4, m1);
    };
    auto single = [&](unsigned char* d, const unsigned char* top, int x) {
        B v[25];
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                v[r * 5 + c] = V::LoadBytes(top + static_cast<ptrdiff_t>(r) * stride + (x - 2 + c) * 4);
            }
        }
        V::StoreOpaque(d + x * 4, MedianOf25<V>(v));
    };
    int y = 2;
    for (; y + 1 < height - 2; y += 2) {
        unsigned char* d0 = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 2) * stride;
        int x = 2;
        for (; x + W <= end; x += W) {
            pair(d0, d0 + stride, top, x);
        }
        if (x < end) {
            pair(d0, d0 + stride, top, end - W);
        }
    }
    if (y < height - 2) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        const unsigned char* top = src + static_cast<ptrdiff_t>(y - 2) * stride;
        int x = 2;
        for (; x + W <= end; x += W) {
            single(d, top, x);
        }
        if (x < end) {
            single(d, top, end - W);
        }
    }
}

// The grey value of each pixel; every lane computes the scalar form's products and sums in its
// order. trunc(max(s, 1)) = max(trunc(s), 1), so raising before truncating changes only 0. The
// sums lie from 0 to 255.0003 (the weights add up to 1.000001), so no clamp is needed. The
// pixels the row's whole blocks leave over are taken by one more block ending at the row's end,
// which writes some values a second time, the same.
template <class V, bool Raised>
void Grey(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    constexpr int W = V::kWidth;
    const typename V::F red = V::Set(kGreyRed), green = V::Set(kGreyGreen), blue = V::Set(kGreyBlue);
    auto grey = [&](const unsigned char* p) {
        typename V::F b, g, r;
        V::Channels(p, b, g, r);
        typename V::F s = V::Add(V::Add(V::Mul(r, red), V::Mul(g, green)), V::Mul(b, blue));
        if constexpr (Raised) {
            s = V::Max(s, V::Set(1.0f));
        }
        return V::Whole(s);
    };
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = src + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * width;
        auto block = [&](int x) {
            const unsigned char* p = s + x * 4;
            V::StoreBytes(d + x, grey(p), grey(p + 4 * W), grey(p + 8 * W), grey(p + 12 * W));
        };
        int x = 0;
        for (; x + 4 * W <= width; x += 4 * W) {
            block(x);
        }
        if (x < width && width >= 4 * W) {
            block(width - 4 * W);
            x = width;
        }
        for (; x < width; ++x) {
            const unsigned char* p = s + x * 4;
            const int g = static_cast<int>(kGreyRed * static_cast<float>(p[2]) + kGreyGreen * static_cast<float>(p[1]) +
                                           kGreyBlue * static_cast<float>(p[0]));
            d[x] = static_cast<unsigned char>(Raised && g == 0 ? 1 : g);
        }
    }
}

// The pixels that turn black as bits, kWidth pixels a step. The sums lie from 0 to 255.0003, so
// low <= trunc(s) <= high holds exactly when s >= low and s < high + 1, with both ends brought
// to -1 .. 257 first (whole numbers, exact in single precision). The pixels the row's steps
// leave over take the same single-precision steps one by one.
template <class V>
void BlackBitsOf(uint64_t* bits, size_t words, const unsigned char* src, ptrdiff_t stride, int width, int height,
                 int low, int high, bool reverse)
{
    constexpr int W = V::kWidth;
    constexpr uint64_t kAll = W == 64 ? ~uint64_t{0} : (uint64_t{1} << W) - 1;
    const int from = low < 0 ? 0 : low > 256 ? 256 : low;
    const int to = high < -1 ? -1 : high > 256 ? 256 : high;
    const typename V::F red = V::Set(kGreyRed), green = V::Set(kGreyGreen), blue = V::Set(kGreyBlue);
    const typename V::F lowest = V::Set(static_cast<float>(from)), above = V::Set(static_cast<float>(to + 1));
    const uint64_t flip = reverse ? kAll : 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = src + static_cast<ptrdiff_t>(y) * stride;
        uint64_t* out = bits + static_cast<size_t>(y) * words;
        std::memset(out, 0, words * sizeof(uint64_t));
        int x = 0;
        for (; x + W <= width; x += W) {
            typename V::F b, g, r;
            V::Channels(row + static_cast<ptrdiff_t>(x) * 4, b, g, r);
            const typename V::F s = V::Add(V::Add(V::Mul(g, green), V::Mul(b, blue)), V::Mul(r, red));
            const uint64_t inside = static_cast<uint64_t>(V::Within(s, lowest, above)) ^ flip;
            out[x >> 6] |= (~inside & kAll) << (x & 63);
        }
        for (; x < width; ++x) {
            const unsigned char* p = row + static_cast<ptrdiff_t>(x) * 4;
            const float sum = (static_cast<float>(p[1]) * kGreyGreen + static_cast<float>(p[0]) * kGreyBlue) +
                              static_cast<float>(p[2]) * kGreyRed;
            const int v = static_cast<int>(sum) & 0xFF;
            if ((low <= v && v <= high) == reverse) {
                out[x >> 6] |= uint64_t{1} << (x & 63);
            }
        }
    }
}

template <class V>
const VectorKernels& Table()
{
    static const VectorKernels table{
        {&ConvolveExact<V, 3>, &ConvolveExact<V, 5>, &ConvolveExact<V, 7>},
        {&ConvolveVerified<V, 3>, &ConvolveVerified<V, 5>, &ConvolveVerified<V, 7>},
        &Median3<V>,
        &Median5<V>,
        &Grey<V, false>,
        &Grey<V, true>,
        &BlackBitsOf<V>,
    };
    return table;
}

}  // namespace

#if defined(ZEL_LANES_AVX512)
const VectorKernels& Avx512Kernels()
{
    return Table<Avx512Lanes>();
}
#elif defined(ZEL_LANES_AVX2)
const VectorKernels& Avx2Kernels()
{
    return Table<Avx2Lanes>();
}
#else
const VectorKernels& Sse2Kernels()
{
    return Table<Sse2Lanes>();
}
#endif

}  // namespace zel::imaging::filter::detail
