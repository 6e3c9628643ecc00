#include "shape/image/enclosed.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include <emmintrin.h>

#include "tools/align16.h"
#include "imaging/edge/search.h"
#include "shape/image/maskmemory.h"
#include "tools/exception.h"

namespace zel::shape::image {

using tools::container::array;

namespace {

constexpr int kEdgeGrowth = 10000;

constexpr int kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// After a step in a direction the walk looks for the next one from here on: after Left or
// DownLeft from UpLeft, after Down or DownRight from DownLeft, and so on.
constexpr int kNextSearch[8] = {7, 7, 1, 1, 3, 3, 5, 5};

// The walk through one pixel, from the cell it entered to the cell of the next pixel it steps
// into: the steps depend on that pixel's eight neighbours alone, so that they are worked out
// once for every cell of entry (its quadrant, bit 0 the right half and bit 1 the lower), every
// direction the search starts from and every neighbourhood (bits 0 to 2 the row above, left to
// right, 3 and 4 the left and right neighbours, 5 to 7 the row below). An entry holds whether
// the walk leaves the pixel within eight steps with a direction found at each (bit 31), the
// pixel it enters as dx + 1 (bits 0 and 1) and dy + 1 (bits 2 and 3), the quadrant of the cell
// it enters (bits 4 and 5), the direction its search starts from there (bits 6 to 8), the
// steps it took (bits 9 to 12) and the quadrants of the cells it stepped from (bits 13 to 16).
struct PixelPasses {
    uint32_t entry[4][8][256];
};

constexpr uint32_t kPassValid = 0x80000000u;

// The bit of each pixel of a neighbourhood, by row and column of its 3 x 3 block; -1 for the
// pixel passed through, in the middle.
constexpr int kNeighbourBit[3][3] = {{0, 1, 2}, {3, -1, 4}, {5, 6, 7}};

constexpr PixelPasses MakePixelPasses()
{
    PixelPasses passes{};
    // Cells of the 3 x 3 block of pixels, the pixel passed through holding cells 2 and 3.
    for (int q = 0; q < 4; ++q)
        for (int start = 0; start < 8; ++start)
            for (int around = 0; around < 256; ++around) {
                const auto in = [around](int cx, int cy) {
                    const int bit = kNeighbourBit[cy >> 1][cx >> 1];
                    return bit < 0 || ((around >> bit) & 1) != 0;
                };
                int cx = 2 + (q & 1), cy = 2 + (q >> 1), search = start;
                uint32_t entry = 0;
                uint32_t left = 0;
                for (int moves = 1; moves <= 8 && entry == 0; ++moves) {
                    int found = -1;
                    for (int k = 0; k < 8 && found < 0; ++k) {
                        const int d = (search + k) & 7;
                        if (in(cx + kStepX[d], cy + kStepY[d]) &&
                            (!(d & 1) || in(cx + kStepX[(d + 1) & 7], cy + kStepY[(d + 1) & 7])))
                            found = d;
                    }
                    if (found < 0)
                        break;
                    search = kNextSearch[found];
                    left |= 1u << ((cx & 1) | (cy & 1) << 1);
                    cx += kStepX[found];
                    cy += kStepY[found];
                    if ((cx >> 1) != 1 || (cy >> 1) != 1)
                        entry = kPassValid | static_cast<uint32_t>((cx >> 1) | (cy >> 1) << 2 |
                                                                   ((cx & 1) | (cy & 1) << 1) << 4 | search << 6 |
                                                                   moves << 9) |
                                left << 13;
                }
                passes.entry[q][start][around] = entry;
            }
    return passes;
}

constexpr PixelPasses kPixelPasses = MakePixelPasses();

// The region of the band for one pixel: 255 for pure white, 0 for near black (every channel at
// most 1), else 255 inside the band (imaging::edge's rule: strict ends, a clamped end inclusive),
// 0 outside.
inline unsigned char MaskValue(const unsigned char* p, const unsigned char* band)
{
    const unsigned b = p[0], g = p[1], r = p[2];
    const bool white = (b & g & r) == 255;
    const bool dark = (b | g | r) <= 1;
    const bool inside = imaging::edge::band_inside(band[1], band[0], p[0]) &&
                        imaging::edge::band_inside(band[3], band[2], p[1]) &&
                        imaging::edge::band_inside(band[5], band[4], p[2]);
    return (white || (!dark && inside)) ? 255 : 0;
}

// One 32-bit lane per pixel, all ones when the pixel's blue, green and red bytes all pass.
inline __m128i AllChannels(__m128i bytes, __m128i alpha)
{
    return _mm_cmpeq_epi32(_mm_or_si128(bytes, alpha), _mm_set1_epi32(-1));
}

// The mask values of four pixels as four 32-bit lanes of 0 or all ones; first and last are the
// band's inclusive limits per byte.
inline __m128i MaskValue4(__m128i v, __m128i first, __m128i last, __m128i alpha)
{
    const __m128i white = AllChannels(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1)), alpha);
    const __m128i dark = AllChannels(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))),
                                                    _mm_setzero_si128()),
                                     alpha);
    const __m128i above = _mm_cmpeq_epi8(_mm_max_epu8(v, first), v);
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, last), v);
    const __m128i inside = AllChannels(_mm_and_si128(above, below), alpha);
    return _mm_or_si128(white, _mm_andnot_si128(dark, inside));
}

