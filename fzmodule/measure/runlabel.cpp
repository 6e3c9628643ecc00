/*
 * Turns a rectangle of a 32-bit picture into selection bits, codes those bits as vertical runs and
 * groups the runs into 4-connected blobs with area, coordinate sums and bounds. The bits start row
 * by row and are transposed, because runs are coded down columns held as consecutive words. The
 * run table carries the state between steps: coding fills it with label -1, labelling then
 * overwrites the labels with blob indices. Painting needs just the runs, not their labels, and
 * gives column bits that a second transposition turns back into rows.
 */
#include "fzmodule/measure/runlabel.h"

#include <algorithm>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel::fzmodule::measure::runs {

namespace {

// The weights add up to 1.000001, a little over 1, so white comes out just above 255 and truncates
// to 255, not 254.
constexpr float kRed = 0.298912f;
constexpr float kGreen = 0.586611f;
constexpr float kBlue = 0.114478f;

// True for the pixels outside low..high, or inside it with `reverse`. With 1..100 and `reverse`
// false, grey 50 gives false and grey 180 gives true, so the set bits mark the background.
inline bool Selected(int g, int low, int high, bool reverse)
{
    const bool inside = g >= low && g <= high;
    return reverse ? inside : !inside;
}

#if defined(__SSE2__)
// Grey values of four pixels, computed exactly as the scalar form (single precision,
// products summed red, green, then blue; truncated once; 0 read as 1).
inline __m128i Grey4(const unsigned char* p)
{
    // Reads 16 bytes at any alignment, so four whole pixels must remain in the row.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(v, byte));
    const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), byte));
    const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), byte));
    __m128 s = _mm_add_ps(_mm_mul_ps(r, _mm_set1_ps(kRed)), _mm_mul_ps(g, _mm_set1_ps(kGreen)));
    s = _mm_add_ps(s, _mm_mul_ps(b, _mm_set1_ps(kBlue)));
    // Raising the sum to 1 before truncation equals the scalar rule of turning 0 into 1 after it:
    // 0.7 gives 1 both ways, and 1.4 is left to truncate to 1.
    s = _mm_max_ps(s, _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(s);
}

inline __m128i Select4(const unsigned char* p, __m128i low, __m128i high, __m128i flip)
{
    const __m128i g = Grey4(p);
    // Each lane is all ones or all zeros, which the packing in SelectRows relies on; an all-ones
    // `flip` inverts the answer as `reverse` does in Selected.
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi32(g, low), _mm_cmpgt_epi32(g, high));
    return _mm_xor_si128(outside, flip);
}
#endif

// Swaps the 64 x 64 bit block so that bit c of a[r] becomes bit r of a[c].
void Transpose64(uint64_t a[64])
{
    // Swaps ever smaller off-diagonal squares, 32 bits wide down to 1. The step of k visits just
    // the rows whose bit j is clear, each paired with row k | j; for j = 1 these are 0, 2, 4 and
    // so on.
    uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= (m << j)) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k | j] ^= t;
            a[k] ^= t << j;
        }
    }
}

}  // namespace

int Grey(const unsigned char* bgra)
{
    float s = kRed * static_cast<float>(bgra[2]) + kGreen * static_cast<float>(bgra[1]);
    s = s + kBlue * static_cast<float>(bgra[0]);
    const int g = static_cast<int>(s);
    return g == 0 ? 1 : g;
}

int RowWords(int width)
{
    return (width + 63) / 64;
}

// The region must already lie inside the picture, as no bounds are checked here. Bits past the
// width stay 0, which the later steps count on.
void SelectRows(Words& bits, const image::PixelView& in, const Rect& region, int low, int high,
                bool reverse)
{
    const int width = region.Width();
    const int height = region.Height();
    const int words = RowWords(width);
    bits.assign(static_cast<size_t>(words) * static_cast<size_t>(height), 0);
#if defined(__SSE2__)
    const __m128i vlow = _mm_set1_epi32(low);
    const __m128i vhigh = _mm_set1_epi32(high);
    const __m128i flip = reverse ? _mm_set1_epi32(-1) : _mm_setzero_si128();
#endif
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = in.bits + static_cast<ptrdiff_t>(region.top + y) * in.stride +
                                   static_cast<ptrdiff_t>(region.left) * 4;
        uint64_t* out = bits.data() + static_cast<size_t>(y) * words;
        int x = 0;
#if defined(__SSE2__)
        // x stays a multiple of 16, so the 16 mask bits fall within one 64-bit word: at x = 48
        // they fill bits 48 to 63.
        for (; x + 16 <= width; x += 16) {
            const unsigned char* p = row + static_cast<ptrdiff_t>(x) * 4;
            const __m128i a = Select4(p, vlow, vhigh, flip);
            const __m128i b = Select4(p + 16, vlow, vhigh, flip);
            const __m128i c = Select4(p + 32, vlow, vhigh, flip);
            const __m128i d = Select4(p + 48, vlow, vhigh, flip);
            // Signed saturation keeps -1 and 0 as they are, and the packs keep pixel order, so
            // mask bit i belongs to pixel x + i.
            const __m128i packed = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
            const uint64_t mask = static_cast<uint32_t>(_mm_movemask_epi8(packed)) & 0xFFFFu;
            out[x >> 6] |= mask << (x & 63);
        }
#endif
        for (; x < width; ++x) {
            if (Selected(Grey(row + static_cast<ptrdiff_t>(x) * 4), low, high, reverse)) {
                out[x >> 6] |= uint64_t{1} << (x & 63);
            }
        }
    }
}

