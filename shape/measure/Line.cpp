/*
 * Keeps a length measurement between two points and draws it with its end caps. When a point
 * changes, _UpdatePoint rebuilds what is derived from the points, namely the caps and the choice
 * of aliasing; _Calculate turns their distance into the result and passes the shape to the
 * manager. Render and HitTest work from that stored state, so it has to be refreshed before they
 * run.
 */
#include "shape/measure/Line.h"

#include "interface/ICalibration.h"
#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Geometry.h"
#include "shape/measure/Manager.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using tools::direct2d::pointf;
using plain = tools::graphic::pointd;

namespace {

using algorithm::F;

}  // namespace

Line::Line(const ability::IPlot::Param& param) : PointDragShape(IShape::eMeasureLine, new ILineProperty)
{
    _PlotFirst(param, 2);
    mResults.Add(new MeasureItem(this, MeasureItem::eLength, StatisticsList::eLength));
    // Comes after _PlotFirst because the caps are built from mPoints.
    _UpdateCaps();
}

base::Shape* Line::Create(IShape::eType, const ability::IPlot::Param& param)
{
    return new Line(param);
}

ILineProperty* Line::_LineProperty() const
{
    return static_cast<ILineProperty*>(mProperty.Get());
}

void Line::_UpdateCaps()
{
    _UpdateLineCaps(mCap, _LineProperty(), mPoints);
}

void Line::Recalc()
{
    _UpdateCaps();
}

void Line::_UpdatePoint()
{
    if (mPoints.Size() < 2)
        return;
    _UpdateCaps();
    const ILineProperty* property = _LineProperty();
    const bool solid = !property || property->mDash == tools::direct2d::dash_style::solid;
    // Only a solid line along an axis is drawn aliased: (10,5)-(90,5) shares y and qualifies,
    // (10,5)-(90,6) does not. A missing record counts as solid.
    mAliased = solid && (mPoints[0].x == mPoints[1].x || mPoints[0].y == mPoints[1].y);
    _UpdateTracker();
}

void Line::_Calculate(double scale, const ICalibration* calibration)
{
    if (mPoints.Size() < PlotMin())
        return;
    // Without a calibration (no view) the results stay as they are.
    if (calibration && !mResults.IsEmpty()) {
        // The distance is taken between the raw points, so (0,0)-(3,4) enters _PixelValue as 5.
        const double pixel = _PixelValue(tools::graphic::line::Distance(mPoints[0], mPoints[1]), scale, false);
        Result(MeasureItem::eLength)->Set(pixel, PixelCalibration::Of(*calibration));
    }
    // Runs without a calibration too, so the label is refreshed even when the result was left
    // alone.
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

void Line::Render(IPainter* painter)
{
    if (!painter)
        return;
    mLabel.Render(painter);
    if (mPoints.Size() < 2)
        return;
    const ILineProperty* property = _LineProperty();
    if (!property)
        return;
    auto& target = painter->Target();
    const brush b = target.CreateSolidBrush(property->mColor);
    {
        const auto mode = mAliased ? tools::direct2d::antialias_mode::aliased : target.GetAntialiasMode();
        // Lives only to the end of this block, so the caps below are drawn after it is gone.
        tools::direct2d::target::antialias line(&target, mode);
        painter->Line(F(mPoints[0]), F(mPoints[1]), b, property->mWidth, property->mDash);
    }
    for (const base::Cap& cap : mCap) {
        if (cap.mStyle == 0 || cap.mPoints.Size() <= 1)
            continue;
        for (int i = 1; i < cap.mPoints.Size(); ++i)
            painter->Line(F(cap.mPoints[0]), F(cap.mPoints[i]), b, property->mWidth, property->mDash);
    }
}

base::Shape* Line::HitTest(const plain& p)
{
    if (mPoints.Size() >= 2) {
        const float m = _HitTestMarginLine();
        if (algorithm::HitTestLine(p, mPoints[0], mPoints[1], m))
            return this;
        if (mCap[1].HitTest(p, m) || mCap[0].HitTest(p, m))
            return this;
    }
    // Reached with fewer than two points as well, so the label can still be hit then.
    return _HitTestLabel(p);
}

}  // namespace zel::shape::measure
