#include "shape/image/multi.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "tools/exception.h"

namespace zel::shape::image {

using tools::container::array;
using tools::direct2d::wic;

namespace {

// The points an outline of a queued search's first group is expected to have.
constexpr size_t kPointsGuess = 64;

bool Inside(const wic::lock& picture, const QPoint& p)
{
    return p.x() >= 0 && p.y() >= 0 && p.x() < picture.Width() && p.y() < picture.Height();
}

const unsigned char* Pixel(const wic::lock& picture, int x, int y)
{
    return picture.Bits() + static_cast<ptrdiff_t>(y) * picture.Stride() + static_cast<ptrdiff_t>(x) * 4;
}

// A seed is white when its blue byte is 255.
bool IsWhiteSeed(const wic::lock& picture, const QPoint& p)
{
    return Inside(picture, p) && Pixel(picture, p.x(), p.y())[0] == 255;
}

// The sideways scans also ask the byte before the pixel (the alpha of its left neighbour):
// on an opaque black-and-white picture both tests mean white. x is at least 1.
bool IsWhiteScan(const wic::lock& picture, int x, int y)
{
    const unsigned char* p = Pixel(picture, x, y);
    return p[0] == 255 && p[-1] == 255;
}

// On point's row, from point.x - 1 down to column 1, the first pixel white(x, y) finds; point.x
// then becomes the column left of it.
template <class White>
bool ScanLeft(QPoint& point, White white)
{
    for (int x = point.x() - 1; x >= 1; --x) {
        if (white(x, point.y())) {
            point.setX(x - 1);
            return true;
        }
    }
    return false;
}

// From point.x + 1 up to column width - 2; point.x then becomes the column right of it.
template <class White>
bool ScanRight(QPoint& point, int width, White white)
{
    for (int x = point.x() + 1; x < width - 1; ++x) {
        if (white(x, point.y())) {
            point.setX(x + 1);
            return true;
        }
    }
    return false;
}

}  // namespace

multi::multi(std::pmr::memory_resource* resource) : enclosed(resource), edges(0, 10) {}

multi::~multi() = default;

template <class LeftScan, class RightScan>
bool multi::_Correct(QPoint& point, LeftScan left, RightScan right)
{
    const QPoint p = point;
    const auto spans = [&](QPoint candidate) {
        if (!enclosed::Search(candidate)) {
            return false;
        }
        const QRect box = _OutsideRect();
        return box.left() <= p.x() && p.x() < box.right() && box.top() <= p.y() && p.y() < box.bottom();
    };
    QPoint candidate = p;
    if (left(candidate) && spans(candidate)) {
        point = candidate;
        return true;
    }
    candidate = p;
    if (right(candidate) && spans(candidate)) {
        point = candidate;
        return true;
    }
    return false;
}

void multi::Search(wic& picture, const array<QPoint>& seeds, int level)
{
    if (seeds.IsEmpty() || picture.IsEmpty()) {
        return;
    }
    try {
        int first = -1;
        {
            wic::lock pixels(picture, wic::lock::read);
            for (int i = 0; i < seeds.Size() && first < 0; ++i) {
                if (IsWhiteSeed(pixels, seeds[i])) {
                    first = i;
                }
            }
        }
        if (first < 0) {
            return;
        }
        edges.Size(seeds.Size());
        // With tolerance 0 the band holds no colour: the mask is exactly the pure white pixels.
        if (!_Initialize(picture, seeds[first], 0, level)) {
            return;
        }
        for (int i = 0; i < seeds.Size(); ++i) {
            if (enclosed::Search(seeds[i])) {
                edges[i] = edge;  // every search makes a new outline: this one stays as it is
            }
        }
    } catch (const std::bad_alloc&) {
    } catch (const tools::exception&) {
    }
}

void multi::Search(wic& picture, const array<QPoint>& seeds, int level, tools::thread::event& cancel,
                   tools::thread::queue<Group>& results, const QPoint& offset)
{
    if (seeds.IsEmpty() || picture.IsEmpty()) {
        return;
    }
    try {
        wic::lock pixels(picture, wic::lock::read);

        // The mask: around the first white seed, else beside the first seed in the picture.
        // With tolerance 0 its content does not depend on that point; the point only has to lie
        // in the picture.
        int first = -1;
        for (int i = 0; i < seeds.Size() && first < 0; ++i) {
            if (IsWhiteSeed(pixels, seeds[i])) {
                first = i;
            }
        }
        QPoint center;
        bool build = false;
        if (first >= 0) {
            center = seeds[first];
            build = true;
        } else {
            for (int i = 0; i < seeds.Size(); ++i) {
                if (!Inside(pixels, seeds[i])) {
                    continue;
                }
                const QPoint s = seeds[i];
                QPoint left = s;
                QPoint right = s;
                const bool hasLeft = _SearchLeft(pixels, left);
                const bool hasRight = _SearchRight(pixels, right);
                if (hasLeft && (!hasRight || s.x() - left.x() < right.x() - s.x())) {
                    center = left;
                    build = true;
                } else if (hasRight) {
                    center = right;
                    build = true;
                }
                break;
            }
        }
        smooth = level;
        if (build) {
            _Initialize(picture, center, 0, level);
        }

        // Seeds on black move onto the region that spans them; the caller sees the moves.
        bool usable = false;
        for (int i = 0; i < seeds.Size(); ++i) {
            if (cancel.IsEnable()) {
                return;
            }
            QPoint& s = seeds[i];
            if (!Inside(pixels, s)) {
                continue;
            }
            if (IsWhiteSeed(pixels, s)) {
                usable = true;
            } else if (_CorrectGravity(pixels, s)) {
                usable = true;
            }
        }
        if (!usable) {
            return;
        }
        _Queue(seeds, cancel, results, offset);
    } catch (const std::bad_alloc&) {
    } catch (const tools::exception&) {
    }
}

void multi::Search(const uint64_t* rows, size_t words, int w, int h, const array<QPoint>& seeds, int level,
                   tools::thread::event& cancel, tools::thread::queue<Group>& results, const QPoint& offset)
{
    if (seeds.IsEmpty() || !rows) {
        return;
    }
    try {
        if (!_InitializeBits(rows, words, w, h, level)) {
            return;
        }
        // The mask holds the white pixels themselves.
        const auto white = [&](int x, int y) { return _Cell(2 * x, 2 * y); };
        bool usable = false;
        for (int i = 0; i < seeds.Size(); ++i) {
            if (cancel.IsEnable()) {
                return;
            }
            QPoint& s = seeds[i];
            if (s.x() < 0 || s.y() < 0 || s.x() >= w || s.y() >= h) {
                continue;
            }
            if (white(s.x(), s.y()) ||
                _Correct(s, [&](QPoint& p) { return ScanLeft(p, white); },
                         [&](QPoint& p) { return ScanRight(p, w, white); })) {
                usable = true;
            }
        }
        if (!usable) {
            return;
        }
        _Queue(seeds, cancel, results, offset);
    } catch (const std::bad_alloc&) {
    } catch (const tools::exception&) {
    }
}

void multi::_Queue(const array<QPoint>& seeds, tools::thread::event& cancel, tools::thread::queue<Group>& results,
                   const QPoint& offset)
{
    // The outlines go to the queue in groups: the receiving thread shares the core with this
    // one, and woken for each outline it would take them one at a time, a switch of threads
    // for every particle. Each hand-over costs both threads a few switches where they share a
    // core (the woken one runs into the locks the pushing one still holds), so the groups grow:
    // the first comes soon, for a receiver on a core of its own, and a count of twenty thousand
    // particles hands them over in some twenty groups instead of three hundred.
    size_t most = kQueueBatch;
    // A group's buffers are made at the size the last group's outlines suggest, so that they
    // rarely grow while they fill.
    const auto start = [&](size_t pointsEach) {
        auto made = std::make_unique<Group>(memory);
        made->outlines.reserve(most);
        made->points.reserve(most * pointsEach);
        return made;
    };
    std::unique_ptr<Group> group = start(kPointsGuess);
    // The last group goes when the search ends, also when a cancel or a failure ends it early.
    struct Hand {
        std::unique_ptr<Group>& group;
        tools::thread::queue<Group>& results;
        ~Hand()
        {
            if (!group || group->outlines.empty())
                return;
            try {
                results.Push(group.get());
                group.release();
            } catch (...) {
            }
        }
    } hand{group, results};
    for (int i = 0; i < seeds.Size(); ++i) {
        if (cancel.IsEnable()) {
            return;
        }
        // An outline that is not smoothed is its walked pixels, closed: it is written straight
        // into the group's buffer, and the walk's own buffers serve the next seed.
        const QPoint* points = nullptr;
        int count = 0;
        bool close = false;
        if (smooth > 0) {
            if (!enclosed::Search(seeds[i])) {
                continue;
            }
            points = edge.Offset(0);
            count = edge.Size();
        } else {
            if (!_Trace(seeds[i])) {
                continue;
            }
            const std::vector<QPoint>& walked = _Walked();
            points = walked.data();
            count = static_cast<int>(walked.size());
            close = walked.front() != walked.back();
        }
        // An outline is listed once all its points are in: one cut short by a failure is not.
        std::pmr::vector<QPoint>& into = group->points;
        const size_t first = into.size();
        for (int k = 0; k < count; ++k) {
            into.push_back(points[k] + offset);
        }
        if (close) {
            into.push_back(points[0] + offset);
        }
        group->outlines.push_back(Group::Outline{seeds[i], i, first, into.size() - first});
        if (group->outlines.size() >= most) {
            const size_t pointsEach = into.size() / group->outlines.size() + 1;
            results.Push(group.get());
            group.release();
            most = std::min(2 * most, kQueueBatchMost);
            group = start(pointsEach);
        }
    }
}

bool multi::_CorrectGravity(wic::lock& picture, QPoint& point)
{
    return _Correct(point, [&](QPoint& p) { return _SearchLeft(picture, p); },
                    [&](QPoint& p) { return _SearchRight(picture, p); });
}

bool multi::_SearchLeft(wic::lock& picture, QPoint& point)
{
    return Inside(picture, point) && ScanLeft(point, [&](int x, int y) { return IsWhiteScan(picture, x, y); });
}

bool multi::_SearchRight(wic::lock& picture, QPoint& point)
{
    return Inside(picture, point) &&
           ScanRight(point, picture.Width(), [&](int x, int y) { return IsWhiteScan(picture, x, y); });
}

QRect multi::_OutsideRect() const
{
    if (edge.IsEmpty()) {
        return QRect();
    }
    int left = edge[0].x(), right = left, top = edge[0].y(), bottom = top;
    for (int i = 1; i < edge.Size(); ++i) {
        left = std::min(left, edge[i].x());
        right = std::max(right, edge[i].x());
        top = std::min(top, edge[i].y());
        bottom = std::max(bottom, edge[i].y());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace zel::shape::image
