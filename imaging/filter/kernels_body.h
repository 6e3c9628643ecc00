#pragma once

// The one body of the vector convolution and 3 x 3 median, written over a lane type V of
// imaging/filter/lanes.h. Included only by the kernel units (kernels_*.cpp), after their
// instruction-set pragma and lanes.h; everything has internal linkage (see lanes.h).
//
// Every lane performs the reference's single-precision operations in the reference's order (no
// fused multiply-add: the units are built with contraction off), so each width gives the
// plain forms' bytes; only the number of pixels a step handles differs.

#include "imaging/filter/clamp.h"
#include "imaging/filter/kernels.h"

namespace zel::imaging::filter::detail {
namespace {

// Source rows are turned once into three float planes (blue, green, red) in a ring of N rows
// on the stack, a tile of columns at a time.
constexpr int kTile = 1024;
constexpr int kPlane = kTile + 16;
using Ring = float[3][kPlane];

inline int Least(int a, int b)
{
    return a < b ? a : b;
}

// Tiles read each row a kilobyte at a time, a whole stride apart: too scattered for the
// hardware prefetcher, so the rows a few steps ahead are asked for explicitly.
inline void Prefetch(const unsigned char* s, int count)
{
    for (int j = 0; j < count * 4; j += 64) {
        _mm_prefetch(reinterpret_cast<const char*>(s + j), _MM_HINT_T0);
    }
}

// Copies a finished row of outputs to the picture. Whole pictures do not stay in the caches, so
// the aligned middle goes past them: no line of the picture is read only to be overwritten.
// The kernels end with a fence, after which the stores are seen as ordinary ones.
template <class V>
inline void PutRow(unsigned char* d, const unsigned char* line, int bytes)
{
    constexpr int kBytes = V::kWidth * 4;
    const int head = Least(bytes, static_cast<int>((kBytes - reinterpret_cast<uintptr_t>(d) % kBytes) % kBytes));
    if (head % 4 != 0) {
        std::memcpy(d, line, static_cast<size_t>(bytes));  // a picture of unaligned pixels
        return;
    }
    std::memcpy(d, line, static_cast<size_t>(head));
    int j = head;
    for (; j + kBytes <= bytes; j += kBytes) {
        V::Stream(d + j, line + j);
    }
    std::memcpy(d + j, line + j, static_cast<size_t>(bytes - j));
}

template <class V>
constexpr bool kHasNarrow = !std::is_void_v<typename V::Narrow>;

template <class V>
void ConvertRow(Ring& ring, const unsigned char* s, int count)
{
    int j = 0;
    for (; j + V::kWidth <= count; j += V::kWidth) {
        typename V::F b, g, r;
        V::Channels(s + j * 4, b, g, r);
        V::Store(&ring[0][j], b);
        V::Store(&ring[1][j], g);
        V::Store(&ring[2][j], r);
    }
    for (; j < count; ++j) {
        ring[0][j] = static_cast<float>(s[j * 4]);
        ring[1][j] = static_cast<float>(s[j * 4 + 1]);
        ring[2][j] = static_cast<float>(s[j * 4 + 2]);
    }
}

// G x kWidth outputs from the window rows' float planes, exactly: 3 x G interleaved sums.
template <class V, int N, int G>
inline void ExactGroups(const float* const* rows, int i, const float* k, unsigned char* out)
{
    constexpr int W = V::kWidth;
    typename V::F sum[G][3];
    for (int g = 0; g < G; ++g) {
        sum[g][0] = sum[g][1] = sum[g][2] = V::Zero();
    }
    // The window rows stay a loop: unrolled, the compiler would run each sum to its end before
    // starting the next, one long chain of dependent adds.
#pragma GCC unroll 1
    for (int r = 0; r < N; ++r) {
        const float* p = rows[r] + i;
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const typename V::F kv = V::Splat(k + (r * N + c) * 4);
            for (int g = 0; g < G; ++g) {
                for (int ch = 0; ch < 3; ++ch) {
                    sum[g][ch] = V::Add(sum[g][ch], V::Mul(kv, V::Load(p + ch * kPlane + c + g * W)));
                }
            }
        }
    }
    for (int g = 0; g < G; ++g) {
        V::StorePixels(out + (i + g * W) * 4, V::Truncate(sum[g][0]), V::Truncate(sum[g][1]), V::Truncate(sum[g][2]));
    }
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
        out[i * 4 + ch] = ClampByte(s);
    }
    out[i * 4 + 3] = 255;
}

