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

// Converts `count` columns into the planes `plane` floats apart and fills them with zeros up to
// `to`, so that whole vectors read past the row's end see numbers.
template <class V>
void ConvertRowPadded(float* planes, int plane, const unsigned char* s, int count, int to)
{
    int j = 0;
    for (; j + V::kWidth <= count; j += V::kWidth) {
        typename V::F b, g, r;
        V::Channels(s + j * 4, b, g, r);
        V::Store(planes + j, b);
        V::Store(planes + plane + j, g);
        V::Store(planes + 2 * plane + j, r);
    }
    for (; j < count; ++j) {
        planes[j] = static_cast<float>(s[j * 4]);
        planes[plane + j] = static_cast<float>(s[j * 4 + 1]);
        planes[2 * plane + j] = static_cast<float>(s[j * 4 + 2]);
    }
    for (; j < to; ++j) {
        planes[j] = planes[plane + j] = planes[2 * plane + j] = 0.0f;
    }
}

// G channel vectors of kWidth outputs exactly, each the reference's sum in its order; the G
// sums run side by side, since each alone is one long chain of dependent adds.
template <class V, int N, int G>
inline void ExactChannels(const float* const* rows, const int* offsets, const float* k, typename V::F* sums)
{
    for (int g = 0; g < G; ++g) {
        sums[g] = V::Zero();
    }
#pragma GCC unroll 1
    for (int r = 0; r < N; ++r) {
        const float* p = rows[r];
#pragma GCC unroll 8
        for (int c = 0; c < N; ++c) {
            const typename V::F kv = V::Splat(k + (r * N + c) * 4);
            for (int g = 0; g < G; ++g) {
                sums[g] = V::Add(sums[g], V::Mul(kv, V::Load(p + offsets[g] + c)));
            }
        }
    }
}