// Fills the pixel bits of a mask (see enclosed::_Cell: `words` words a row, the pixels from bit
// 64 of a row on, every other bit clear) with the region of the band, sixteen pixels at a time.
void FillMask(uint64_t* mask, size_t words, const unsigned char* bits, int w, int h, int pitch,
              const unsigned char* band)
{
    const auto lane = [](const unsigned char* c) {
        const char b = static_cast<char>(c[0]), g = static_cast<char>(c[1]), r = static_cast<char>(c[2]);
        return _mm_setr_epi8(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
    };
    unsigned char first[3], last[3];
    for (int ch = 0; ch < 3; ++ch)
        imaging::edge::band_limits(band[2 * ch + 1], band[2 * ch], first[ch], last[ch]);
    const __m128i lower = lane(first);
    const __m128i upper = lane(last);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (int j = 0; j < h; ++j) {
        const unsigned char* p = bits + static_cast<ptrdiff_t>(j) * pitch;
        uint64_t* m = mask + static_cast<size_t>(j + 1) * words + 1;
        int i = 0;
        for (; i + 16 <= w; i += 16) {
            const __m128i* q = reinterpret_cast<const __m128i*>(p + 4 * i);
            const __m128i a = MaskValue4(_mm_loadu_si128(q), lower, upper, alpha);
            const __m128i b = MaskValue4(_mm_loadu_si128(q + 1), lower, upper, alpha);
            const __m128i c = MaskValue4(_mm_loadu_si128(q + 2), lower, upper, alpha);
            const __m128i d = MaskValue4(_mm_loadu_si128(q + 3), lower, upper, alpha);
            const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
            const uint64_t sixteen = static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & 0xFFFFu;
            m[i >> 6] |= sixteen << (i & 63);
        }
        for (; i < w; ++i) {
            if (MaskValue(p + 4 * i, band)) {
                m[i >> 6] |= uint64_t{1} << (i & 63);
            }
        }
    }
}

// The words a mask row takes for w pixels: one of outside on each side of the pixels' own.
size_t MaskWords(int w)
{
    return (static_cast<size_t>(w) + 63) / 64 + 2;
}

}  // namespace

// ---- spline ----------------------------------------------------------------------------

enclosed::spline::spline() : points(0, kEdgeGrowth) {}

enclosed::spline::~spline() = default;

void enclosed::spline::_ControlPoint(const array<QPoint>& outline)
{
    const int m = outline.Size();
    points.Add(outline[0]);
    for (int i = 1; i < m; i += step) {
        points.Add(outline[i]);
    }
    points.Add(outline[m - 1]);
    points.Add(outline[0]);
}

bool enclosed::spline::Smooth(const array<QPoint>& outline, int level)
{
    points = array<QPoint>(0, kEdgeGrowth);
    if (level < 1) {
        return false;
    }
    step = static_cast<int>(2.5 * std::min(level, kMaxLevel));
    const int m = outline.Size();
    if (m < 3 * step) {
        return false;
    }

    // The weights of the four control points for t = k / step, k = 0 .. step.
    std::array<std::array<double, 4>, kMaxStep + 1> weight;
    for (int k = 0; k <= step; ++k) {
        const double t = static_cast<double>(k) / step;
        const double b0 = (1.0 - t) * (1.0 - t) * (1.0 - t) / 6.0;
        const double b2 = (((1.0 - t) * t + 1.0) * t + 1.0 / 3.0) / 2.0;
        const double b3 = t * t * t / 6.0;
        weight[k] = {b0, 1.0 - b0 - b2 - b3, b2, b3};
    }

    // Sized for what this outline can give: many outlines are kept at once, so a fixed growth
    // step of 10,000 points each would cost far more memory than the points themselves.
    points = array<QPoint>(0, 3 + (m + step - 2) / step + 1);
    _ControlPoint(outline);
    const array<QPoint> control = points;
    points = array<QPoint>(0, (control.Size() - 3) * step + 1);

    QPoint last(-1, -1);
    for (int c = 0; c + 3 < control.Size(); ++c) {
        const QPoint& c0 = control[c];
        const QPoint& c1 = control[c + 1];
        const QPoint& c2 = control[c + 2];
        const QPoint& c3 = control[c + 3];
        for (int k = 0; k < step; ++k) {
            const std::array<double, 4>& b = weight[k];
            const QPoint p(static_cast<int>(b[0] * c0.x() + b[1] * c1.x() + b[2] * c2.x() + b[3] * c3.x() + 0.5),
                           static_cast<int>(b[0] * c0.y() + b[1] * c1.y() + b[2] * c2.y() + b[3] * c3.y() + 0.5));
            if (p != last) {
                points.Add(p);
                last = p;
            }
        }
    }
    points.Add(points[0]);
    return true;
}