// `words` is the width of a source line and `columns` the number of its bits in use. `dst` must
// not be `src`, since it is cleared before the source is read.
void Transpose(Words& dst, const Words& src, int lines, int words, int columns)
{
    const int dstWords = (lines + 63) / 64;
    dst.assign(static_cast<size_t>(columns) * static_cast<size_t>(dstWords), 0);
    uint64_t block[64];
    for (int by = 0; by < dstWords; ++by) {
        for (int bx = 0; bx < words; ++bx) {
            for (int r = 0; r < 64; ++r) {
                const int line = by * 64 + r;
                // Lines past the end read as 0, which leaves the unused high bits of each output
                // line clear.
                block[r] = line < lines ? src[static_cast<size_t>(line) * words + bx] : 0;
            }
            Transpose64(block);
            const int count = std::min(64, columns - bx * 64);
            for (int c = 0; c < count; ++c) {
                dst[static_cast<size_t>(bx * 64 + c) * dstWords + by] = block[c];
            }
        }
    }
}

// Runs are half-open, [start, end), and the bits past `height` must be clear or a run could end
// below the picture. On false the table is only partly filled and must not be used.
bool Code(Table& table, const Words& columns, int width, int height)
{
    table.Reset(width, height);
    const int words = (height + 63) / 64;
    for (int x = 0; x < width; ++x) {
        table.first[x] = static_cast<uint32_t>(table.runs.size());
        const uint64_t* w = columns.data() + static_cast<size_t>(x) * words;
        bool inRun = false;
        int start = 0;
        for (int k = 0; k < words; ++k) {
            const uint64_t v = w[k];
            if (!inRun && v == 0) {
                continue;
            }
            int b = 0;
            while (b < 64) {
                // Finds the next bit, from b up, where the state changes: a set bit outside a run,
                // a clear one inside. With bits 4 to 6 set, the run opens at 4 and closes at 7. No
                // such bit leaves an open run to continue in the next word.
                const uint64_t m = (inRun ? ~v : v) & (~uint64_t{0} << b);
                if (m == 0) {
                    break;
                }
                b = __builtin_ctzll(m);
                if (!inRun) {
                    start = k * 64 + b;
                    inRun = true;
                } else {
                    if (table.runs.size() >= kMaxRuns) {
                        return false;
                    }
                    table.runs.push_back(Run{start, k * 64 + b, x, -1});
                    inRun = false;
                }
            }
        }
        // Reached with an open run when the height is a multiple of 64 and the last pixel is set;
        // otherwise the clear padding has closed it, at bit 6 of the second word for height 70.
        if (inRun) {
            if (table.runs.size() >= kMaxRuns) {
                return false;
            }
            table.runs.push_back(Run{start, height, x, -1});
        }
    }
    // The closing entry lets first[x + 1] end the last column too.
    table.first[width] = static_cast<uint32_t>(table.runs.size());
    return true;
}

namespace {

// Root of a label. Halving the path changes no label's root, so the components and their
// roots come out as with plain parent chains.
inline int32_t Find(std::pmr::vector<int32_t>& parent, int32_t a)
{
    while (parent[a] != a) {
        parent[a] = parent[parent[a]];
        a = parent[a];
    }
    return a;
}

// Joins the pair (a < b): the root of a becomes the parent of every label on b's chain.
inline void Join(std::pmr::vector<int32_t>& parent, int32_t a, int32_t b)
{
    // The surviving root need not be the smallest label: if 3 is a root and 5 hangs under 1,
    // joining 3 and 5 puts both 1 and 5 under 3.
    if (parent[a] == parent[b]) {
        return;
    }
    const int32_t r = Find(parent, a);
    int32_t node = b;
    for (;;) {
        const int32_t next = parent[node];
        parent[node] = r;
        if (next == node) {
            break;
        }
        node = next;
    }
}

}  // namespace

