#pragma once

#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <vector>

#include "interface/container/array.h"
#include "tools/direct2d/wic.h"

namespace zel::shape::image {

// The outline of the region of similar colour that holds a seed pixel.
//
// The region is marked in a mask: a pixel belongs to it when it is pure white, or when it is
// not near black (some channel above 1) and its colour lies strictly inside the band of the
// tolerance around the seed's colour. The outline is traced on the mask at twice the picture's
// resolution in each direction, where every picture pixel is a block of 2 x 2 cells, so that
// the walk passes between diagonal neighbours only where they really share an edge: regions
// that touch only at a corner stay apart. A traced boundary counts only when it encloses the
// seed (odd crossings on the seed's row and column, on both sides); the cells are halved back
// to picture pixels, the outline is closed and, on request, smoothed with a uniform cubic
// B-spline.
//
// The mask keeps one bit per picture pixel; the cell (x, y) reads the pixel (x / 2, y / 2).
// `width` and `height` are the cell sizes, twice the picture's.
//
// Coordinates: seeds and outlines in picture pixels, (0, 0) top-left, y downward; the walk
// itself in cells. The picture is locked only while the mask is built, so one mask serves any
// number of seeds. Failures are results: false and an empty outline. Not copyable; one thread
// at a time.
class enclosed {
public:
    // Steps on the mask, y downward; None is no direction.
    enum eDirection {
        None = -1,
        Left = 0,       // (-1, 0)
        DownLeft = 1,   // (-1, +1)
        Down = 2,       // (0, +1)
        DownRight = 3,  // (+1, +1)
        Right = 4,      // (+1, 0)
        UpRight = 5,    // (+1, -1)
        Up = 6,         // (0, -1)
        UpLeft = 7,     // (-1, -1)
    };

    // Smoothing of a closed outline by a uniform cubic B-spline through every step-th point.
    class spline {
    public:
        // Levels above this are smoothed as this level: 100 curve points per control segment.
        static constexpr int kMaxLevel = 40;
        static constexpr int kMaxStep = kMaxLevel * 5 / 2;

        spline();
        virtual ~spline();

        // The smoothed outline of `level` (1 to kMaxLevel; above is clamped) into Points(),
        // its first point repeated at its end. False, Points() empty, when the level is below 1
        // or the outline has fewer than three times the curve points per segment.
        bool Smooth(const tools::container::array<QPoint>& outline, int level);
        const tools::container::array<QPoint>& Points() const { return points; }

    protected:
        // Appends the control points: the outline's point 0, its points 1, 1 + step, ... below
        // its size, its last point and its point 0 again.
        void _ControlPoint(const tools::container::array<QPoint>& outline);

        int step = 0;
        tools::container::array<QPoint> points;
    };

    // The mask is taken from `memory` (MaskMemory() when null).
    explicit enclosed(std::pmr::memory_resource* memory = nullptr);
    virtual ~enclosed();

    enclosed(const enclosed&) = delete;
    enclosed& operator=(const enclosed&) = delete;

    // Builds the mask around the seed's colour with the low byte of `tolerance` and traces the
    // region that holds the seed. False when the picture is empty, the seed lies outside it, the
    // mask cannot be had or no outline encloses the seed.
    bool Search(tools::direct2d::wic& picture, const QPoint& seed, int tolerance, int smooth);
    // Traces the region that holds `seed` in the current mask; false, with an empty outline,
    // when there is no mask, the seed lies outside it or no outline encloses it.
    bool Search(const QPoint& seed);
    // The closed outline of the last search, in picture pixels.
    const tools::container::array<QPoint>& Edge() const { return edge; }

protected:
    // Locks the picture for reading for the call and replaces the mask by the region of the
    // seed's colour band. False, and no mask left, when the picture is empty, the seed lies
    // outside it or the memory cannot be had.
    bool _Initialize(tools::direct2d::wic& picture, const QPoint& seed, int tolerance, int smooth);
    // Replaces the mask by the set bits of a w x h plane of row-major bits, `words` words a row
    // (bit x % 64 of word y * words + x / 64): the region of a black-and-white picture whose
    // white pixels they are, with no picture read. False, and no mask left, when the memory
    // cannot be had.
    bool _InitializeBits(const uint64_t* rows, size_t words, int w, int h, int smooth);
    void _ReleaseMask() noexcept;

