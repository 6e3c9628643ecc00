/*
 * Finds where a taught patch of a three-plane picture reappears in another picture, by squared
 * normalized correlation in two passes. SearchModel samples the patch coarsely on its most
 * textured plane and finely on all three, and packs both models into one byte block;
 * SearchModelSize, called first with the same arguments, tells the caller how long that block must
 * be. Search unpacks the block again, and Scan runs the coarse model over a grid of positions,
 * keeps the strong peaks and rescores the pixels around them with the fine model. ScoreLattice
 * does the scoring in both passes. No state is kept between calls.
 */
#include "fzmodule/patternsearch.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace zel::fzmodule {

namespace {

// Each of the two models in a block starts with a header of this size: header, coarse values and
// masks, header, fine values and masks, then kEnd.
constexpr int kHeaderBytes = 104;
constexpr int kItemBytes = 20;
constexpr int kRectangle = 8;
// Bounds the fine pass, which rescores up to (2 * grid + 1) squared positions around each
// candidate.
constexpr int kMaxCandidates = 64;
// Written and compared with its terminating zero, so 7 bytes. It sits inside the first header, at
// offset 0, and the second header has none.
constexpr char kTag[] = "Search";
constexpr char kEnd[] = "END";

// Header field offsets.
constexpr int kVersion = 16;
constexpr int kImageType = 20;
constexpr int kKind = 24;
// Counts from 1 and is filled in the coarse header alone; the fine header leaves it 0, and
// ReadModel doesn't look at it there.
constexpr int kPlane = 40;
constexpr int kLeft = 48;
constexpr int kTop = 52;
constexpr int kRight = 56;
constexpr int kBottom = 60;
// Pixels between two samples of the model; kGrid is the pixels between two positions tried in the
// coarse scan.
constexpr int kStep = 64;
constexpr int kGrid = 68;
constexpr int kSum = 72;  // 64-bit: the low half is the 32-bit field, the high half reserved
constexpr int kSpread = 80;
constexpr int kCount = 88;
// Values and masks together, without the header, so the next header starts kHeaderBytes plus this
// many bytes further on.
constexpr int kDataBytes = 96;

// Copies instead of casting the pointer, because fields may lie at unaligned addresses: with 21
// coarse samples the fine header starts at 104 + 42 = 146, and its double at 226.
template <typename T>
T Read(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void Write(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// A rectangle whose right and bottom edges belong to it: left 10 and right 19 give a width of 10.
struct Box {
    int left, top, right, bottom;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// A view of the caller's image. The plane pointers lead into that image and own nothing, so it
// must outlive the Picture.
struct Picture {
    int width = 0;
    int height = 0;
    int type = 0;
    const unsigned char* planes[3] = {};
};

// Reads the fields by byte offset and points the planes at the pixels right behind the IMAGE
// structure. Rows have no padding and the planes follow one another, so plane i starts at width *
// height * i.
bool ReadImage(const IMAGE* image, Picture& p)
{
    if (image == nullptr) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(image);
    p.type = Read<int32_t>(bytes + 0);
    p.width = Read<int32_t>(bytes + 4);
    p.height = Read<int32_t>(bytes + 8);
    const int32_t planes = Read<int32_t>(bytes + 16);
    const int32_t size = Read<int32_t>(bytes + 20);
    // The stored size must match the dimensions exactly: 640 x 480 needs 921600. Later code takes
    // its offsets from width and height alone and relies on this.
    if (p.width <= 0 || p.height <= 0 || planes != 3 ||
        static_cast<int64_t>(p.width) * p.height * 3 != size) {
        return false;
    }
    const size_t plane = static_cast<size_t>(p.width) * p.height;
    for (int i = 0; i < 3; ++i) {
        p.planes[i] = bytes + sizeof(IMAGE) + plane * i;
    }
    return true;
}

// A flag of 0 adds the box to the region; another value leaves the region as it is and, for a
// rectangle in SearchModel, cuts the box out of the mask.
struct Item {
    int type, flag;
    Box box;
};

// The items of a figure list; false when the list is missing or its counts do not fit
// its own size.
bool ReadFigures(const FIG_HEADER* figures, std::vector<Item>& items)
{
    if (figures == nullptr) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(figures);
    const int size = Read<uint16_t>(bytes);
    const int count = Read<uint16_t>(bytes + 2);
    // The size counts the 4 bytes in front of the items too, so two items need a size of at least
    // 44.
    if (4 + count * kItemBytes > size) {
        return false;
    }
    items.clear();
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = bytes + 4 + i * kItemBytes;
        items.push_back(Item{Read<uint16_t>(p), Read<uint16_t>(p + 2),
                             Box{Read<int32_t>(p + 4), Read<int32_t>(p + 8),
                                 Read<int32_t>(p + 12), Read<int32_t>(p + 16)}});
    }
    return true;
}

// The bounding rectangle of the region items that reach into the image.
bool Region(const std::vector<Item>& items, const Picture& image, bool typeTest, Box& region)
{
    // Starts inside out, so that the first accepted box sets all four edges.
    region = Box{9999999, 9999999, -9999999, -9999999};
    bool any = false;
    for (const Item& it : items) {
        // Comes before the flag test, so one item with none of these type bits refuses the whole
        // list, even an item that would have been passed over for its flag.
        if (typeTest && (it.type & 0x37C) == 0) {
            return false;
        }
        if (it.flag != 0) {
            continue;
        }
        const Box& b = it.box;
        // Drops boxes wholly left of or above the image. A box that is partly outside keeps its
        // edges, so left can come out as -5: SearchModelSize then refuses the region through
        // Inside, while Search clips it.
        if ((b.left < 0 && b.right < 0) || (b.top < 0 && b.bottom < 0)) {
            continue;
        }
        if ((b.left < image.width || b.right < image.width) &&
            (b.top < image.height || b.bottom < image.height)) {
            region.left = std::min(region.left, b.left);
            region.top = std::min(region.top, b.top);
            region.right = std::max(region.right, b.right);
            region.bottom = std::max(region.bottom, b.bottom);
            any = true;
        }
    }
    return any && region.left <= region.right && region.top <= region.bottom;
}

bool Inside(const Box& b, const Picture& image)
{
    return b.left >= 0 && b.top >= 0 && b.right <= image.width - 1 && b.bottom <= image.height - 1;
}

struct Steps {
    int coarse, grid, fine;
};

// Works out the three sampling distances. Level -1 takes them from the arguments, with coarse =
// grid * factor; another level gives grid = fine = level + 1 and coarse twice that, so level 3
// yields 8, 4, 4. Either way coarse is a multiple of grid, which Scan demands.
bool MakeSteps(int level, int grid, int factor, int fine, Steps& s)
{
    int64_t coarse = 0;
    int64_t step = 0;
    int64_t sample = 0;
    if (level == -1) {
        if (grid <= 0 || factor <= 0) {
            return false;
        }
        coarse = static_cast<int64_t>(grid) * factor;
        step = grid;
        sample = fine;
    } else {
        coarse = 2 * (static_cast<int64_t>(level) + 1);
        step = sample = static_cast<int64_t>(level) + 1;
    }
    // Levels below -1 end here, as they make the step zero or negative.
    if (step <= 0 || sample <= 0 || coarse >= 65536 || sample >= 65536) {
        return false;
    }
    s = Steps{static_cast<int>(coarse), static_cast<int>(step), static_cast<int>(sample)};
    return true;
}

// Number of samples at offsets 0, step, 2 * step and so on that fall within length, which is the
// quotient rounded up: length 10 with step 4 gives (10 + 3) / 4 = 3, at offsets 0, 4 and 8.
int64_t Samples(int length, int step)
{
    // In 64 bits: a stored model may give any step.
    return (static_cast<int64_t>(length) + step - 1) / step;
}

// The model's statistics over its masked sample values.
struct Stats {
    int64_t n = 0;
    int64_t sum = 0;
    int64_t sumSq = 0;
    // This is n squared times the variance, left undivided so that the integers stay exact until
    // the end. Values 10 and 20 give 2 * 500 - 30 * 30 = 100. It is 0 when all samples are equal
    // or none is masked.
    double Spread() const { return static_cast<double>(n * sumSq - sum * sum); }
};

// Squared correlation coefficient in thousandths, rounded.
int Score(int64_t n, int64_t sumM, double spreadM, int64_t sumI, int64_t sumII, int64_t sumIM)
{
    // A 64-bit product could overflow: n may reach 2^31 and sumIM about 2^47.
    const __int128 cov = static_cast<__int128>(n) * sumIM - static_cast<__int128>(sumI) * sumM;
    const __int128 vi = static_cast<__int128>(n) * sumII - static_cast<__int128>(sumI) * sumI;
    // A negative covariance means light and dark are swapped; squaring would turn it into a good
    // score, so it must be caught before. A window without contrast has vi = 0 and would divide by
    // zero.
    if (cov < 0 || vi <= 0 || spreadM <= 0) {
        return 0;
    }
    const double c = static_cast<double>(cov);
    // With cov = 80, vi = 100 and spreadM = 100 this is 1000 * 6400 / 10000 = 640. The cap below
    // takes care of rounding in the doubles.
    const double s = std::floor(1000.0 * c * c / (static_cast<double>(vi) * spreadM) + 0.5);
    return static_cast<int>(std::min(s, 1000.0));
}

// Mean of each column or row of a plane's masked region pixels; -1 where none is masked.
// The image's last column and last row read as 0.
int Texture(const Picture& image, const unsigned char* plane, const Box& r,
            const std::vector<unsigned char>& mask)
{
    const int w = r.Width();
    const int h = r.Height();
    std::vector<int64_t> colSum(w, 0), colCount(w, 0), rowSum(h, 0), rowCount(h, 0);
    for (int y = 0; y < h; ++y) {
        const int iy = r.top + y;
        const unsigned char* row = plane + static_cast<size_t>(iy) * image.width;
        for (int x = 0; x < w; ++x) {
            if (!mask[static_cast<size_t>(y) * w + x]) {
                continue;
            }
            const int ix = r.left + x;
            const int v = (ix == image.width - 1 || iy == image.height - 1) ? 0 : row[ix];
            colSum[x] += v;
            ++colCount[x];
            rowSum[y] += v;
            ++rowCount[y];
        }
    }
    // Adds up the differences between means two places apart: means 10, 50, 30, 90 give |30 - 10|
    // + |90 - 50| = 60. Totals of fewer than three means are 0.
    auto sum = [](const std::vector<int64_t>& s, const std::vector<int64_t>& c) {
        std::vector<int64_t> mean(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            mean[i] = c[i] ? s[i] / c[i] : -1;
        }
        int64_t total = 0;
        for (size_t i = 2; i < mean.size(); ++i) {
            if (mean[i] < 0) {
                ++i;  // an invalid mean skips itself and the next one
                continue;
            }
            if (mean[i - 2] >= 0) {
                total += std::llabs(mean[i] - mean[i - 2]);
            }
        }
        return total;
    };
    // The weaker direction decides, so a plane with stripes in one direction scores low: it would
    // fix a position across the stripes but not along them.
    const int64_t t = std::min(sum(colSum, colCount), sum(rowSum, rowCount));
    return static_cast<int>(std::min<int64_t>(t, INT_MAX));
}

// Fills the fields both headers share. Tag, image type and plane are left alone; SearchModel
// writes those into the first header itself.
void WriteHeader(unsigned char* h, const Box& r, int step, int grid, const Stats& s, int kind,
                 int64_t dataBytes)
{
    Write<int32_t>(h + kVersion, 300);
    Write<int32_t>(h + kKind, kind);
    Write<int32_t>(h + kLeft, r.left);
    Write<int32_t>(h + kTop, r.top);
    Write<int32_t>(h + kRight, r.right);
    Write<int32_t>(h + kBottom, r.bottom);
    Write<int32_t>(h + kStep, step);
    Write<int32_t>(h + kGrid, grid);
    Write<uint64_t>(h + kSum, static_cast<uint64_t>(s.sum));
    Write<double>(h + kSpread, s.Spread());
    Write<int32_t>(h + kCount, static_cast<int32_t>(s.n));
    Write<int32_t>(h + kDataBytes, static_cast<int32_t>(dataBytes));
}

// A model as the scans use it: per sample plane, the sample grid's values and masks.
struct Model {
    Box rect{};
    int step = 0;
    int grid = 0;
    int planes = 0;
    int columns = 0;  // samples a row
    int rows = 0;
    int plane = 0;  // coarse: the image plane scanned
    int64_t n = 0;
    int64_t sum = 0;
    double spread = 0;
    // One vector per sample plane, row after row, columns * rows entries each. Masks are reduced
    // to 0 or 1 here, whatever nonzero byte the block holds.
    std::vector<unsigned char> values[3];
    std::vector<unsigned char> masks[3];
};

// Checks one model header and its data and unpacks them; `p` moves past them and `left`,
// the bytes of the block from `p` on, shrinks by as much.
bool ReadModel(const unsigned char*& p, size_t& left, bool coarse, Model& m)
{
    const unsigned char* h = p;
    if (left < static_cast<size_t>(kHeaderBytes)) {
        return false;
    }
    if (Read<int32_t>(h + kVersion) != 300) {
        return false;
    }
    const int kind = Read<int32_t>(h + kKind);
    if (kind != 100 && kind != 101) {
        return false;
    }
    m.rect = Box{Read<int32_t>(h + kLeft), Read<int32_t>(h + kTop), Read<int32_t>(h + kRight),
                 Read<int32_t>(h + kBottom)};
    m.step = Read<int32_t>(h + kStep);
    m.grid = Read<int32_t>(h + kGrid);
    m.sum = static_cast<int64_t>(Read<uint64_t>(h + kSum));
    m.spread = Read<double>(h + kSpread);
    m.n = Read<int32_t>(h + kCount);
    const int64_t data = Read<int32_t>(h + kDataBytes);
    // Sides up to INT_MAX - 1 keep every width and height an int.
    if (m.rect.left < 0 || m.rect.top < 0 || m.rect.right < m.rect.left ||
        m.rect.bottom < m.rect.top || m.rect.right == INT_MAX || m.rect.bottom == INT_MAX ||
        m.step <= 0 || m.grid <= 0 || !(m.spread > 0)) {
        return false;
    }
    m.planes = coarse ? 1 : 3;
    // The stored plane counts from 1; read wide so that no stored value overflows.
    const int64_t plane = coarse ? static_cast<int64_t>(Read<int32_t>(h + kPlane)) - 1 : 0;
    if (plane < 0 || plane > 2) {
        return false;
    }
    m.plane = static_cast<int>(plane);
    const int64_t columns = Samples(m.rect.Width(), m.step);
    const int64_t rows = Samples(m.rect.Height(), m.step);
    const int64_t count = columns * rows;
    // Ties the header to itself and to the bytes at hand before anything is allocated or read. The
    // sample counts follow from rectangle and step, so a 40 x 30 rectangle with step 8 has 5 * 4 =
    // 20 samples, and a coarse model must then state 40 data bytes.
    if (count > INT32_MAX || data != 2 * m.planes * count || m.n <= 0 || m.n > m.planes * count ||
        static_cast<uint64_t>(data) > left - kHeaderBytes) {
        return false;
    }
    m.columns = static_cast<int>(columns);
    m.rows = static_cast<int>(rows);
    const unsigned char* values = h + kHeaderBytes;
    const unsigned char* masks = values + m.planes * count;
    int64_t n = 0;
    int64_t sum = 0;
    for (int q = 0; q < m.planes; ++q) {
        m.values[q].resize(count);
        m.masks[q].resize(count);
    }
    for (int64_t k = 0; k < count; ++k) {
        for (int q = 0; q < m.planes; ++q) {
            // The block stores the planes of one sample side by side, while the scan wants each
            // plane on its own, so the values are split up here.
            const unsigned char v = values[k * m.planes + q];
            const unsigned char mask = masks[k * m.planes + q] ? 1 : 0;
            m.values[q][k] = v;
            m.masks[q][k] = mask;
            n += mask;
            sum += mask * v;
        }
    }
    // The score formula combines the stored n and sum with image sums taken over the unpacked
    // mask, so they must agree with the samples.
    if (n != m.n || sum != m.sum) {
        return false;
    }
    // Moves on only after success, which leaves the pointer on the second header after the coarse
    // model and on the end mark after the fine one.
    p = masks + m.planes * count;
    left -= kHeaderBytes + static_cast<size_t>(data);
    return true;
}

// Window scores of a model over a lattice of positions. `plane(q)` gives the top-left
// sample of position (0, 0) on sample plane q; positions are `positionStep` bytes apart
// in x and `positionRow` bytes in y, samples `sampleStep` bytes apart in x and
// `sampleRow` in y.
struct Lattice {
    const unsigned char* origin[3];
    ptrdiff_t positionRow;   // bytes between position rows (position step in x is 1 byte)
    ptrdiff_t sampleStep;    // bytes between samples in a row
    ptrdiff_t sampleRow;     // bytes between sample rows
    int columns;             // positions a row
    int rows;                // position rows
};

// Scores one row of positions at a time. For each masked model sample the inner loop runs along
// all positions of the row, reading neighbouring bytes, instead of finishing one window before the
// next. The caller must choose the origins and counts so that the last window still ends within
// the plane.
void ScoreLattice(const Lattice& l, const Model& m, std::vector<uint16_t>& scores)
{
    scores.assign(static_cast<size_t>(l.columns) * l.rows, 0);
    std::vector<int64_t> im(l.columns), ii(l.columns), i2(l.columns);
    std::vector<int32_t> rim(l.columns), rii(l.columns), ri2(l.columns);
    for (int r = 0; r < l.rows; ++r) {
        // Cleared once per position row and not per plane: the planes of a model share one score,
        // as m.n and m.sum also cover them together.
        std::fill(im.begin(), im.end(), 0);
        std::fill(ii.begin(), ii.end(), 0);
        std::fill(i2.begin(), i2.end(), 0);
        for (int q = 0; q < m.planes; ++q) {
            for (int j = 0; j < m.rows; ++j) {
                std::fill(rim.begin(), rim.end(), 0);
                std::fill(rii.begin(), rii.end(), 0);
                std::fill(ri2.begin(), ri2.end(), 0);
                const unsigned char* row = l.origin[q] + r * l.positionRow + j * l.sampleRow;
                const unsigned char* values = m.values[q].data() + static_cast<size_t>(j) * m.columns;
                const unsigned char* masks = m.masks[q].data() + static_cast<size_t>(j) * m.columns;
                const int n = l.columns;
                int32_t* __restrict a = rim.data();
                int32_t* __restrict b = rii.data();
                int32_t* __restrict c = ri2.data();
                for (int i = 0; i < m.columns; ++i) {
                    // Unmasked samples are left out of the image sums too, so these cover the same
                    // m.n samples as the model's sums.
                    if (!masks[i]) {
                        continue;
                    }
                    const int32_t v = values[i];
                    // Unsigned char may alias any type; the restrict promise lets the compiler
                    // keep the three sums in vector registers.
                    const unsigned char* __restrict p = row + i * l.sampleStep;
                    for (int u = 0; u < n; ++u) {
                        const int32_t x = p[u];
                        a[u] += x * v;
                        b[u] += x;
                        c[u] += x * x;
                    }
                }
                // The narrow sums of one sample row go into the 64-bit totals before the next row
                // starts again from 0.
                for (int u = 0; u < n; ++u) {
                    im[u] += rim[u];
                    ii[u] += rii[u];
                    i2[u] += ri2[u];
                }
            }
        }
        uint16_t* out = scores.data() + static_cast<size_t>(r) * l.columns;
        for (int u = 0; u < l.columns; ++u) {
            out[u] = static_cast<uint16_t>(Score(m.n, m.sum, m.spread, ii[u], i2[u], im[u]));
        }
    }
}

struct Candidate {
    int x, y, score;
};

// The region must already lie within the image. Gives the displacement from the taught place and a
// score from 0 to 100; the outputs are set on success alone.
int Scan(const Picture& image, const Box& region, int subPixel, int minScore, const Model& coarse,
         const Model& fine, double& outX, double& outY, double& outScore)
{
    const int mw = coarse.rect.Width();
    const int mh = coarse.rect.Height();
    const int g = coarse.grid;
    const int rw = region.Width();
    const int rh = region.Height();
    // Both models must describe a patch of the same size that fits the region, and coarse samples
    // must fall on the position grid, or the reduced plane would not hold them.
    if (rw < mw || rh < mh || fine.rect.Width() != mw || fine.rect.Height() != mh ||
        coarse.step % g != 0) {
        return kSearchNotFound;
    }

    // Coarse: every sample of every window lies on the grid from the region's top left,
    // so the scan runs on the scanned plane reduced to that grid.
    const int mapColumns = (rw - mw + g) / g;
    const int mapRows = (rh - mh + g) / g;
    const int gw = (rw - 1) / g + 1;
    const int gh = (rh - 1) / g + 1;
    // Besides saving memory traffic, the copy puts neighbouring grid positions into neighbouring
    // bytes, which ScoreLattice requires.
    std::vector<unsigned char> reduced(static_cast<size_t>(gw) * gh);
    const unsigned char* plane = image.planes[coarse.plane];
    for (int v = 0; v < gh; ++v) {
        const unsigned char* src =
            plane + static_cast<size_t>(region.top + v * g) * image.width + region.left;
        unsigned char* dst = reduced.data() + static_cast<size_t>(v) * gw;
        for (int u = 0; u < gw; ++u) {
            dst[u] = src[u * g];
        }
    }
    const int factor = coarse.step / g;
    // All distances are in cells of the reduced plane: coarse step 8 on grid 4 means 2 cells
    // between samples and 2 rows of cells between sample rows.
    Lattice lc{{reduced.data(), nullptr, nullptr}, gw, factor, static_cast<ptrdiff_t>(factor) * gw,
               mapColumns, mapRows};
    std::vector<uint16_t> map;
    ScoreLattice(lc, coarse, map);

    // Candidates: strong local maxima, the weakest replaced once 64 are held.
    auto at = [&](int u, int v) { return static_cast<int>(map[static_cast<size_t>(v) * mapColumns + u]); };
    std::vector<Candidate> candidates;
    int bestCell = -1;
    int bestCellScore = 0;
    for (int v = 0; v < mapRows; ++v) {
        for (int u = 0; u < mapColumns; ++u) {
            const int s = at(u, v);
            if (s > bestCellScore) {
                bestCellScore = s;
                bestCell = v * mapColumns + u;
            }
            // The map holds thousandths and minScore hundredths, so a minScore of 60 lets through
            // cells above 600.
            if (s <= 10 * static_cast<int64_t>(minScore)) {
                continue;
            }
            bool peak = true;
            for (int dv = -1; dv <= 1 && peak; ++dv) {
                for (int du = -1; du <= 1 && peak; ++du) {
                    const int nu = u + du;
                    const int nv = v + dv;
                    if ((du == 0 && dv == 0) || nu < 0 || nv < 0 || nu >= mapColumns || nv >= mapRows) {
                        continue;
                    }
                    // Breaks ties between neighbours: a cell may equal those scanned before it but
                    // must beat those after it. Of two adjacent cells with 800 the first fails and
                    // the second passes, so the pair neither vanishes nor counts twice.
                    const bool earlier = dv < 0 || (dv == 0 && du < 0);
                    peak = earlier ? s >= at(nu, nv) : s > at(nu, nv);
                }
            }
            if (!peak) {
                continue;
            }
            const Candidate c{region.left + u * g, region.top + v * g, s};
            if (static_cast<int>(candidates.size()) < kMaxCandidates) {
                candidates.push_back(c);
                continue;
            }
            auto weakest = std::min_element(candidates.begin(), candidates.end(),
                                            [](const Candidate& a, const Candidate& b) {
                                                return a.score < b.score;
                                            });
            if (s > weakest->score) {
                *weakest = c;
            }
        }
    }
    if (candidates.empty()) {
        // Nothing passed the threshold, so the best cell of the map is refined instead. A low
        // score therefore still yields a result, and the caller has to judge the returned score;
        // not found means here that all cells scored 0.
        if (bestCell < 0) {
            return kSearchNotFound;
        }
        candidates.push_back(Candidate{region.left + (bestCell % mapColumns) * g,
                                       region.top + (bestCell / mapColumns) * g, bestCellScore});
    }

    // Fine: every position within one grid step of a candidate, all three planes.
    const int f = fine.step;
    int best = 0;
    int bestX = 0;
    int bestY = 0;
    double subX = 0;
    double subY = 0;
    std::vector<uint16_t> scores;
    for (const Candidate& c : candidates) {
        const int x0 = std::max(c.x - g, region.left);
        // The last left edge at which the model still fits: region right 99 and model width 40
        // give 60.
        const int x1 = std::min(c.x + g, region.right - mw + 1);
        const int y0 = std::max(c.y - g, region.top);
        const int y1 = std::min(c.y + g, region.bottom - mh + 1);
        if (x1 < x0 || y1 < y0) {
            continue;
        }
        // Here a position is one pixel of the full image, so position rows are an image row apart
        // and samples f pixels apart.
        Lattice lf{};
        for (int q = 0; q < 3; ++q) {
            lf.origin[q] = image.planes[q] + static_cast<size_t>(y0) * image.width + x0;
        }
        lf.positionRow = image.width;
        lf.sampleStep = f;
        lf.sampleRow = static_cast<ptrdiff_t>(f) * image.width;
        lf.columns = x1 - x0 + 1;
        lf.rows = y1 - y0 + 1;
        ScoreLattice(lf, fine, scores);
        bool improved = false;
        int bu = 0;
        int bv = 0;
        for (int v = 0; v < lf.rows; ++v) {
            for (int u = 0; u < lf.columns; ++u) {
                const int s = scores[static_cast<size_t>(v) * lf.columns + u];
                // The best score carries over from candidate to candidate, and a tie keeps the
                // position found first.
                if (s > best) {
                    best = s;
                    bu = u;
                    bv = v;
                    improved = true;
                }
            }
        }
        if (!improved) {
            continue;
        }
        bestX = x0 + bu;
        bestY = y0 + bv;
        // Clears the fraction left by an earlier, weaker candidate. The new one has to be worked
        // out inside this loop, because the next candidate overwrites the scores.
        subX = 0;
        subY = 0;
        // The fit needs all eight neighbours, so a best position on the border of its lattice
        // keeps whole pixels.
        if (subPixel == 1 && bu > 0 && bv > 0 && bu < lf.columns - 1 && bv < lf.rows - 1) {
            auto s = [&](int du, int dv) {
                return static_cast<double>(scores[static_cast<size_t>(bv + dv) * lf.columns + bu + du]);
            };
            // Sums three columns of scores with weights 1, 2, 1 and takes the top of the parabola
            // through them. Sums 3000, 3400, 3200 give dx = -600 and a shift of -200 / -1200 =
            // 0.17, towards the higher right side.
            const double left = s(-1, -1) + 2 * s(-1, 0) + s(-1, 1);
            const double centreX = s(0, -1) + 2 * s(0, 0) + s(0, 1);
            const double right = s(1, -1) + 2 * s(1, 0) + s(1, 1);
            const double dx = left + right - 2 * centreX;
            // A parabola that opens downwards has a maximum; with dx = 0 the division would fail.
            if (dx < 0) {
                subX = std::clamp((left - right) / (2 * dx), -1.0, 1.0);
            }
            const double up = s(-1, -1) + 2 * s(0, -1) + s(1, -1);
            const double centreY = s(-1, 0) + 2 * s(0, 0) + s(1, 0);
            const double down = s(-1, 1) + 2 * s(0, 1) + s(1, 1);
            const double dy = up + down - 2 * centreY;
            if (dy < 0) {
                subY = std::clamp((up - down) / (2 * dy), -1.0, 1.0);
            }
        }
    }
    if (best == 0) {
        return kSearchNotFound;
    }
    // The result is how far the patch moved from where it was taught, not its place in the image.
    // A best score of 873 is returned as 87.3.
    outX = bestX + subX - coarse.rect.left;
    outY = bestY + subY - coarse.rect.top;
    outScore = best / 10.0;
    return kSearchOk;
}

}  // namespace

// Returns the block length, or an error code when image, figures or steps don't fit. The region
// must lie wholly within the image.
int SearchModelSize(const IMAGE* image, const FIG_HEADER* figures, int, int, int, int level,
                    int grid, int factor, int fine)
{
    Picture picture;
    std::vector<Item> items;
    Box region;
    Steps steps{};
    try {
        if (!ReadImage(image, picture) || !ReadFigures(figures, items) ||
            !Region(items, picture, true, region) || !Inside(region, picture) ||
            !MakeSteps(level, grid, factor, fine, steps)) {
            return kSearchBadFigure;
        }
    } catch (const std::bad_alloc&) {
        return kSearchNoMemory;
    }
    const int64_t nc = Samples(region.Width(), steps.coarse) * Samples(region.Height(), steps.coarse);
    const int64_t nf = Samples(region.Width(), steps.fine) * Samples(region.Height(), steps.fine);
    // Two headers, the end mark, and a value and a mask byte per sample, on one plane for coarse
    // and three for fine. A 40 x 30 region at level 3 has 20 coarse and 80 fine samples: 208 + 4 +
    // 40 + 480 = 732.
    const int64_t size = 2 * kHeaderBytes + 4 + 2 * nc + 6 * nf;
    return size > INT_MAX ? kSearchBadFigure : static_cast<int>(size);
}

// The buffer must hold the bytes SearchModelSize reports for the same arguments; its length isn't
// passed and can't be checked here. When a model turns out flat, part of the block has already
// been written.
int SearchModel(const IMAGE* image, const FIG_HEADER* figures, int a, int b, int c, int level,
                int grid, int factor, int fine, unsigned char* model)
{
    const int size = SearchModelSize(image, figures, a, b, c, level, grid, factor, fine);
    if (size < 0) {
        return size;
    }
    if (model == nullptr) {
        return kSearchBadFigure;
    }
    try {
        Picture picture;
        std::vector<Item> items;
        Box r;
        Steps steps{};
        // The results need no test: SearchModelSize has just accepted the same inputs through the
        // same calls.
        ReadImage(image, picture);
        ReadFigures(figures, items);
        Region(items, picture, true, r);
        MakeSteps(level, grid, factor, fine, steps);
        const int w = r.Width();
        const int h = r.Height();

        std::vector<unsigned char> mask(static_cast<size_t>(w) * h, 0);
        // Items are applied in list order, so a later rectangle overrides an earlier one where
        // they overlap: a cut-out must follow the area it cuts from.
        for (const Item& it : items) {
            if (it.type != kRectangle) {
                continue;
            }
            const int l = std::max(it.box.left, r.left) - r.left;
            const int t = std::max(it.box.top, r.top) - r.top;
            const int rr = std::min(it.box.right, r.right) - r.left;
            const int bb = std::min(it.box.bottom, r.bottom) - r.top;
            for (int y = t; y <= bb; ++y) {
                std::memset(mask.data() + static_cast<size_t>(y) * w + std::max(l, 0),
                            it.flag == 0 ? 255 : 0, rr >= l ? rr - l + 1 : 0);
            }
        }
        const int kind = items.size() == 1 && items[0].type == kRectangle ? 100 : 101;

        int chosen = 0;
        int texture = -1;
        for (int q = 0; q < 3; ++q) {
            const int t = Texture(picture, picture.planes[q], r, mask);
            // Starting from -1, the first plane is taken in any case, and of equal planes the last
            // one wins.
            if (t >= texture) {
                texture = t;
                chosen = q;
            }
        }

        // Fields that aren't written below, such as the plane of the fine header, thus read as 0.
        std::memset(model, 0, static_cast<size_t>(size));
        unsigned char* header = model;
        std::memcpy(header, kTag, sizeof kTag);
        Write<int32_t>(header + kImageType, picture.type);
        Write<int32_t>(header + kPlane, chosen + 1);

        // Writes the values and then the masks of one model and gathers its statistics, returning
        // the bytes used. Unmasked samples are stored as well, since their place in the block
        // follows from their index, but they don't enter the statistics.
        auto sample = [&](unsigned char* data, int step, int planes, const int* which, Stats& s) {
            const int columns = static_cast<int>(Samples(w, step));
            const int rows = static_cast<int>(Samples(h, step));
            const size_t count = static_cast<size_t>(columns) * rows * planes;
            unsigned char* values = data;
            unsigned char* masks = data + count;
            size_t k = 0;
            for (int j = 0; j < rows; ++j) {
                for (int i = 0; i < columns; ++i) {
                    const int x = i * step;
                    const int y = j * step;
                    const unsigned char m = mask[static_cast<size_t>(y) * w + x];
                    for (int q = 0; q < planes; ++q, ++k) {
                        const unsigned char v = picture.planes[which[q]]
                            [static_cast<size_t>(r.top + y) * picture.width + r.left + x];
                        values[k] = v;
                        masks[k] = m;
                        if (m) {
                            ++s.n;
                            s.sum += v;
                            s.sumSq += static_cast<int64_t>(v) * v;
                        }
                    }
                }
            }
            return static_cast<int64_t>(2 * count);
        };

        Stats coarseStats;
        const int coarsePlane[1] = {chosen};
        const int64_t coarseBytes = sample(model + kHeaderBytes, steps.coarse, 1, coarsePlane, coarseStats);
        WriteHeader(header, r, steps.coarse, steps.grid, coarseStats, kind, coarseBytes);
        // Equal samples, or no masked sample at all, give a spread of 0, with which no correlation
        // can be computed.
        if (!(coarseStats.Spread() > 0)) {
            return kSearchFlatModel;
        }
        // The fine model's place depends on the size of the coarse one, so the coarse model has to
        // be written first.
        unsigned char* fineHeader = model + kHeaderBytes + coarseBytes;
        Stats fineStats;
        const int allPlanes[3] = {0, 1, 2};
        const int64_t fineBytes = sample(fineHeader + kHeaderBytes, steps.fine, 3, allPlanes, fineStats);
        WriteHeader(fineHeader, r, steps.fine, 1, fineStats, kind, fineBytes);
        if (!(fineStats.Spread() > 0)) {
            return kSearchFlatModel;
        }
        std::memcpy(fineHeader + kHeaderBytes + fineBytes, kEnd, sizeof kEnd);
        return kSearchOk;
    } catch (const std::bad_alloc&) {
        return kSearchNoMemory;
    }
}

// For callers who don't know the block's length. With SIZE_MAX the length tests in ReadModel can't
// stop anything, so the block must be complete.
int Search(const IMAGE* image, const FIG_HEADER* figures, int subPixel, double offsetX,
           double offsetY, int minScore, const unsigned char* model, double* x, double* y,
           double* angle, double* score)
{
    // A block made by SearchModel holds what its headers say: they alone bound it.
    return Search(image, figures, subPixel, offsetX, offsetY, minScore, model, SIZE_MAX, x, y,
                  angle, score);
}

// Adds the caller's offset to the displacement Scan found. The model is never turned, so a found
// angle is 0. Bad input returns early and leaves the four outputs untouched, whereas not found and
// lack of memory set them to 0.
int Search(const IMAGE* image, const FIG_HEADER* figures, int subPixel, double offsetX,
           double offsetY, int minScore, const unsigned char* model, size_t modelSize,
           double* x, double* y, double* angle, double* score)
{
    if (x == nullptr || y == nullptr || angle == nullptr || score == nullptr) {
        return kSearchBadFigure;
    }
    int result = kSearchNotFound;
    double fx = 0;
    double fy = 0;
    double fs = 0;
    try {
        Picture picture;
        std::vector<Item> items;
        Box region;
        // Takes exactly one rectangle, and its flag must be 0, or Region finds nothing to cover.
        if (!ReadImage(image, picture) || !ReadFigures(figures, items) || items.size() != 1 ||
            items[0].type != kRectangle || !Region(items, picture, false, region)) {
            return kSearchBadFigure;
        }
        // A search area may stick out of the image and is cut to it here; Scan indexes the planes
        // without further tests.
        region.left = std::max(region.left, 0);
        region.top = std::max(region.top, 0);
        region.right = std::min(region.right, picture.width - 1);
        region.bottom = std::min(region.bottom, picture.height - 1);
        if (region.left > region.right || region.top > region.bottom) {
            return kSearchBadFigure;
        }
        if (model == nullptr || modelSize < sizeof kTag || std::memcmp(model, kTag, sizeof kTag) != 0) {
            return kSearchBadFigure;
        }
        Model coarse;
        Model fine;
        // Starts at the tag, not behind it, because the tag is part of the first header. The fine
        // model must be read second, from where the coarse one ended.
        const unsigned char* p = model;
        size_t left = modelSize;
        if (!ReadModel(p, left, true, coarse) || !ReadModel(p, left, false, fine) ||
            left < sizeof kEnd || std::memcmp(p, kEnd, sizeof kEnd) != 0) {
            return kSearchBadFigure;
        }
        result = Scan(picture, region, subPixel, minScore, coarse, fine, fx, fy, fs);
    } catch (const std::bad_alloc&) {
        result = kSearchNoMemory;
    }
    if (result != kSearchOk) {
        *x = *y = *angle = *score = 0;
        return result;
    }
    *x = offsetX + fx;
    *y = offsetY + fy;
    *angle = 0;
    *score = fs;
    return kSearchOk;
}

}  // namespace zel::fzmodule