// ---- enclosed --------------------------------------------------------------------------

enclosed::enclosed(std::pmr::memory_resource* resource)
    : memory(resource ? resource : MaskMemory()), edge(0, kEdgeGrowth)
{
}

enclosed::~enclosed()
{
    _ReleaseMask();
}

void enclosed::_ReleaseMask() noexcept
{
    if (mask) {
        memory->deallocate(mask, maskBytes, 16);
    }
    mask = nullptr;
    maskBytes = 0;
    stride = width = height = 0;
}

bool enclosed::_Initialize(tools::direct2d::wic& picture, const QPoint& at, int tolerance, int level)
{
    _ReleaseMask();
    smooth = level;
    if (picture.IsEmpty()) {
        return false;
    }
    try {
        tools::direct2d::wic::lock pixels(picture, tools::direct2d::wic::lock::read);
        const int w = pixels.Width();
        const int h = pixels.Height();
        if (w <= 0 || h <= 0 || at.x() < 0 || at.y() < 0 || at.x() >= w || at.y() >= h) {
            return false;
        }
        tools::align16 band;
        imaging::edge::search_condition(band, pixels.Bits(), pixels.Stride(),
                                        static_cast<unsigned char>(tolerance & 0xFF), at.x(), at.y());
        const size_t words = MaskWords(w);
        const size_t bytes = words * (static_cast<size_t>(h) + 2) * sizeof(uint64_t);
        auto* block = static_cast<uint64_t*>(memory->allocate(bytes, 16));
        std::memset(block, 0, bytes);
        FillMask(block, words, pixels.Bits(), w, h, pixels.Stride(), band.As<unsigned char>());
        _TakeMask(block, bytes, words, w, h);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const tools::exception&) {
        return false;
    }
}