    // Traces the region that holds the seed (in picture pixels) in the current mask: true when
    // an outline encloses it, its pixels then in _Walked(), not yet closed; false, _Walked()
    // empty, otherwise. The outline is not made: Search makes it of these pixels.
    bool _Trace(const QPoint& seed);
    const std::vector<QPoint>& _Walked() const { return walk; }

    // Walks the boundary from a run's first cell on the seed's row; true when it encloses the
    // seed, the picture pixels walked then in `walk` (each pixel once per visit).
    bool _SearchEdge(const QPoint& start);
    // The first direction, trying start, start + 1, ... (mod 8), whose neighbour of p is in the
    // region; a diagonal also needs the straight neighbour that follows it in that order.
    eDirection _SearchEnablePixel(const QPoint& p, eDirection start) const;
    eDirection _SearchEnablePixel() const { return _SearchEnablePixel(point, direction); }
    void _NextDirection(eDirection found);
    static QPoint _Point(const QPoint& p, eDirection d);
    // The cell lies in the mask and in the region.
    bool _IsEnablePixel(int x, int y) const
    {
        return mask && x >= 0 && y >= 0 && x < width && y < height && _Cell(x, y);
    }

    // The crossings of the seed's row and column that the walk passes: a walked cell on that
    // row or column is one when it ends a run of the region there.
    void _ClearFlag();
    void _UpdateFlag(const QPoint& cell);
    bool _JudgeFlag();
    // The walked pixels become `edge`.
    void _ThinnerEdge();

    // No bounds check: the mask has a border of outside all round, a row above and below and a
    // word left and right of each row, so x and y may run from -2 to width + 1 and height + 1.
    bool _Cell(int x, int y) const { return _Bit(_Index(x, y)); }
    // The bit of the cell's pixel: the pixel (px, py) is bit (py + 1) * stride + 64 + px.
    ptrdiff_t _Index(int x, int y) const
    {
        return static_cast<ptrdiff_t>((y >> 1) + 1) * stride + 64 + (x >> 1);
    }
    bool _Bit(ptrdiff_t i) const { return (mask[i >> 6] >> (i & 63)) & 1; }
    // The eight neighbours of the pixel of bit i: bits 0 to 2 the row above, left to right,
    // 3 and 4 the left and right ones, 5 to 7 the row below (the border keeps them all in the
    // mask).
    unsigned _Around(ptrdiff_t i) const
    {
        const unsigned above = _Three(i - stride - 1);
        const unsigned row = _Three(i - 1);
        const unsigned below = _Three(i + stride - 1);
        return above | (row & 1) << 3 | (row & 4) << 2 | below << 5;
    }
    // The bits i to i + 2, bit i lowest.
    unsigned _Three(ptrdiff_t i) const
    {
        uint64_t bits;
        std::memcpy(&bits, reinterpret_cast<const unsigned char*>(mask) + (i >> 3), sizeof bits);
        return static_cast<unsigned>(bits >> (i & 7)) & 7;
    }

    uint64_t* mask = nullptr;
    size_t maskBytes = 0;
    std::pmr::memory_resource* memory;
    ptrdiff_t stride = 0;    // bits per mask row: whole words for the width, one more each side
    int width = 0;           // the mask in cells: twice the picture
    int height = 0;
    int smooth = 0;
    QPoint seed;             // in cells
    QPoint point;            // the walk's current cell
    eDirection direction = Left;
    tools::container::array<QPoint> edge;

private:
    // Takes a mask of w x h pixels whose border is cleared: the walk's steps and sizes follow.
    void _TakeMask(uint64_t* block, size_t bytes, size_t words, int w, int h);

    // The crossing lists of the seed's row and column are not stored: a cell the walk passes
    // on that row or column is a crossing when it ends a run of the region, and its side of the
    // seed follows from the run the walk started on (row) or the run that holds the seed
    // (column). This keeps a search to the cells of the boundary it walks.
    int _VertSplit();

    // The walk reads the mask through the pixel index of its cell and the cell's quadrant in
    // that pixel (bit 0: right half, bit 1: lower half): a step in a direction moves the index
    // by a fixed amount per quadrant.
    eDirection _Neighbour(ptrdiff_t pixel, int quadrant, int start) const;

    ptrdiff_t offset[4][8] = {};
    std::vector<QPoint> walk;
    std::vector<int> horzFlag;   // crossing columns passed on the seed's row
    std::vector<int> vertFlag;   // crossing rows passed on the seed's column
    int horzStart = 0;           // first cell of the row run being tried
    int vertSplit = 0;           // crossings at or above this row count as above the seed
    bool vertKnown = false;
};

}  // namespace zel::shape::image
