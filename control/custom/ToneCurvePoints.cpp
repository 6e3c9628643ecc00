/*
 * Keeps the point lists of a tone curve and turns them into splines and lookup tables. Add, Remove
 * and Drag change the points alone; Value goes on answering from the old spline until Table or
 * Initialize rebuilds it, so callers edit first, call Table next and read Value last. ToControl
 * and ToDraw convert between widget and curve coordinates, whose y axes run opposite ways.
 */
#include "control/custom/ToneCurvePoints.h"

#include <algorithm>
#include <cmath>

namespace zel::control::custom {

void ToneCurvePoints::Initialize()
{
    Reset();
    for (int c = 0; c < Channels; ++c)
        _MakeSpline(c);
}

void ToneCurvePoints::Reset()
{
    for (auto& points : mPoints)
        points = {QPoint(0, 0), QPoint(255, 255)};
}

void ToneCurvePoints::_MakeSpline(int channel)
{
    std::vector<tools::graphic::pointd> knots;
    for (const QPoint& p : mPoints[channel])
        knots.emplace_back(p.x(), p.y());
    mSplines[channel].Set(knots);
}

int ToneCurvePoints::Add(int channel, const QPoint& p)
{
    auto& points = Points(channel);
    if (points.empty())
        return -1;
    const int last = int(points.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        // With points at x = 0, 100 and 255, a new x of 4 sets the first point's y, while 5 is
        // inserted before 100.
        if (std::abs(points[i].x() - p.x()) < Near) {
            if (i == 0 || i == last)
                points[i].setY(p.y());
            else
                points[i] = p;
            return i;
        }
        if (points[i].x() > p.x()) {
            points.insert(points.begin() + i, p);
            return i;
        }
    }
    return -1;
}

void ToneCurvePoints::Remove(int channel, int index)
{
    auto& points = Points(channel);
    if (index < 0 || index >= int(points.size()))
        return;
    // The end points are put back rather than erased, so the curve keeps covering 0..255.
    if (index == 0)
        points[0].setY(0);
    else if (index == int(points.size()) - 1)
        points[index].setY(255);
    else
        points.erase(points.begin() + index);
}

int ToneCurvePoints::Drag(int channel, int index, const QPoint& p)
{
    auto& points = Points(channel);
    const int last = int(points.size()) - 1;
    if (index < 0 || index > last)
        return -1;
    if (index == 0) {
        points[0] = QPoint(0, p.y());
    } else if (index == last) {
        points[last] = QPoint(255, p.y());
    } else {
        // Between neighbours at 100 and 150, an x from 102 to 148 is kept; 101 or 149 removes the
        // point.
        if (points.size() > 2 && (p.x() <= points[index - 1].x() + 1 || p.x() >= points[index + 1].x() - 1)) {
            points.erase(points.begin() + index);
            return -1;
        }
        points[index] = p;
    }
    return index;
}

bool ToneCurvePoints::Table(int channel, int* table)
{
    const int c = _Channel(channel);
    if (!table || mPoints[c].size() < 2)
        return false;
    _MakeSpline(c);
    for (int x = 0; x < 256; ++x)
        table[x] = std::clamp(int(std::round(mSplines[c].Value(x))), 0, 255);
    return true;
}

double ToneCurvePoints::Value(int channel, double x) const
{
    return mSplines[_Channel(channel)].Value(x);
}

QPoint ToneCurvePoints::ToControl(const QPointF& point, int width, int height, bool snap)
{
    const double sx = width > 0 ? 255.0 / width : 0.0;
    const double sy = height > 0 ? 255.0 / height : 0.0;
    // A point dragged outside the plot stays on its border rather than wrapping round.
    int x = std::clamp(int(std::trunc(point.x() * sx)), 0, 255);
    // At height 510 a widget y of 100 scales to 50 and gives 205.
    int y = 255 - std::clamp(int(std::trunc(point.y() * sy)), 0, 255);
    if (snap) {
        // Rounds to the nearest multiple of 16: 100 becomes 96, 104 becomes 112, and 250 would
        // become 256, so it is held at 255.
        auto toGrid = [](int v) { return std::min(255, (v + Grid / 2) / Grid * Grid); };
        x = toGrid(x);
        y = toGrid(y);
    }
    return QPoint(x, y);
}

QPointF ToneCurvePoints::ToDraw(const QPoint& point, int width, int height)
{
    return QPointF(point.x() * double(width) / 255.0, height - point.y() * double(height) / 255.0);
}

}  // namespace zel::control::custom
