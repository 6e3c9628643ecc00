#pragma once

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <vector>

#include "interface/container/array.h"
#include "interface/container/thread_queue.h"
#include "shape/image/enclosed.h"
#include "tools/direct2d/wic.h"
#include "tools/thread/event.h"

namespace zel::shape::image {

// The outlines of many regions of one black-and-white picture (regions white, background
// black, alpha 255), one region per seed point: one mask of the pure white pixels, then the
// region tracing of enclosed for each seed.
//
// Seeds and outlines are picture pixels. Seeds outside the picture give no outline. The
// picture is locked for reading during each call and must not be written meanwhile. Not
// copyable; the object, its mask and the seed array belong to the calling thread for the
// call (the queued search runs on the automatic count's worker thread).
class multi : public enclosed {
public:
    // The outlines a queued search hands over at once, in their seeds' order: their points lie
    // one after the other in one buffer, so that a group of a thousand outlines is a handful of
    // blocks instead of three for each outline, all made on one thread and freed on another.
    struct Group {
        struct Outline {
            QPoint seed;       // as used, after any correction
            int index = -1;    // the seed's index in the seed array
            size_t first = 0;  // its first point in `points`
            size_t size = 0;   // its points
        };
        explicit Group(std::pmr::memory_resource* memory) : outlines(memory), points(memory) {}
        // The points of one of the group's outlines.
        std::span<const QPoint> Points(const Outline& outline) const
        {
            return std::span<const QPoint>(points).subspan(outline.first, outline.size);
        }
        std::pmr::vector<Outline> outlines;
        std::pmr::vector<QPoint> points;  // picture pixels plus the search's offset
    };

    explicit multi(std::pmr::memory_resource* memory = nullptr);
    ~multi() override;

    using enclosed::Search;

    // The outline of every seed into Edges(), by the seed's index. Nothing happens without a
    // seed on a white pixel; a seed that gives no outline keeps its entry as it was.
    void Search(tools::direct2d::wic& picture, const tools::container::array<QPoint>& seeds, int smooth);

    // The outlines a queued search hands over at a time: the first group, then each group
    // twice the last, up to kQueueBatchMost.
    static constexpr size_t kQueueBatch = 64;
    static constexpr size_t kQueueBatchMost = 1024;

    // Traces every seed and pushes the outlines found into `results` in groups (see
    // kQueueBatch; their buffers from the search's memory), the last ones when the search ends
    // (through the queue's own lock, which sets its event once for each group). Seeds on black
    // (the centre of a ring) are first moved onto a nearby white pixel of a region that spans
    // them; the moved seeds are written into the seeds' storage, which the caller shares.
    // `cancel` is polled before each seed and ends the search when set.
    void Search(tools::direct2d::wic& picture, const tools::container::array<QPoint>& seeds, int smooth,
                tools::thread::event& cancel, tools::thread::queue<Group>& results, const QPoint& offset);

    // The same on a black-and-white plane given as row-major bits, set for white (bit x % 64 of
    // word y * words + x / 64 for the pixel (x, y) of a width x height plane): no picture is
    // read, and seeds on black move as above, onto the white of the bits.
    void Search(const uint64_t* rows, size_t words, int width, int height,
                const tools::container::array<QPoint>& seeds, int smooth, tools::thread::event& cancel,
                tools::thread::queue<Group>& results, const QPoint& offset);

    const tools::container::array<tools::container::array<QPoint>>& Edges() const { return edges; }

protected:
    // Moves a seed that lies on black onto a traceable white region whose bounding rectangle
    // holds it, trying leftward first; true when moved, else `point` is unchanged.
    bool _CorrectGravity(tools::direct2d::wic::lock& picture, QPoint& point);
    // On point's row, from point.x - 1 down to column 1 (left) or from point.x + 1 up to column
    // width - 2 (right), the first white pixel; point.x then becomes the column one step
    // further in the same direction. False, point unchanged, when there is none.
    bool _SearchLeft(tools::direct2d::wic::lock& picture, QPoint& point);
    bool _SearchRight(tools::direct2d::wic::lock& picture, QPoint& point);
    // The bounding rectangle of the current outline, right and bottom inclusive; the outline
    // must not be empty.
    QRect _OutsideRect() const;

private:
    // _CorrectGravity with the sideways scans given.
    template <class LeftScan, class RightScan>
    bool _Correct(QPoint& point, LeftScan left, RightScan right);
    // Traces every seed on the current mask and pushes each outline found into `results`.
    void _Queue(const tools::container::array<QPoint>& seeds, tools::thread::event& cancel,
                tools::thread::queue<Group>& results, const QPoint& offset);

    tools::container::array<tools::container::array<QPoint>> edges;
};

}  // namespace zel::shape::image
