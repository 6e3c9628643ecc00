#include "shape/measure/Polyline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "interface/ICalibration.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/base/Plane.h"
#include "shape/measure/Manager.h"
#include "tools/direct2d/factory.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::container::array;
using tools::direct2d::pointf;

namespace {

using algorithm::F;

bool DefaultClose()
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    return setting ? setting->PolyLineClose() : true;
}

}  // namespace

// The option record reaches mClose: it is made as the base is, once the constructor runs (a
// delegating constructor's arguments come before the object exists).
Polyline::Polyline(const ability::IPlot::Param& param)
    : PointDragShape(IShape::eMeasurePolyline, new IPolylineOption(mClose))
{
    _Begin(DefaultClose(), param);
}

Polyline::Polyline(IShape::eType type, IRectProperty* property, bool close, const ability::IPlot::Param& param)
    : PointDragShape(type, property)
{
    _Begin(close, param);
}

void Polyline::_Begin(bool close, const ability::IPlot::Param& param)
{
    mClose = close;
    _PlotFirst(param, 1);
    mResults.Add(new MeasureItem(this, MeasureItem::ePerimeter, StatisticsList::ePerimeter));
    mResults.Add(new MeasureItem(this, MeasureItem::eArea, StatisticsList::eArea));
}

const IRectProperty* Polyline::_RectProperty() const
{
    return static_cast<const IRectProperty*>(mProperty.Get());
}

void Polyline::Save(archive::Archive& archive) const
{
    Shape::Save(archive);
    archive.Write(mClose);
}

void Polyline::Load(archive::Archive& archive)
{
    Shape::Load(archive);
    archive.Read(mClose);
}

base::Shape* Polyline::Plot(int, const ability::IPlot::Param& p)
{
    const int n = mPoints.Size();
    if (!p.mLeftButton) {
        base::Shape* result = nullptr;
        // The first move after a press that was not dragged leaves the new point where the
        // press put it.
        if (!(mPressed && !mDragged) && n > 0)
            result = Shape::Plot(n - 1, p);
        mPressed = false;
        mDragged = false;
        return result;
    }
    if (mPressed) {
        if (n > 0 && mParent) {
            const tools::direct2d::sizef image = mParent->Size();
            const point& last = mPoints[n - 1];
            // The pointer is in view pixels: the picture reaches its size times the zoom.
            const double zoom = p.mScale > 0.0 ? p.mScale : 1.0;
            const bool inside = p.mPoint.x >= 0.0f && p.mPoint.x < image.width * zoom && p.mPoint.y >= 0.0f &&
                                p.mPoint.y < image.height * zoom;
            if (inside && (p.mPoint.x != last.x || p.mPoint.y != last.y || p.mScale != last.Scale()))
                mDragged = true;
        }
        return Shape::Plot(n, p);
    }
    mPressed = true;
    mDragged = false;
    mPressMarks.Add(n);
    return n > 0 ? Shape::Plot(n - 1, p) : Shape::Plot(0, p);
}

base::Shape* Polyline::EndCreate()
{
    mPressMarks.Size(0);
    mPressed = false;
    mDragged = false;
    Shape::EndCreate();
    if (mPoints.Size() >= 3) {
        point::RemoveOverlap(mPoints);
        if (mPoints.Size() == 1)
            mPoints.Add(point(mPoints[0]));
    }
    _UpdatePoint();
    Recalc();
    return this;
}

void Polyline::CancelPlot(const ability::Parameter& q)
{
    // A cancel without a press of its own (a second one, or one before any press) would
    // otherwise read a mark that is not there.
    if (mPressMarks.IsEmpty())
        return;
    const int last = mPressMarks.Size() - 1;
    const int keep = std::max(0, mPressMarks[last]);
    mPressMarks.Remove(last);
    if (keep < mPoints.Size())
        mPoints.Size(keep);
    _UpdatePoint();
    _Calculate(q.mScale, q.mCalibration);
}