// Sweeps the columns once, matching each run against those of the column before, then merges the
// provisional labels. Runs must be in column order, top-down, as Code leaves them. Scratch memory
// comes from the resource of `blobs`.
void Label(Table& table, std::pmr::vector<Blob>& blobs)
{
    std::pmr::memory_resource* memory = blobs.get_allocator().resource();
    const size_t count = table.runs.size();
    std::pmr::vector<Blob> provisional(memory);
    std::pmr::vector<int32_t> parent(memory);
    provisional.reserve(count);
    parent.reserve(count);

    for (int x = 0; x < table.width; ++x) {
        uint32_t p = x > 0 ? table.first[x - 1] : 0;
        const uint32_t pEnd = x > 0 ? table.first[x] : 0;
        for (uint32_t c = table.first[x]; c < table.first[x + 1]; ++c) {
            Run& cur = table.runs[c];
            int32_t label = -1;
            while (p < pEnd) {
                const Run& prev = table.runs[p];
                if (prev.start >= cur.end) {
                    break;
                }
                // Strict overlap gives 4-connection: [0, 3) and [3, 5) in neighbouring columns
                // meet only at a corner and stay apart.
                if (prev.end > cur.start) {
                    if (label < 0) {
                        label = prev.label;
                    } else if (prev.label != label) {
                        Join(parent, std::min(label, prev.label), std::max(label, prev.label));
                    }
                    // A previous run ending no lower than this one cannot reach the next run of
                    // the column, so it is passed; a longer one is kept, as it may touch that run
                    // too.
                    if (prev.end <= cur.end) {
                        ++p;
                        continue;
                    }
                    break;
                }
                ++p;
            }
            if (label < 0) {
                label = static_cast<int32_t>(provisional.size());
                provisional.push_back(Blob{0, 0, 0, INT32_MAX, INT32_MAX, -1, -1});
                parent.push_back(label);
            }
            cur.label = label;
            Blob& s = provisional[label];
            const int64_t length = cur.end - cur.start;
            s.area += length;
            s.sumX += static_cast<int64_t>(x) * length;
            // Sum of the rows in the run: start 3, end 6 gives 8 * 3 / 2 = 12 = 3 + 4 + 5. The
            // product is always even, so the division loses nothing.
            s.sumY += (static_cast<int64_t>(cur.start) + cur.end - 1) * length / 2;
            s.minX = std::min(s.minX, x);
            s.maxX = std::max(s.maxX, x);
            s.minY = std::min(s.minY, cur.start);
            s.maxY = std::max(s.maxY, cur.end - 1);
        }
    }

    blobs.clear();
    std::pmr::vector<int32_t> final(provisional.size(), -1, memory);
    // Roots are numbered in a pass of their own because a label's root can be larger than the
    // label, and its number must exist before the merging below.
    for (size_t l = 0; l < provisional.size(); ++l) {
        if (parent[l] == static_cast<int32_t>(l)) {
            final[l] = static_cast<int32_t>(blobs.size());
            blobs.push_back(Blob{0, 0, 0, INT32_MAX, INT32_MAX, -1, -1});
        }
    }
    for (size_t l = 0; l < provisional.size(); ++l) {
        const int32_t root = Find(parent, static_cast<int32_t>(l));
        final[l] = final[root];
        const Blob& s = provisional[l];
        Blob& f = blobs[final[root]];
        f.area += s.area;
        f.sumX += s.sumX;
        f.sumY += s.sumY;
        f.minX = std::min(f.minX, s.minX);
        f.minY = std::min(f.minY, s.minY);
        f.maxX = std::max(f.maxX, s.maxX);
        f.maxY = std::max(f.maxY, s.maxY);
    }
    for (Run& r : table.runs) {
        r.label = final[r.label];
    }
}

void Paint(Words& columns, const Table& table)
{
    const int words = (table.height + 63) / 64;
    columns.assign(static_cast<size_t>(table.width) * static_cast<size_t>(words), 0);
    for (const Run& r : table.runs) {
        uint64_t* w = columns.data() + static_cast<size_t>(r.column) * words;
        int y = r.start;
        while (y < r.end) {
            const int bit = y & 63;
            const int n = std::min(64 - bit, r.end - y);
            // A full word is handled apart because shifting by 64 is undefined. A run from 60 to
            // 70 sets 4 bits at bit 60 of the first word, then 6 at bit 0 of the second.
            const uint64_t m = n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << bit;
            w[y >> 6] |= m;
            y += n;
        }
    }
}

}  // namespace zel::fzmodule::measure::runs
