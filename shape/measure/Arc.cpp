/*
 * Reduces three plotted points to a centre, a start and an end, from which _Arc rebuilds the arc
 * whenever it is measured, drawn or hit. _UpdateCircle has to refresh those draw points before the
 * others use them. The close flag decides whether the chord counts in the length, is drawn and can
 * be hit, and whether the area result is enabled.
 */
#include "shape/measure/Arc.h"

#include <cmath>

#include "interface/ICalibration.h"
#include "interface/IMeasureSetting.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/measure/Manager.h"
#include "tools/graphic/arc.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;

Arc::Arc(const ability::IPlot::Param& param)
    : Circle(IShape::eMeasureArc, mClose,
             IMeasureSetting::Instance() ? IMeasureSetting::Instance()->ArcDrawCenter() : true, param)
{
    mClose = IMeasureSetting::Instance() ? IMeasureSetting::Instance()->ArcClose() : true;
    mResults.Add(new MeasureItem(this, MeasureItem::eCircumference, StatisticsList::eLength));
    mResults.Add(new MeasureItem(this, MeasureItem::eRadius, StatisticsList::eRadius));
    mResults.Add(new MeasureItem(this, MeasureItem::eArea, StatisticsList::eArea));
    Result(MeasureItem::eArea)->Enable(mClose);
}

void Arc::Save(archive::Archive& archive) const
{
    // The close flag follows the circle's record, and Load reads in the same order.
    Circle::Save(archive);
    archive.Write(mClose);
}

void Arc::Load(archive::Archive& archive)
{
    Circle::Load(archive);
    mMode = 3;  // an arc has three points whatever the text says
    archive.Read(mClose);
}

void Arc::_UpdateCircle()
{
    if (mPoints.Size() != 3 || mDrawPoint.Size() < 3)
        return;
    // The two ends go first and the point between them last, hence the order 0, 2, 1.
    const tools::graphic::arc a(mPoints[0], mPoints[2], mPoints[1], tools::graphic::arc::ThreePoints);
    if (a.IsValid()) {
        mDrawPoint[0] = a.Center();
        mDrawPoint[1] = a.Start();
        mDrawPoint[2] = a.End();
    } else {
        // Without a valid arc all three draw points fall on the first plotted point, so no earlier
        // arc lingers.
        for (int i = 0; i < 3; ++i)
            mDrawPoint[i] = mPoints[0];
    }
}

tools::graphic::arc Arc::_Arc() const
{
    return tools::graphic::arc(mDrawPoint[0], mDrawPoint[1], mDrawPoint[2]);
}

void Arc::_Calculate(double scale, const ICalibration* calibration)
{
    // Repeated at each calculation because Close() hands out the flag by reference and it may have
    // changed since.
    if (mResults.Size() >= 3)
        Result(MeasureItem::eArea)->Enable(mClose);
    // Without a calibration the results keep their former values, though the manager is still
    // told.
    if (calibration && mResults.Size() >= 3 && mDrawPoint.Size() >= 3) {
        const tools::graphic::arc a = _Arc();
        const PixelCalibration c = PixelCalibration::Of(*calibration);
        Result(MeasureItem::eCircumference)->Set(_PixelValue(a.Length(mClose), scale, false), c);
        Result(MeasureItem::eRadius)->Set(_PixelValue(a.Radius(), scale, false), c);
        Result(MeasureItem::eArea)->Set(_PixelValue(a.Area(), scale, true), c);
    }
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

void Arc::_RenderCircle(IPainter* painter, brush& b, const IShapeProperty& property)
{
    const tools::graphic::arc a = _Arc();
    if (a.IsValid())
        _DrawArc(painter, b, a, property.mWidth, property.mDash, mClose);
}

base::Shape* Arc::HitTest(const plain& p)
{
    const float m = _HitTestMarginLine();
    if (mPoints.Size() == 3 && mDrawPoint.Size() >= 3 && _InOutsideRect(p, m)) {
        const tools::graphic::arc a = _Arc();
        // The distance to the circle counts, within the arc's angle only: with radius 50 and
        // margin 3, points 47 to 53 from the centre hit.
        if (a.IsValid() && a.IsContainAngle(p) && std::fabs(a.Radius() - a.Center().Distance(p)) <= m)
            return this;
        if (mClose && algorithm::HitTestLine(p, mDrawPoint[1], mDrawPoint[2], m))
            return this;
        if (base::Shape* hit = _HitTestCenter(p, m))
            return hit;
    }
    return _HitTestLabel(p);
}

}  // namespace zel::shape::measure