// G x kWidth outputs from the window rows' float planes, exactly: 3 x G interleaved sums.
template <class V, int N, int G>
inline void ExactGroups(const float* const* rows, int i, const float* k, unsigned char* out)
{
    constexpr int W = V::kWidth;
    int offsets[3 * G];
    for (int g = 0; g < G; ++g) {
        for (int ch = 0; ch < 3; ++ch) {
            offsets[g * 3 + ch] = ch * kPlane + i + g * W;
        }
    }
    typename V::F sum[3 * G];
    ExactChannels<V, N, 3 * G>(rows, offsets, k, sum);
    for (int g = 0; g < G; ++g) {
        V::StorePixels(out + (i + g * W) * 4, V::Truncate(sum[g * 3]), V::Truncate(sum[g * 3 + 1]),
                       V::Truncate(sum[g * 3 + 2]));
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
            ConvertRowPadded<V>(ring[r][0], kPlane, left + static_cast<ptrdiff_t>(r) * stride, count, count);
        }
        for (int y = R; y < height - R; ++y) {
            if (y + R + 4 < height) {
                Prefetch(left + static_cast<ptrdiff_t>(y + R + 4) * stride, count);
            }
            ConvertRowPadded<V>(ring[(y + R) % N][0], kPlane, left + static_cast<ptrdiff_t>(y + R) * stride, count, count);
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

// The certified estimate (see SplitKernel in gaussian.cpp), vertical sums first: N converted
// rows and one row of their vertical sums, in the second-level cache for rows up to kWideTile
// pixels; each source row is read once, in order, which the memory's prefetch follows best.
constexpr int kWideTile = 4104;
// Rows are asked for this many rows before they are converted.
constexpr int kAhead = 3;

inline int RoundUp(int n, int w)
{
    return (n + w - 1) / w * w;
}

// The rows of one call, on the heap (a few hundred kilobytes for wide pictures).
template <class V, int N>
class VerifiedRows {
public:
    // Planes of `plane` floats: a tile's columns rounded up to whole vectors past the window.
    explicit VerifiedRows(int tile)
        : plane(RoundUp(tile, V::kWidth) + 2 * V::kWidth), tile(tile),
          bytes(sizeof(float) * static_cast<size_t>(plane) * 3 * (N + 1) + static_cast<size_t>(plane) * 4 +
                sizeof(int) * static_cast<size_t>(3 * plane / V::kWidth + 4)),
          block(static_cast<unsigned char*>(::operator new(bytes, std::align_val_t(64), std::nothrow)))
    {
    }
    ~VerifiedRows()
    {
        if (block != nullptr) {
            ::operator delete(block, std::align_val_t(64));
        }
    }
    VerifiedRows(const VerifiedRows&) = delete;
    VerifiedRows& operator=(const VerifiedRows&) = delete;

    bool Held() const { return block != nullptr; }
    // Row slot r of the ring (blue, green, red planes one after the other); slot N holds the
    // vertical sums.
    float* Planes(int r) const { return reinterpret_cast<float*>(block) + static_cast<size_t>(r) * 3 * plane; }
    unsigned char* Line() const { return block + sizeof(float) * static_cast<size_t>(plane) * 3 * (N + 1); }
    // Channel vectors of a row still to be summed exactly (plane offsets), rounded up to fours.
    int* Pending() const { return reinterpret_cast<int*>(Line() + static_cast<size_t>(plane) * 4); }

    const int plane;
    const int tile;

private:
    const size_t bytes;
    unsigned char* const block;
};

// sum over i of a_i * row_i at `offset` (a_R is 1), mirrored rows paired (whole numbers: exact).
template <class V, int N>
inline typename V::F Mirrored(const float* const* rows, int offset, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    typename V::F t = V::Load(rows[R] + offset);
#pragma GCC unroll 4
    for (int i = 0; i < R; ++i) {
        t = V::MulAdd(V::Splat(s.a[i]), V::Add(V::Load(rows[i] + offset), V::Load(rows[N - 1 - i] + offset)), t);
    }
    return t;
}

// sum over j of b_j * h_(x+j), mirrored taps paired.
template <class V, int N>
inline typename V::F MirroredAcross(const float* h, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    typename V::F t = V::Mul(V::Splat(s.b[R]), V::Load(h + R));
#pragma GCC unroll 4
    for (int j = 0; j < R; ++j) {
        t = V::MulAdd(V::Splat(s.b[j]), V::Add(V::Load(h + j), V::Load(h + N - 1 - j)), t);
    }
    return t;
}

// Where no whole number lies within the certified distance of the estimate, its truncation is
// the reference's result; each channel vector that has a lane without that certainty is summed
// exactly instead. Centred: the estimate carries the centre's correction.
template <class V, int N, bool Centred>
void ConvolveVerifiedWith(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                          const float* k, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    constexpr int W = V::kWidth;
    const VerifiedRows<V, N> buffers(Least(width, kWideTile));
    if (!buffers.Held()) {
        ConvolveExact<V, N>(dst, src, width, height, stride, k);  // keeps its rows on the stack
        return;
    }
    const int P = buffers.plane;
    float* const sums = buffers.Planes(N);
    unsigned char* const out = buffers.Line();
    int* const pending = buffers.Pending();
    const typename V::F delta = V::Set(s.delta);
    const typename V::F centre = V::Set(s.centre);
    bool direct = false;
    for (int x0 = R; x0 < width - R; x0 += buffers.tile - (N - 1)) {
        // Outputs x0 .. x0 + n - 1 (computed in whole vectors: nv), reading count columns from
        // x0 - R on; the vertical sums cover every column those vectors reach.
        const int n = Least(x0 + buffers.tile - (N - 1), width - R) - x0;
        const int count = n + N - 1;
        const int nv = RoundUp(n, W);
        const int reach = RoundUp(nv + N - 1, W);
        const unsigned char* left = src + (x0 - R) * 4;
        auto load = [&](int sy) {
            ConvertRowPadded<V>(buffers.Planes(sy % N), P, left + static_cast<ptrdiff_t>(sy) * stride, count, reach);
        };
        for (int r = 0; r < N - 1; ++r) {
            Prefetch(left + static_cast<ptrdiff_t>(r + N - 1) * stride, count);
            load(r);
        }
        for (int y = R; y < height - R; ++y) {
            load(y + R);
            // The row kAhead rows on is asked for a line at a time between the sums: a burst of
            // requests would stall on the few the processor can keep open.
            const unsigned char* ahead =
                y + R + kAhead < height ? left + static_cast<ptrdiff_t>(y + R + kAhead) * stride : nullptr;
            auto prefetch = [&](int x) {
                if (ahead != nullptr && x < count) {
                    _mm_prefetch(reinterpret_cast<const char*>(ahead + x * 4), _MM_HINT_T0);
                }
            };
            const float* rows[N];
            for (int r = 0; r < N; ++r) {
                rows[r] = buffers.Planes((y - R + r) % N);
            }
            // Pictures whose sums sit on whole numbers (flat areas under a box kernel) would take
            // both roads for most pixels; rows that needed the exact sum for more than a quarter
            // of their channel vectors take it directly, and every eighth row looks again.
            // Whole vectors of outputs go straight to the picture; the last, which would reach
            // past the row's outputs, goes through the line.
            unsigned char* const row = dst + static_cast<ptrdiff_t>(y) * stride + x0 * 4;
            const int whole = n / W * W;
            auto target = [&](int i) { return i < whole ? row + i * 4 : out + i * 4; };
            if (direct && y % 8 != 0) {
                for (int i = 0; i < reach; i += W) {
                    prefetch(i);
                }
                for (int i = 0; i < nv; i += W) {
                    const int offsets[3] = {i, i + P, i + 2 * P};
                    typename V::F e[3];
                    ExactChannels<V, N, 3>(rows, offsets, k, e);
                    V::StoreSums(target(i), e[0], e[1], e[2]);
                }
            } else {
                for (int x = 0; x < reach; x += W) {
                    prefetch(x);
                    V::Store(sums + x, Mirrored<V, N>(rows, x, s));
                    V::Store(sums + P + x, Mirrored<V, N>(rows, x + P, s));
                    V::Store(sums + 2 * P + x, Mirrored<V, N>(rows, x + 2 * P, s));
                }
                // Channel vectors without certainty are stored as estimates and listed, then
                // summed exactly four at a time and put in.
                const float* middle = rows[R] + R;
                int listed = 0;
                for (int i = 0; i < nv; i += W) {
                    typename V::F e[3];
                    unsigned apart[3];
                    for (int ch = 0; ch < 3; ++ch) {
                        e[ch] = MirroredAcross<V, N>(sums + ch * P + i, s);
                        if constexpr (Centred) {
                            e[ch] = V::MulAdd(centre, V::Load(middle + ch * P + i), e[ch]);
                        }
                        apart[ch] = V::Apart(e[ch], delta);
                    }
                    // Lanes past the row's end need no certainty.
                    const unsigned wanted = n - i >= W ? (1u << W) - 1 : (1u << (n - i)) - 1;
                    if ((apart[0] & apart[1] & apart[2] & wanted) != wanted) {
                        for (int ch = 0; ch < 3; ++ch) {
                            if ((apart[ch] & wanted) != wanted) {
                                pending[listed++] = ch * P + i;
                            }
                        }
                    }
                    V::StoreSums(target(i), e[0], e[1], e[2]);
                }
                direct = listed * 4 > 3 * (nv / W);
                for (int j = listed; j % 4 != 0; ++j) {
                    pending[j] = pending[listed - 1];  // put in twice, harmlessly
                }
                for (int j = 0; j < listed; j += 4) {
                    typename V::F e[4];
                    ExactChannels<V, N, 4>(rows, pending + j, k, e);
                    for (int g = 0; g < 4; ++g) {
                        V::PutChannel(target(pending[j + g] % P), V::Truncate(e[g]), pending[j + g] / P);
                    }
                }
            }
            std::memcpy(row + whole * 4, out + whole * 4, static_cast<size_t>(n - whole) * 4);
        }
    }
}

template <class V, int N>
void ConvolveVerified(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                      const float* k, const Split& s)
{
    if (width < N || height < N) {
        return;
    }
    if (s.centre != 0.0f) {
        ConvolveVerifiedWith<V, N, true>(dst, src, width, height, stride, k, s);
    } else {
        ConvolveVerifiedWith<V, N, false>(dst, src, width, height, stride, k, s);
    }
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