bool enclosed::_InitializeBits(const uint64_t* rows, size_t words, int w, int h, int level)
{
    _ReleaseMask();
    smooth = level;
    if (w <= 0 || h <= 0 || words * 64 < static_cast<size_t>(w)) {
        return false;
    }
    try {
        const size_t maskWords = MaskWords(w);
        const size_t pixelWords = (static_cast<size_t>(w) + 63) / 64;
        const size_t bytes = maskWords * (static_cast<size_t>(h) + 2) * sizeof(uint64_t);
        auto* block = static_cast<uint64_t*>(memory->allocate(bytes, 16));
        std::memset(block, 0, maskWords * sizeof(uint64_t));
        std::memset(block + (static_cast<size_t>(h) + 1) * maskWords, 0, maskWords * sizeof(uint64_t));
        const uint64_t last = w % 64 == 0 ? ~uint64_t{0} : (uint64_t{1} << (w % 64)) - 1;
        for (int j = 0; j < h; ++j) {
            uint64_t* m = block + static_cast<size_t>(j + 1) * maskWords;
            m[0] = 0;
            std::memcpy(m + 1, rows + static_cast<size_t>(j) * words, pixelWords * sizeof(uint64_t));
            m[pixelWords] &= last;
            m[maskWords - 1] = 0;
        }
        _TakeMask(block, bytes, maskWords, w, h);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void enclosed::_TakeMask(uint64_t* block, size_t bytes, size_t words, int w, int h)
{
    mask = block;
    maskBytes = bytes;
    stride = static_cast<ptrdiff_t>(words) * 64;
    for (int q = 0; q < 4; ++q) {
        for (int d = 0; d < 8; ++d) {
            const int px = ((q & 1) + kStepX[d]) >> 1;
            const int py = ((q >> 1) + kStepY[d]) >> 1;
            offset[q][d] = static_cast<ptrdiff_t>(py) * stride + px;
        }
    }
    width = 2 * w;
    height = 2 * h;
}

bool enclosed::Search(tools::direct2d::wic& picture, const QPoint& at, int tolerance, int level)
{
    edge = array<QPoint>(0, kEdgeGrowth);
    if (!_Initialize(picture, at, tolerance, level)) {
        return false;
    }
    return Search(at);
}

bool enclosed::Search(const QPoint& at)
{
    // A fresh outline: earlier results handed out as copies of the handle keep theirs.
    edge = array<QPoint>(0, kEdgeGrowth);
    if (!_Trace(at)) {
        return false;
    }
    _ThinnerEdge();
    if (edge[0] != edge.Last()) {
        edge.Add(edge[0]);
    }
    if (smooth > 0) {
        spline curve;
        if (curve.Smooth(edge, smooth)) {
            edge = curve.Points();
        }
    }
    return true;
}

bool enclosed::_Trace(const QPoint& at)
{
    if (!mask || at.x() < 0 || at.y() < 0 || at.x() >= width / 2 || at.y() >= height / 2) {
        walk.clear();
        return false;
    }
    seed = QPoint(2 * at.x(), 2 * at.y());
    vertKnown = false;

    // The runs of the seed's row that start at or left of the seed, from the nearest leftward.
    const int y = seed.y();
    bool found = false;
    for (int x = seed.x(); x >= 0 && !found; --x) {
        while (x >= 0 && !_Cell(x, y)) {
            --x;
        }
        if (x < 0) {
            break;
        }
        while (x > 0 && _Cell(x - 1, y)) {
            --x;
        }
        horzStart = x;
        found = _SearchEdge(QPoint(x, y));
    }
    if (!found) {
        walk.clear();
    }
    return found;
}

namespace {

inline enclosed::eDirection NextSearch(int stepped)
{
    return static_cast<enclosed::eDirection>(kNextSearch[stepped]);
}

inline int Quadrant(int x, int y)
{
    return (x & 1) | ((y & 1) << 1);
}

}  // namespace

bool enclosed::_SearchEdge(const QPoint& start)
{
    _ClearFlag();
    walk.clear();
    point = start;
    walk.push_back(QPoint(start.x() >> 1, start.y() >> 1));
    direction = Left;
    ptrdiff_t pixel = _Index(start.x(), start.y());
    int quadrant = Quadrant(start.x(), start.y());
    const eDirection first = _Neighbour(pixel, quadrant, Left);
    if (first == None) {
        return _JudgeFlag();
    }
    // A walk visits each cell from at most eight directions before it must close.
    const size_t limit = static_cast<size_t>(width) * static_cast<size_t>(height) * 8 + 8;
    size_t steps = 0;
    const int sx = seed.x();
    const int sy = seed.y();
    // The seed's pixel: cells on its row and column may be crossings.
    const int seedX = sx >> 1;
    const int seedY = sy >> 1;
    const QPoint startPixel(start.x() >> 1, start.y() >> 1);
    eDirection d = first;
    for (;;) {
        direction = NextSearch(d);
        if (point.x() == sx || point.y() == sy) {
            _UpdateFlag(point);
        }
        pixel += offset[quadrant][d];
        point.rx() += kStepX[d];
        point.ry() += kStepY[d];
        quadrant = Quadrant(point.x(), point.y());
        // Each pixel entered: the walk ends back at its start, or goes on from here.
        for (;;) {
            if (point == start && _Neighbour(pixel, quadrant, direction) == first) {
                return _JudgeFlag();
            }
            const QPoint p(point.x() >> 1, point.y() >> 1);
            if (p != walk.back()) {
                walk.push_back(p);
            }
            // Outside the start's pixel the walk's steps through a pixel are taken at once; on
            // the seed's row and column the cells it stepped from are then looked at.
            if (p == startPixel) {
                break;
            }
            const uint32_t pass = kPixelPasses.entry[quadrant][direction][_Around(pixel)];
            if (!(pass & kPassValid)) {
                break;
            }
            if (p.x() == seedX || p.y() == seedY) {
                for (uint32_t from = (pass >> 13) & 15; from != 0; from &= from - 1) {
                    const int q = std::countr_zero(from);
                    const QPoint cell(2 * p.x() + (q & 1), 2 * p.y() + (q >> 1));
                    if (cell.x() == sx || cell.y() == sy) {
                        _UpdateFlag(cell);
                    }
                }
            }
            const int dx = (pass & 3) - 1;
            const int dy = ((pass >> 2) & 3) - 1;
            quadrant = (pass >> 4) & 3;
            direction = static_cast<eDirection>((pass >> 6) & 7);
            pixel += dx + dy * stride;
            point = QPoint(2 * (p.x() + dx) + (quadrant & 1), 2 * (p.y() + dy) + (quadrant >> 1));
            steps += (pass >> 9) & 15;
            if (steps > limit) {
                return false;
            }
        }
        d = _Neighbour(pixel, quadrant, direction);
        if (d == None || ++steps > limit) {
            return false;  // cannot happen on a mask of whole 2 x 2 blocks
        }
    }
}

enclosed::eDirection enclosed::_Neighbour(ptrdiff_t pixel, int quadrant, int start) const
{
    const ptrdiff_t* step = offset[quadrant];
    for (int k = 0; k < 8; ++k) {
        const int d = (start + k) & 7;
        if (!_Bit(pixel + step[d])) {
            continue;
        }
        if ((d & 1) && !_Bit(pixel + step[(d + 1) & 7])) {
            continue;
        }
        return static_cast<eDirection>(d);
    }
    return None;
}

enclosed::eDirection enclosed::_SearchEnablePixel(const QPoint& p, eDirection start) const
{
    if (!mask || p.x() < 0 || p.y() < 0 || p.x() >= width || p.y() >= height || start < Left || start > UpLeft) {
        return None;
    }
    const ptrdiff_t pixel = _Index(p.x(), p.y());
    return _Neighbour(pixel, Quadrant(p.x(), p.y()), start);
}

void enclosed::_NextDirection(eDirection found)
{
    if (found >= Left && found <= UpLeft) {
        direction = NextSearch(found);
    }
}

QPoint enclosed::_Point(const QPoint& p, eDirection d)
{
    if (d < Left || d > UpLeft) {
        return p;
    }
    return QPoint(p.x() + kStepX[d], p.y() + kStepY[d]);
}

void enclosed::_ClearFlag()
{
    horzFlag.clear();
    vertFlag.clear();
}

void enclosed::_UpdateFlag(const QPoint& cell)
{
    const int x = cell.x();
    const int y = cell.y();
    // Every walked cell is in the region: it is a crossing when a neighbour along the line is not.
    if (y == seed.y() && (!_IsEnablePixel(x - 1, y) || !_IsEnablePixel(x + 1, y))) {
        horzFlag.push_back(x);
    }
    if (x == seed.x() && (!_IsEnablePixel(x, y - 1) || !_IsEnablePixel(x, y + 1))) {
        vertFlag.push_back(y);
    }
}

int enclosed::_VertSplit()
{
    if (vertKnown) {
        return vertSplit;
    }
    vertKnown = true;
    const int x = seed.x();
    int y = seed.y();
    if (_Cell(x, y)) {
        // The run that holds the seed: its first cell and the crossings above it are above.
        while (y > 0 && _Cell(x, y - 1)) {
            y -= 2;  // whole blocks: a run starts on an even cell
        }
        vertSplit = y;
    } else {
        // No run holds the seed: every crossing but the column's very last counts as above.
        int last = height - 1;
        while (last >= 0 && !_Cell(x, last)) {
            last -= 2;
        }
        vertSplit = last - 1;
    }
    return vertSplit;
}

bool enclosed::_JudgeFlag()
{
    std::sort(horzFlag.begin(), horzFlag.end());
    horzFlag.erase(std::unique(horzFlag.begin(), horzFlag.end()), horzFlag.end());
    std::sort(vertFlag.begin(), vertFlag.end());
    vertFlag.erase(std::unique(vertFlag.begin(), vertFlag.end()), vertFlag.end());
    if (horzFlag.empty() || vertFlag.empty()) {
        return false;
    }
    const auto left = std::upper_bound(horzFlag.begin(), horzFlag.end(), horzStart) - horzFlag.begin();
    const auto right = static_cast<ptrdiff_t>(horzFlag.size()) - left;
    const auto above = std::upper_bound(vertFlag.begin(), vertFlag.end(), _VertSplit()) - vertFlag.begin();
    const auto below = static_cast<ptrdiff_t>(vertFlag.size()) - above;
    return (left & 1) && (right & 1) && (above & 1) && (below & 1);
}

void enclosed::_ThinnerEdge()
{
    // Room for the closing point too, so that closing the outline does not reallocate it.
    const int count = static_cast<int>(walk.size());
    array<QPoint> thin(0, count + 1);
    for (const QPoint& p : walk) {
        thin.Add(p);
    }
    edge = thin;
}

}  // namespace zel::shape::image
