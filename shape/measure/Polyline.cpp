#include "shape/measure/Polyline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fzmodule/geometry.h"
#include "fzmodule/measure/labeling.h"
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
#include "tools/gdiplus/target.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::container::array;
using tools::direct2d::pointf;

namespace {

pointf F(const plain& p)
{
    return pointf(static_cast<float>(p.x), static_cast<float>(p.y));
}

bool DefaultClose()
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    return setting ? setting->PolyLineClose() : true;
}

// Larger polygons are counted scaled down to this many pixels on their longer side.
constexpr float kCountLimit = 1000.0f;

}  // namespace

Polyline::Polyline(const ability::IPlot::Param& param)
    : Shape(IShape::eMeasurePolyline, new IPolylineOption(mClose))
{
    mClose = DefaultClose();
    mPoints.Add(point(param));
    mResults.Add(new MeasureItem(this, MeasureItem::ePerimeter, StatisticsList::ePerimeter));
    mResults.Add(new MeasureItem(this, MeasureItem::eArea, StatisticsList::eArea));
    mLabel.SetAnchor(plain(param.mPoint.x, param.mPoint.y), param.mScale, param.mStage);
}

Polyline::Polyline(IShape::eType type, IRectProperty* property, bool close, const ability::IPlot::Param& param)
    : Shape(type, property)
{
    mClose = close;
    mPoints.Add(point(param));
    mResults.Add(new MeasureItem(this, MeasureItem::ePerimeter, StatisticsList::ePerimeter));
    mResults.Add(new MeasureItem(this, MeasureItem::eArea, StatisticsList::eArea));
    mLabel.SetAnchor(plain(param.mPoint.x, param.mPoint.y), param.mScale, param.mStage);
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

int Polyline::_BitmapExtent(int extent)
{
    // The figure spans pixels 1 .. extent + 1 after its shift, so extent + 2 pixels must fit.
    const int needed = std::max(0, extent) + 2;
    return (needed + 15) / 16 * 16;
}

int Polyline::_CountFilledPixels(const array<plain>& points)
{
    const int n = points.Size();
    if (n == 0)
        return 0;
    // Beyond this the coordinates do not come from a view; nothing is allocated for them.
    constexpr double kLimit = 1 << 20;
    std::vector<tools::gdiplus::point> q(static_cast<size_t>(n));
    std::vector<int> ix(static_cast<size_t>(n)), iy(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = points[i].x + 0.5, y = points[i].y + 0.5;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLimit || std::fabs(y) > kLimit)
            return 0;
        ix[i] = static_cast<int>(x);
        iy[i] = static_cast<int>(y);
    }
    int left = ix[0], right = ix[0], top = iy[0], bottom = iy[0];
    for (int i = 1; i < n; ++i) {
        left = std::min(left, ix[i]);
        right = std::max(right, ix[i]);
        top = std::min(top, iy[i]);
        bottom = std::max(bottom, iy[i]);
    }
    const int w = right - left, h = bottom - top;
    constexpr int kMaxSide = 16384;
    if (w > kMaxSide || h > kMaxSide)
        return 0;
    for (int i = 0; i < n; ++i)
        q[i] = tools::gdiplus::point{static_cast<float>(ix[i] + 1 - left), static_cast<float>(iy[i] + 1 - top)};
    const int width = _BitmapExtent(w), height = _BitmapExtent(h);

    tools::gdiplus::target bitmap(width, height);
    if (bitmap.Status() != tools::gdiplus::status::ok)
        return 0;
    bitmap.SetSmoothing(false);
    bitmap.Clear(0xFFFFFFFFu);
    const tools::gdiplus::pen pen(1.0f, 0xFF000000u);
    const tools::gdiplus::brush brush(0xFF000000u);
    tools::gdiplus::path figure;
    for (int i = 0; i + 1 < n; ++i) {
        bitmap.DrawLine(pen, q[i].x, q[i].y, q[i + 1].x, q[i + 1].y);
        figure.AddLine(q[i].x, q[i].y, q[i + 1].x, q[i + 1].y);
    }
    if (n == 1)
        bitmap.DrawLine(pen, q[0].x, q[0].y, q[0].x, q[0].y);
    bitmap.FillPath(brush, figure);

    fzmodule::measure::Labeling labeling;
    const fzmodule::Rect rect{0, 0, width - 1, height - 1};
    if (!labeling.Exec(nullptr, bitmap.Image(), rect, 140, false, 1))
        return 0;
    int count = 0;
    const auto& areas = labeling.Area();
    for (int i = 0; i < areas.Size(); ++i)
        count += areas[i];
    return count;
}

void Polyline::_Calculate(double scale, const ICalibration* calibration)
{
    // A copy: scaling it down for the count must not move the shape.
    array<plain> p = point::Convert(mPoints);
    const int n = p.Size();
    const bool closed = mClose && n > 2;
    if (calibration && mResults.Size() >= 2) {
        const double res = calibration->Resolution();
        const IUnit::eType unit = calibration->Unit();
        const double ratio = calibration->RealImageRatio();

        double length = 0.0;
        for (int i = 0; i + 1 < n; ++i)
            length += tools::graphic::line::Distance(p[i], p[i + 1]);
        if (closed)
            length += tools::graphic::line::Distance(p[n - 1], p[0]);
        const double perimeter = _PixelValue(length, scale, false);
        mResults[0]->Set(perimeter, unit, res, ratio);

        double area = 0.0;
        const tools::direct2d::rectf box = point::OutsideRect(mPoints, 0.0f);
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
            const int count = _CountFilledPixels(p);
            const double s = factor != 1.0f ? factor * scale : scale;
            area = _PixelValue(count, s, true);
        }
        mResults[1]->Set(area, unit, res, ratio);
        mResults[1]->Enable(closed);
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
    const tools::direct2d::rectf box = _OutsideRect(m);
    const int n = mPoints.Size();
    if (n > 0 && p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom) {
        for (int i = 0; i + 1 < n; ++i)
            if (algorithm::HitTestLine(p, mPoints[i], mPoints[i + 1], m))
                return this;
        if (mClose && algorithm::HitTestLine(p, mPoints[n - 1], mPoints[0], m))
            return this;
    }
    return _HitTestLabel(p);
}

}  // namespace zel::shape::measure
