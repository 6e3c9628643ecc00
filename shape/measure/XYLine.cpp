/*
 * Measures the horizontal, vertical and straight distance between two points in one go. The
 * constructor adds three results in that order, and _Calculate fills them by the same index before
 * it tells the manager. Render and HitTest share one geometry, a segment plus endless guide lines
 * through both points, so a change to one calls for the same change in the other.
 */
#include "shape/measure/XYLine.h"

#include "interface/ICalibration.h"
#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Geometry.h"
#include "shape/measure/Manager.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::graphic::line;

XYLine::XYLine(const ability::IPlot::Param& param) : PointDragShape(IShape::eMeasureXYLine, new IShapeProperty)
{
    _PlotFirst(param, 2);
    mResults.Add(new MeasureItem(this, MeasureItem::eHorizontal, StatisticsList::eLength));
    mResults.Add(new MeasureItem(this, MeasureItem::eVertical, StatisticsList::eLength));
    mResults.Add(new MeasureItem(this, MeasureItem::eDiagonal, StatisticsList::eLength));
}

void XYLine::_Calculate(double scale, const ICalibration* calibration)
{
    if (mPoints.Size() != 2)
        return;
    // The results are filled by index, so a shorter list has to be left alone.
    if (calibration && mResults.Size() >= 3) {
        const double distances[3] = {line::DistanceHorz(mPoints[0], mPoints[1]),
                                     line::DistanceVert(mPoints[0], mPoints[1]),
                                     line::Distance(mPoints[0], mPoints[1])};
        for (int i = 0; i < 3; ++i)
            mResults[i]->Set(_PixelValue(distances[i], scale, false), PixelCalibration::Of(*calibration));
    }
    // Reached without a calibration too; the results then keep their earlier values.
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

void XYLine::Render(IPainter* painter)
{
    brush b;
    const IShapeProperty* property = _Pen(painter, b);
    if (!property)
        return;
    mLabel.Render(painter);
    if (mPoints.Size() < 2)
        return;
    painter->Line(algorithm::F(mPoints[0]), algorithm::F(mPoints[1]), b, property->mWidth, property->mDash);
    _DrawHorizontalLine(painter, b, mPoints[0], property->mWidth, property->mDash);
    _DrawHorizontalLine(painter, b, mPoints[1], property->mWidth, property->mDash);
    _DrawVerticalLine(painter, b, mPoints[0], property->mWidth, property->mDash);
    _DrawVerticalLine(painter, b, mPoints[1], property->mWidth, property->mDash);
}

base::Shape* XYLine::HitTest(const plain& p)
{
    if (mPoints.Size() >= 2) {
        const double m = _HitTestMarginLine();
        // A guide line has no ends, so one axis decides: with a margin of 3 and a point at (100,
        // 50), a press at (102, 900) hits the vertical line.
        for (int i = 0; i < 2; ++i)
            if (m >= line::DistanceVert(p, mPoints[i]) || m >= line::DistanceHorz(p, mPoints[i]))
                return this;
        if (algorithm::HitTestLine(p, mPoints[0], mPoints[1], static_cast<float>(m)))
            return this;
    }
    return _HitTestLabel(p);
}

}  // namespace zel::shape::measure
