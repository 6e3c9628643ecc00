/*
 * Turns the plotted points into three draw points, arm end, vertex and arm end, and measures,
 * draws and hit-tests the angle from these alone. _UpdatePoint derives them in either mode, so it
 * has to run after a point changes and before _Calculate, Render or HitTest use them. Mode and
 * large flag steer both the derivation and the result, and are stored after the shape's own
 * record.
 */
#include "shape/measure/Angle.h"

#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/measure/Manager.h"
#include "tools/graphic/angle.h"
#include "tools/graphic/arc.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::direct2d::pointf;
using tools::graphic::line;

namespace {

using algorithm::F;

// The radius of the angle mark in view pixels.
constexpr double kMarkRadius = 15.0;

}  // namespace

Angle::Angle(const ability::IPlot::Param& param)
    : PointDragShape(IShape::eMeasureAngle, new IAngleOption(mMode, mLarge))
{
    IMeasureSetting* setting = IMeasureSetting::Instance();
    // Without a setting the angle starts with three points and the small angle.
    mMode = _ValidMode(setting ? setting->AngleMode() : 3);
    mLarge = setting ? setting->AngleLarge() : false;
    _PlotFirst(param, 2);
    mDrawPoint.Size(3);
    mResults.Add(new MeasureItem(this, MeasureItem::eAngle, StatisticsList::eAngle));
}

void Angle::Save(archive::Archive& archive) const
{
    Shape::Save(archive);
    archive.Write(mMode);
    archive.Write(mLarge);
}

void Angle::Load(archive::Archive& archive)
{
    Shape::Load(archive);
    _ReadMode(archive, mMode, _ValidMode);
    archive.Read(mLarge);
}

void Angle::_UpdatePoint()
{
    // Cleared first, so that no vertex of an earlier position survives when the lines have become
    // parallel or points are missing.
    for (int i = 0; i < mDrawPoint.Size(); ++i)
        mDrawPoint[i] = plain();
    const int n = mPoints.Size();
    if (mMode == 3) {
        for (int i = 0; i < n && i < 3; ++i)
            mDrawPoint[i] = mPoints[i];
    } else if (n == 2 || n == 3) {
        // The second line is still incomplete: the first one stands in as the only arm, and draw
        // point 2 stays at (0, 0).
        mDrawPoint[0] = mPoints[0];
        mDrawPoint[1] = mPoints[1];
    } else if (n >= 4) {
        const line a(mPoints[0], mPoints[1]);
        const line b(mPoints[2], mPoints[3]);
        plain vertex;
        if (!a.IsParallel(b) && line::Intersection(a, b, vertex)) {
            mDrawPoint[1] = vertex;
            // Each arm ends at the line's point farther from the crossing. With points (0, 0) and
            // (10, 0) and the crossing at (2, 0), the distances are 2 and 8, so the arm ends at
            // (10, 0). Equal distances take the line's first point.
            mDrawPoint[0] = vertex.Distance(mPoints[1]) > vertex.Distance(mPoints[0]) ? plain(mPoints[1])
                                                                                        : plain(mPoints[0]);
            mDrawPoint[2] = vertex.Distance(mPoints[3]) > vertex.Distance(mPoints[2]) ? plain(mPoints[3])
                                                                                        : plain(mPoints[2]);
        }
    }
    _UpdateTracker();
}

void Angle::_Calculate(double, const ICalibration*)
{
    // Coincident points (an arm of no length, parallel lines) give 0.
    const double a = mPoints.Size() >= mMode
                         ? tools::graphic::angle::Get(mDrawPoint[0], mDrawPoint[1], mDrawPoint[2], mLarge)
                         : 0.0;
    if (!mResults.IsEmpty())
        Result(MeasureItem::eAngle)->Set(a);
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

tools::direct2d::rectf Angle::_OutsideRect(float margin)
{
    return algorithm::OutsideRect(mDrawPoint, margin);
}

void Angle::Render(IPainter* painter)
{
    brush b;
    const IShapeProperty* property = _Pen(painter, b);
    if (!property)
        return;
    mLabel.Render(painter);
    const plain& vertex = mDrawPoint[1];
    // Until all points of the mode are plotted, only the first arm is drawn and the mark is left
    // out.
    if (mPoints.Size() < mMode) {
        painter->Line(F(mDrawPoint[0]), F(vertex), b, property->mWidth, property->mDash);
        return;
    }
    painter->Line(F(vertex), F(mDrawPoint[0]), b, property->mWidth, property->mDash);
    painter->Line(F(vertex), F(mDrawPoint[2]), b, property->mWidth, property->mDash);
    // A point 15 pixels right of the vertex, (115, 50) for a vertex at (100, 50), is turned about
    // it into each arm's direction, so both ends of the mark lie on the arms at the same radius.
    const plain mark(vertex.x + kMarkRadius, vertex.y);
    plain start = mark;
    plain end = mark;
    start.Rotation(tools::graphic::angle::Get(vertex, mDrawPoint[0]), vertex);
    end.Rotation(tools::graphic::angle::Get(vertex, mDrawPoint[2]), vertex);
    const tools::graphic::arc a(vertex, start, end, mLarge ? tools::graphic::arc::Large : tools::graphic::arc::Small);
    if (a.IsValid())
        _DrawArc(painter, b, a, property->mWidth, property->mDash, false);
}

base::Shape* Angle::HitTest(const plain& p)
{
    const float m = _HitTestMarginLine();
    // The arms are tested only within the outside rectangle; the angle mark itself is no target.
    if (_InOutsideRect(p, m) &&
        (algorithm::HitTestLine(p, mDrawPoint[2], mDrawPoint[1], m) ||
         algorithm::HitTestLine(p, mDrawPoint[0], mDrawPoint[1], m)))
        return this;
    return _HitTestLabel(p);
}

}  // namespace zel::shape::measure
