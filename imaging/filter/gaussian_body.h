#pragma once

// The vector convolutions, written once over a lane type V of imaging/filter/lanes.h: the exact
// form and the certified estimate (see SplitKernel in gaussian.cpp). Included only through
// imaging/filter/kernels_body.h by the kernel units (kernels_*.cpp), after their instruction-set
// pragma and lanes.h; everything has internal linkage (see lanes.h).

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

// The certified estimate, vertical sums first. The picture is taken in strips of columns, each
// from the top down, as wide as lets the strip's N converted rows stay within kRingBytes, a
// share of the second-level cache: the vertical sums read every converted value N times from
// there. Narrower strips, which would keep the rings in the first-level cache, measured slower
// on whole pictures: each strip row is then too short a run of memory for the prefetchers. A
// row's vertical sums are made a vector at a time and shifted across in registers for the
// horizontal sum, so they are never stored and read back at unaligned places.
constexpr int kRingBytes = 256 * 1024;
// Rows are asked for this many rows before they are converted.
constexpr int kAhead = 3;

constexpr int RoundUp(int n, int w)
{
    return (n + w - 1) / w * w;
}

// The columns of a strip, the window's overlap included.
template <class V, int N>
constexpr int StripColumns()
{
    return (kRingBytes / (static_cast<int>(sizeof(float)) * 3 * N) - 2 * V::kWidth) / V::kWidth * V::kWidth;
}

// The rows of one call, on the heap (about kRingBytes and a strip's row of pixels); pages a
// narrow picture never touches cost nothing.
template <class V, int N>
class VerifiedRows {
public:
    // The columns of a strip, and the floats of a plane: those rounded up to whole vectors, and
    // two vectors more, which the shifted vertical sums reach past the strip's last output.
    static constexpr int kColumns = StripColumns<V, N>();
    static constexpr int kPlane = RoundUp(kColumns, V::kWidth) + 2 * V::kWidth;

    VerifiedRows()
        : block(static_cast<unsigned char*>(::operator new(kBytes, std::align_val_t(64), std::nothrow)))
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
    // Row slot r of the ring: blue, green, red planes one after the other.
    float* Planes(int r) const { return reinterpret_cast<float*>(block) + static_cast<size_t>(r) * 3 * kPlane; }
    unsigned char* Line() const { return block + kRing; }
    // Channel vectors of a row still to be summed exactly (plane offsets), rounded up to fours.
    int* Pending() const { return reinterpret_cast<int*>(block + kRing + kPlane * 4); }

private:
    static constexpr size_t kRing = sizeof(float) * kPlane * 3 * N;
    static constexpr size_t kBytes = kRing + kPlane * 4 + sizeof(int) * (3 * kPlane / V::kWidth + 4);
    unsigned char* const block;
};

// The lanes S .. S + W - 1 of lo followed by hi (0 < S < W), for each vector width.
template <int S>
inline __m128 Align(__m128 lo, __m128 hi)
{
    if constexpr (S == 2) {
        return _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(1, 0, 3, 2));
    } else {
        const __m128 t = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(0, 0, 3, 3));  // lo3 lo3 hi0 hi0
        if constexpr (S == 1) {
            return _mm_shuffle_ps(lo, t, _MM_SHUFFLE(2, 0, 2, 1));
        } else {
            return _mm_shuffle_ps(t, hi, _MM_SHUFFLE(2, 1, 2, 0));
        }
    }
}

#if defined(ZEL_LANES_AVX2) || defined(ZEL_LANES_AVX512)
template <int S>
inline __m256 Align(__m256 lo, __m256 hi)
{
    const __m256 middle = _mm256_permute2f128_ps(lo, hi, 0x21);  // lanes 4 .. 11
    if constexpr (S == 4) {
        return middle;
    } else if constexpr (S < 4) {
        return _mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(middle), _mm256_castps_si256(lo), 4 * S));
    } else {
        return _mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(hi), _mm256_castps_si256(middle), 4 * (S - 4)));
    }
}
#endif

#if defined(ZEL_LANES_AVX512)
template <int S>
inline __m512 Align(__m512 lo, __m512 hi)
{
    return _mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(hi), _mm512_castps_si512(lo), S));
}
#endif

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

