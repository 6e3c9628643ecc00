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

// Larger polygons are counted scaled down to this many pixels on their longer side.
constexpr float kCountLimit = 1000.0f;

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
    double top = points[0].y, bottom = points[0].y;
    for (int i = 0; i < n; ++i) {
        const plain& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kLimit || std::fabs(p.y) > kLimit)
            return 0;
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Row j holds the centres at y = j + 0.5; an edge crosses a row when the centre lies in
    // [its lower y, its upper y), so a vertex on a row's line is met once and a horizontal
    // edge never. Along the row a pixel counts when its centre lies in [entry, exit) of a
    // span, the spans taken by the even-odd rule.
    const int first = static_cast<int>(std::ceil(top - 0.5));
    const int last = static_cast<int>(std::ceil(bottom - 0.5)) - 1;
    std::vector<double> crossings;
    crossings.reserve(static_cast<size_t>(n));
    long long count = 0;
    for (int j = first; j <= last; ++j) {
        const double y = j + 0.5;
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            const plain& a = points[i];
            const plain& b = points[i + 1 < n ? i + 1 : 0];
            if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
                crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            count += static_cast<long long>(std::ceil(crossings[k + 1] - 0.5) - std::ceil(crossings[k] - 0.5));
    }
    return static_cast<int>(std::min<long long>(count, std::numeric_limits<int>::max()));
}

void Polyline::_Calculate(double scale, const ICalibration* calibration)
{
    // A copy: scaling it down for the count must not move the shape.
    array<plain> p = point::Convert(mPoints);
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

        // The area is counted on the picture's own pixels, so it is the same at every zoom.
        const double k = _PixelValue(1.0, scale, false);
        for (int i = 0; i < n; ++i)
            p[i] = plain(p[i].x * k, p[i].y * k);
        double area = 0.0;
        const tools::direct2d::rectf box = algorithm::OutsideRect(p, 0.0f);
        const float width = box.right - box.left, height = box.bottom - box.top;
        if (width <= 0.0f && height <= 0.0f) {
            area = perimeter;
        } else {
            float factor = 1.0f;
            if (width > kCountLimit || height > kCountLimit)
                factor = kCountLimit / std::max(width, height);
            if (factor != 1.0f)
                for (int i = 0; i < n; ++i)
                    p[i] = plain(p[i].x * factor, p[i].y * factor);
            const double f = factor;
            area = _CountFilledPixels(p) / (f * f);
        }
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
