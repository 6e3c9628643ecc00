/*
 * Finds where the colour around a seed pixel ends by walking from it in a straight line over a
 * locked picture. The constructor takes the lock first, then builds the colour band and stores the
 * seed; if it stops early the band stays empty, and the walks test for that before they read
 * pixels. Gradient hands vertical and horizontal lines to the axis walks and turns an oblique one
 * into a step per pixel.
 */
#include "shape/image/edge.h"

#include <cmath>

#include "imaging/edge/search.h"
#include "tools/exception.h"
#include "tools/graphic/line.h"

namespace zel::shape::image {
namespace {

// The walks answer whole pixel positions, or (-1, -1) for none.
QPoint ToQPoint(const tools::graphic::pointd& p)
{
    return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

const QPoint kNothing(-1, -1);

}  // namespace

edge::edge(tools::direct2d::wic& picture, const QPoint& start, int threshold)
{
    try {
        lock.emplace(picture, tools::direct2d::wic::lock::read);
    } catch (const tools::exception&) {
        return;  // an empty picture: no band, nothing to find
    }
    if (start.x() < 0 || start.y() < 0 || start.x() >= lock->Width() || start.y() >= lock->Height()) {
        return;
    }
    // Only the low eight bits of the threshold count: 300 acts as 44.
    imaging::edge::search_condition(condition, lock->Bits(), lock->Stride(),
                                    static_cast<unsigned char>(threshold & 0xFF), start.x(), start.y());
    seed = start;
}

edge::~edge() = default;

QPoint edge::_SearchHorz(bool forward)
{
    // Also guards the lock, which is empty when the picture could not be locked; the band is never
    // built without it.
    if (!IsValid()) {
        return kNothing;
    }
    return ToQPoint(imaging::edge::search_horz(condition, lock->Bits(), lock->Width(), lock->Stride(), seed.x(),
                                               seed.y(), true, forward));
}

QPoint edge::_SearchVert(bool forward)
{
    if (!IsValid()) {
        return kNothing;
    }
    return ToQPoint(imaging::edge::search_vert(condition, lock->Bits(), lock->Height(), lock->Stride(), seed.x(),
                                               seed.y(), true, forward));
}

QPoint edge::Gradient(const tools::graphic::pointd& toward, bool forward)
{
    if (!IsValid() || !std::isfinite(toward.x) || !std::isfinite(toward.y)) {
        return kNothing;
    }
    const tools::graphic::pointd from(seed.x(), seed.y());
    const tools::graphic::line path(from, toward);
    switch (path.Status()) {
    case tools::graphic::line::Vertical:
        return _SearchVert(forward);
    case tools::graphic::line::Horizontal:
        return _SearchHorz(forward);
    case tools::graphic::line::Oblique: {
        // Relies on vertical lines having been taken out above, as the division needs different x
        // values.
        const double slope = (toward.y - from.y) / (toward.x - from.x);
        const double sign = forward ? 1.0 : -1.0;
        double dx = sign;
        double dy = sign * slope;
        // The longer axis advances by one pixel. From (10, 10) toward (14, 18) the slope is 2 and
        // the step (0.5, 1); toward (14, 2) it is -2 and the forward step (-0.5, 1), which leads
        // away from that point. A slope of exactly 1 or -1 keeps the step along x.
        if (slope < -1.0 || slope > 1.0) {
            dx = sign / slope;
            dy = sign;
        }
        return ToQPoint(imaging::edge::search_angle(condition, lock->Bits(), lock->Width(), lock->Height(),
                                                    lock->Stride(), seed.x(), seed.y(), true, dx, dy));
    }
    default:
        return kNothing;
    }
}

}  // namespace zel::shape::image