// The outputs i .. n - 1 of a row exactly, in ever narrower steps.
template <class V, int N>
void ExactTail(const float* const* rows, int i, int n, const float* k, unsigned char* out)
{
    for (; i + V::kWidth <= n; i += V::kWidth) {
        ExactGroups<V, N, 1>(rows, i, k, out);
    }
    if constexpr (kHasNarrow<V>) {
        ExactTail<typename V::Narrow, N>(rows, i, n, k, out);
    } else {
        for (; i < n; ++i) {
            ExactPixel<N>(rows, i, k, out);
        }
    }
}

template <class V, int N>
void ConvolveExact(unsigned char* dst, const unsigned char* src, int width, int height, int stride, const float* k)
{
    constexpr int R = (N - 1) / 2;
    if (width < N || height < N) {
        return;
    }
    alignas(64) Ring ring[N];
    alignas(64) unsigned char line[kTile * 4];
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        // Outputs x0 .. x0 + n - 1, reading count columns from x0 - R on.
        const int n = Least(x0 + kTile - (N - 1), width - R) - x0;
        const int count = n + N - 1;
        const unsigned char* left = src + (x0 - R) * 4;
        for (int r = 0; r < N - 1; ++r) {
            ConvertRow<V>(ring[r], left + static_cast<ptrdiff_t>(r) * stride, count);
        }
        for (int y = R; y < height - R; ++y) {
            if (y + R + 4 < height) {
                Prefetch(left + static_cast<ptrdiff_t>(y + R + 4) * stride, count);
            }
            ConvertRow<V>(ring[(y + R) % N], left + static_cast<ptrdiff_t>(y + R) * stride, count);
            // One pointer a window row; the channels' planes follow at fixed distances, which
            // keeps every pointer in a register.
            const float* rows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = ring[(y - R + r) % N][0];
            }
            unsigned char* out = line;
            int i = 0;
            for (; i + 2 * V::kWidth <= n; i += 2 * V::kWidth) {
                ExactGroups<V, N, 2>(rows, i, k, out);
            }
            ExactTail<V, N>(rows, i, n, k, out);
            PutRow<V>(dst + static_cast<ptrdiff_t>(y) * stride + x0 * 4, line, n * 4);
        }
    }
    _mm_sfence();
}

// The certified estimate (see SplitKernel in gaussian.cpp): the horizontal sums of each
// converted row, mirrored taps paired (their values add exactly, being whole numbers), then
// the vertical sum of those, mirrored rows paired, plus the centre's correction.
template <class V, int N>
inline typename V::F MirroredSum(const float* p, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    typename V::F t = V::Mul(V::Splat(s.b[R]), V::Load(p + R));
#pragma GCC unroll 4
    for (int j = 0; j < R; ++j) {
        const typename V::F pair = V::Add(V::Load(p + j), V::Load(p + N - 1 - j));
        t = V::Add(t, V::Mul(V::Splat(s.b[j]), pair));
    }
    return t;
}