// The vertical sums at columns x + J .. x + J + W - 1, from D consecutive vectors of them from x.
template <class V, int J, int D>
inline typename V::F Tap(const typename V::F (&v)[D])
{
    constexpr int W = V::kWidth;
    static_assert(J / W + (J % W != 0) < D);
    if constexpr (J % W == 0) {
        return v[J / W];
    } else {
        return Align<J % W>(v[J / W], v[J / W + 1]);
    }
}

// t + sum over j from J to R - 1 of b_j * (h_(x+j) + h_(x+N-1-j)), j ascending.
template <class V, int N, int J, int D>
inline typename V::F AcrossFrom(const typename V::F (&v)[D], const Split& s, typename V::F t)
{
    if constexpr (J == (N - 1) / 2) {
        return t;
    } else {
        const typename V::F pair = V::Add(Tap<V, J>(v), Tap<V, N - 1 - J>(v));
        return AcrossFrom<V, N, J + 1>(v, s, V::MulAdd(V::Splat(s.b[J]), pair, t));
    }
}

// sum over j of b_j * h_(x+j), mirrored taps paired.
template <class V, int N, int D>
inline typename V::F Across(const typename V::F (&v)[D], const Split& s)
{
    constexpr int R = (N - 1) / 2;
    return AcrossFrom<V, N, 0>(v, s, V::Mul(V::Splat(s.b[R]), Tap<V, R>(v)));
}

// Where no whole number lies within the certified distance of the estimate, its truncation is
// the reference's result; each channel vector that has a lane without that certainty is summed
// exactly instead. Centred: the estimate carries the centre's correction. The planes are a whole
// strip long whatever the picture's width, so their length is known here and every load of the
// sums is one pointer a window row plus the column (the channels at fixed distances from it),
// which keeps the pointers in registers.
template <class V, int N, bool Centred>
void ConvolveVerifiedWith(unsigned char* dst, const unsigned char* src, int width, int height, int stride,
                          const float* k, const Split& s)
{
    constexpr int R = (N - 1) / 2;
    constexpr int W = V::kWidth;
    // Vectors of vertical sums that one vector of horizontal sums reaches.
    constexpr int D = (N - 1) / W + 2;
    using Rows = VerifiedRows<V, N>;
    const Rows buffers;
    if (!buffers.Held()) {
        ConvolveExact<V, N>(dst, src, width, height, stride, k);  // keeps its rows on the stack
        return;
    }
    constexpr int P = Rows::kPlane;
    unsigned char* const out = buffers.Line();
    int* const pending = buffers.Pending();
    const typename V::F delta = V::Set(s.delta);
    const typename V::F centre = V::Set(s.centre);
    bool direct = false;
    for (int x0 = R; x0 < width - R; x0 += Rows::kColumns - (N - 1)) {
        // Outputs x0 .. x0 + n - 1 (computed in whole vectors: nv), reading count columns from
        // x0 - R on; the vertical sums cover every column those vectors reach.
        const int n = Least(x0 + Rows::kColumns - (N - 1), width - R) - x0;
        const int count = n + N - 1;
        const int nv = RoundUp(n, W);
        const int reach = nv + (D - 1) * W;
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
                // Each channel's vertical sums from x on, D vectors, moved on a vector a step.
                typename V::F v[3][D];
                for (int ch = 0; ch < 3; ++ch) {
                    for (int d = 0; d + 1 < D; ++d) {
                        v[ch][d] = Mirrored<V, N>(rows, ch * P + d * W, s);
                    }
                }
                // Channel vectors without certainty are stored as estimates and listed, then
                // summed exactly four at a time and put in.
                const float* middle = rows[R] + R;
                int listed = 0;
                for (int i = 0; i < nv; i += W) {
                    prefetch(i);
                    typename V::F e[3];
                    unsigned apart[3];
                    for (int ch = 0; ch < 3; ++ch) {
                        v[ch][D - 1] = Mirrored<V, N>(rows, ch * P + i + (D - 1) * W, s);
                        e[ch] = Across<V, N>(v[ch], s);
                        if constexpr (Centred) {
                            e[ch] = V::MulAdd(centre, V::Load(middle + ch * P + i), e[ch]);
                        }
                        apart[ch] = V::Apart(e[ch], delta);
                        for (int d = 0; d + 1 < D; ++d) {
                            v[ch][d] = v[ch][d + 1];
                        }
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
                for (int x = nv; x < reach; x += W) {
                    prefetch(x);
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

}  // namespace
}  // namespace zel::imaging::filter::detail