int Polyline::_CountFilledPixels(const array<plain>& points)
{
    const int n = points.Size();
    if (n < 3)
        return 0;
    // Beyond this the coordinates do not come from a picture; nothing is counted for them.
    constexpr double kLimit = 1 << 20;
    for (int i = 0; i < n; ++i) {
        const plain& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kLimit || std::fabs(p.y) > kLimit)
            return 0;
    }
    // Row j holds the centres at y = j + 0.5; an edge crosses a row when the centre lies in
    // [its lower y, its upper y), so a vertex on a row's line is met once and a horizontal
    // edge never. Along the row a pixel counts when its centre lies in [entry, exit) of a
    // span, the spans taken by the even-odd rule.
    // The edges are sorted by the first row they cross and kept in an active list while they
    // cross rows, so the count takes the edges once and each row only the edges crossing it:
    // linear in the rows for any outline, at the picture's own resolution.
    struct Edge {
        plain a, b;     // a the upper end
        int first = 0;  // the rows it crosses
        int last = 0;
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        plain a = points[i];
        plain b = points[i + 1 < n ? i + 1 : 0];
        if (a.y == b.y)
            continue;
        if (b.y < a.y)
            std::swap(a, b);
        Edge e{a, b, static_cast<int>(std::ceil(a.y - 0.5)), static_cast<int>(std::ceil(b.y - 0.5)) - 1};
        if (e.first <= e.last)
            edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.first < r.first; });
    std::vector<const Edge*> active;
    std::vector<double> crossings;
    long long count = 0;
    size_t next = 0;
    int j = edges.empty() ? 0 : edges.front().first;
    while (next < edges.size() || !active.empty()) {
        if (active.empty() && edges[next].first > j)
            j = edges[next].first;  // a gap between the outline's parts holds no crossing
        while (next < edges.size() && edges[next].first == j)
            active.push_back(&edges[next++]);
        const double y = j + 0.5;
        crossings.clear();
        for (const Edge* e : active)
            crossings.push_back(e->a.x + (y - e->a.y) * (e->b.x - e->a.x) / (e->b.y - e->a.y));
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            count += static_cast<long long>(std::ceil(crossings[k + 1] - 0.5) - std::ceil(crossings[k] - 0.5));
        std::erase_if(active, [j](const Edge* e) { return e->last <= j; });
        ++j;
    }
    return static_cast<int>(std::min<long long>(count, std::numeric_limits<int>::max()));
}

void Polyline::_Calculate(double scale, const ICalibration* calibration)
{
    const array<plain> p = point::Convert(mPoints);
    const int n = p.Size();
    const bool closed = mClose && n > 2;
    if (calibration && mResults.Size() >= 2) {
        const PixelCalibration c = PixelCalibration::Of(*calibration);

        double length = 0.0;
        for (int i = 0; i + 1 < n; ++i)
            length += tools::graphic::line::Distance(p[i], p[i + 1]);
        if (closed)
            length += tools::graphic::line::Distance(p[n - 1], p[0]);
        const double perimeter = _PixelValue(length, scale, false);
        Result(MeasureItem::ePerimeter)->Set(perimeter, c);

        // The area is counted on the picture's own pixels, each point taken where it is stored
        // in picture pixels, so it is the same at every zoom and after every recalculation.
        array<plain> picture(0, std::max(1, n));
        for (int i = 0; i < n; ++i)
            picture.Add(mPoints[i].Picture());
        double area = 0.0;
        const tools::direct2d::rectf box = algorithm::OutsideRect(picture, 0.0f);
        if (scale == 0.0)
            area = 0.0;
        else if (box.right - box.left <= 0.0f && box.bottom - box.top <= 0.0f)
            area = perimeter;
        else
            area = _CountFilledPixels(picture);
        MeasureItem* areaResult = Result(MeasureItem::eArea);
        areaResult->Set(area, c);
        areaResult->Enable(closed);
    }
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

void Polyline::Render(IPainter* painter)
{
    if (!painter)
        return;
    mLabel.Render(painter);
    const IRectProperty* property = _RectProperty();
    const int n = mPoints.Size();
    if (!property || n == 0)
        return;
    auto& target = painter->Target();
    if (mClose && property->mBackColor.a != 0.0f) {
        tools::direct2d::path geometry = tools::direct2d::factory::Factory().CreatePathGeometry();
        _Path(geometry, mPoints, true);
        target.FillGeometry(geometry, target.CreateSolidBrush(property->mBackColor));
    }
    const brush b = target.CreateSolidBrush(property->mColor);
    for (int i = 0; i + 1 < n; ++i)
        painter->Line(F(mPoints[i]), F(mPoints[i + 1]), b, property->mWidth, property->mDash);
    if (mClose && n >= 3)
        painter->Line(F(mPoints[n - 1]), F(mPoints[0]), b, property->mWidth, property->mDash);
}

base::Shape* Polyline::HitTest(const plain& p)
{
    const float m = _HitTestMarginLine();
    const int n = mPoints.Size();
    if (n > 0 && _InOutsideRect(p, m)) {
        for (int i = 0; i + 1 < n; ++i)
            if (algorithm::HitTestLine(p, mPoints[i], mPoints[i + 1], m))
                return this;
        if (mClose && algorithm::HitTestLine(p, mPoints[n - 1], mPoints[0], m))
            return this;
    }
    return _HitTestLabel(p);
}

}  // namespace zel::shape::measure