template <class V, int N>
void Horizontal(Ring& out, const Ring& row, int x, int n, const Split& s)
{
    const float* v = row[0];
    float* h = out[0];
    for (; x + V::kWidth <= n; x += V::kWidth) {
        const float* p = v + x;
        V::Store(h + x, MirroredSum<V, N>(p, s));
        V::Store(h + kPlane + x, MirroredSum<V, N>(p + kPlane, s));
        V::Store(h + 2 * kPlane + x, MirroredSum<V, N>(p + 2 * kPlane, s));
    }
    if constexpr (kHasNarrow<V>) {
        Horizontal<typename V::Narrow, N>(out, row, x, n, s);
    } else {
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
}

template <class V, int N>
inline typename V::F Estimate(const float* const* hrows, int offset, typename V::F centre, const float* middle,
                              const Split& s)
{
    constexpr int R = (N - 1) / 2;
    typename V::F t = V::Mul(V::Splat(s.a[R]), V::Load(hrows[R] + offset));
#pragma GCC unroll 4
    for (int i = 0; i < R; ++i) {
        const typename V::F pair = V::Add(V::Load(hrows[i] + offset), V::Load(hrows[N - 1 - i] + offset));
        t = V::Add(t, V::Mul(V::Splat(s.a[i]), pair));
    }
    return V::Add(t, V::Mul(centre, V::Load(middle + offset)));
}

// Where the whole certified interval truncates to one value, that value is the reference's
// result; elsewhere the pixels are summed exactly.
template <class V, int N>
void ConvolveVerified(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                      const float* k, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    constexpr int W = V::kWidth;
    if (width < N || height < N) {
        return;
    }
    alignas(64) Ring ring[N];
    alignas(64) Ring sums[N];
    alignas(64) unsigned char line[kTile * 4];
    const typename V::F delta = V::Set(s.delta);
    const typename V::F centre = V::Set(s.centre);
    bool direct = false;
    for (int x0 = R; x0 < width - R; x0 += kTile - (N - 1)) {
        // Outputs x0 .. x0 + n - 1, reading count columns from x0 - R on.
        const int n = Least(x0 + kTile - (N - 1), width - R) - x0;
        const int count = n + N - 1;
        const unsigned char* left = src + (x0 - R) * 4;
        auto load = [&](int sy) {
            if (sy + 4 < height) {
                Prefetch(left + static_cast<ptrdiff_t>(sy + 4) * stride, count);
            }
            const int slot = sy % N;
            ConvertRow<V>(ring[slot], left + static_cast<ptrdiff_t>(sy) * stride, count);
            Horizontal<V, N>(sums[slot], ring[slot], 0, n, s);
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
            unsigned char* out = line;
            int i = 0;
            // Pictures whose sums sit on whole numbers (flat areas under a box kernel) would take
            // both roads for most pixels; rows that needed the exact sum for more than a quarter
            // of their groups take it directly, and every eighth row looks again.
            if (direct && y % 8 != 0) {
                for (; i + 2 * W <= n; i += 2 * W) {
                    ExactGroups<V, N, 2>(rows, i, k, out);
                }
            } else {
                int groups = 0;
                int fallbacks = 0;
                for (; i + W <= n; i += W) {
                    ++groups;
                    const typename V::F b = Estimate<V, N>(hrows, i, centre, middle, s);
                    const typename V::F g = Estimate<V, N>(hrows, i + kPlane, centre, middle, s);
                    const typename V::F r = Estimate<V, N>(hrows, i + 2 * kPlane, centre, middle, s);
                    if (V::Certain(b, g, r, delta)) {
                        V::StorePixels(out + i * 4, V::Truncate(b), V::Truncate(g), V::Truncate(r));
                    } else {
                        ++fallbacks;
                        ExactGroups<V, N, 1>(rows, i, k, out);
                    }
                }
                if (groups > 0) {
                    direct = fallbacks * 4 > groups;
                }
            }
            ExactTail<V, N>(rows, i, n, k, out);
            PutRow<V>(dst + static_cast<ptrdiff_t>(y) * stride + x0 * 4, line, n * 4);
        }
    }
    _mm_sfence();
}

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

// Rows y and y + 1 from `top`, source row y - 1, at outputs x .. on, kWidth at a time and then
// narrower; x is left at the first output not written.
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
    if constexpr (kHasNarrow<V>) {
        MedianRowPair<typename V::Narrow>(d0, d1, top, stride, x, end);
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
    if constexpr (kHasNarrow<V>) {
        MedianRow<typename V::Narrow>(d, top, stride, x, end);
    }
}

template <class V>
void Median3(unsigned char* dst, const unsigned char* src, int width, int height, int stride)
{
    int y = 1;
    for (; y + 1 < height - 1; y += 2) {
        unsigned char* d0 = dst + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* d1 = d0 + stride;
        int x = 1;
        MedianRowPair<V>(d0, d1, src + static_cast<ptrdiff_t>(y - 1) * stride, stride, x, width - 1);
        for (; x < width - 1; ++x) {
            MedianPixel3(d0, src, x, y, stride);
            MedianPixel3(d1, src, x, y + 1, stride);
        }
    }
    for (; y < height - 1; ++y) {
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * stride;
        int x = 1;
        MedianRow<V>(d, src + static_cast<ptrdiff_t>(y - 1) * stride, stride, x, width - 1);
        for (; x < width - 1; ++x) {
            MedianPixel3(d, src, x, y, stride);
        }
    }
}

// The grey value of each pixel; every lane computes the scalar form's products and sums in its
// order. trunc(max(s, 1)) = max(trunc(s), 1), so raising before truncating changes only 0.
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
        return V::Truncate(s);
    };
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = src + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* d = dst + static_cast<ptrdiff_t>(y) * width;
        int x = 0;
        for (; x + 4 * W <= width; x += 4 * W) {
            const unsigned char* p = s + x * 4;
            V::StoreBytes(d + x, grey(p), grey(p + 4 * W), grey(p + 8 * W), grey(p + 12 * W));
        }
        for (; x < width; ++x) {
            const unsigned char* p = s + x * 4;
            const int g = static_cast<int>(kGreyRed * static_cast<float>(p[2]) + kGreyGreen * static_cast<float>(p[1]) +
                                           kGreyBlue * static_cast<float>(p[0]));
            d[x] = static_cast<unsigned char>(Raised && g == 0 ? 1 : g);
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
        &Grey<V, false>,
        &Grey<V, true>,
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
