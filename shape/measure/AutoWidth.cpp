/*
 * Measures the width of a structure in the picture by walking from a seed pixel both ways until
 * the colour leaves the tolerance. Mode 0 walks along the row, mode 1 along the column, and mode 2
 * along the line through two plotted points. mPoints holds the plotted seeds first and then the
 * two found edges, backward before forward; the length, the hit test and the drawing rely on the
 * edges being the last two. Plotting, moving, reshaping and recalculating all end in _Research,
 * which searches the edges and then calculates from them.
 */
#include "shape/measure/AutoWidth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imaging/edge/search.h"
#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IPresenter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/base/Plane.h"
#include "shape/base/Tracker.h"
#include "shape/image/edge.h"
#include "shape/measure/AutoSupport.h"
#include "shape/measure/Manager.h"
#include "tools/exception.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::direct2d::pointf;

namespace {


// Where the ray from seed along d leaves the picture: the last pixel inside it.
QPoint BorderPoint(const QPoint& seed, double dx, double dy, int width, int height)
{
    // t is the number of steps to the nearest border the ray meets. In a 100 by 100 picture, from
    // (90, 50) along (1, 0.5), the right border is 9 steps away and the bottom one 98, so t is 9
    // and the result is (99, 54).
    double t = std::numeric_limits<double>::infinity();
    if (dx > 0.0)
        t = std::min(t, (width - 1 - seed.x()) / dx);
    else if (dx < 0.0)
        t = std::min(t, -seed.x() / dx);
    if (dy > 0.0)
        t = std::min(t, (height - 1 - seed.y()) / dy);
    else if (dy < 0.0)
        t = std::min(t, -seed.y() / dy);
    // Without a direction no border is met, and the ray stays on the seed.
    if (!std::isfinite(t))
        return seed;
    // The clamp keeps a rounding error in the product from giving a pixel outside the picture.
    const int x = std::clamp(static_cast<int>(seed.x() + dx * t), 0, width - 1);
    const int y = std::clamp(static_cast<int>(seed.y() + dy * t), 0, height - 1);
    return QPoint(x, y);
}

}  // namespace

AutoWidth::AutoWidth(const ability::IPlot::Param& param)
    : Shape(IShape::eMeasureAutoWidth, new IAutoWidthOption(mMode, mGradation))
{
    // The mode has to be known before the first plot, because _Plot decides by it which index
    // starts the search.
    if (IMeasureSetting* setting = IMeasureSetting::Instance()) {
        mMode = setting->AutoWidthMode();
        mGradation = setting->AutoWidthGradataion();
    }
    _PlotFirst(param, 1);
    mResults.Add(new MeasureItem(this, MeasureItem::eLength, StatisticsList::eLength));
}

base::Shape* AutoWidth::Create(IShape::eType, const ability::IPlot::Param& param)
{
    return new AutoWidth(param);
}

base::Shape* AutoWidth::_Plot(int index, const ability::IPlot::Param& param)
{
    base::Shape* result = nullptr;
    // Mode 2 needs both ends of its line, so the search waits for index 1. The other modes search
    // as soon as the single seed is placed, and ignore later indices.
    if (mMode == 2) {
        if (index == 0 || index == 1) {
            result = Shape::_Plot(index, param);
            if (index == 1)
                _Research(param.mScale, param.mCalibration);
        }
    } else if (index == 0) {
        result = Shape::_Plot(index, param);
        _Research(param.mScale, param.mCalibration);
    }
    return result;
}

void AutoWidth::_Research(double scale, const ICalibration* calibration)
{
    const plain stage = mParent ? mParent->XyStagePos() : plain();
    // The order matters: _Calculate measures between the last two points, which the search has
    // just replaced.
    _SearchEdges(scale, calibration, stage);
    _Calculate(scale, calibration);
}

void AutoWidth::Move(const ability::IDrag::Param& param)
{
    // The seed moves first; the edges are then searched afresh around its new place, not carried
    // along, so the width may change during a drag.
    _SimpleMove(param);
    _Research(param.mScale, param.mCalibration);
}

void AutoWidth::Transform(const ability::IDrag::Param& param)
{
    _SimpleTransform(param);
    _Research(param.mScale, param.mCalibration);
}

void AutoWidth::Recalc()
{
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    // Without a presenter the scale is -1, but then _SearchEdges returns before it uses it.
    _Research(presenter ? presenter->Zoom() : -1.0, view ? view->Calibration() : nullptr);
}

void AutoWidth::_SearchEdges(double scale, const ICalibration* calibration, const plain& stage)
{
    const int seeds = _Seeds();
    // The edges of the previous search go first, or each new search would add two more points
    // behind them.
    while (mPoints.Size() > seeds)
        mPoints.Remove(mPoints.Size() - 1);
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    if (!view || !presenter || mPoints.Size() < seeds || view->Image().IsEmpty())
        return;
    tools::direct2d::wic& picture = view->Image();
    const int width = picture.Width(), height = picture.Height();
    const ViewConverter converter = presenter->Converter();
    // A seed dragged outside the picture counts as the nearest border pixel, so that the searches
    // below start on a valid one.
    const auto toPixel = [&](const point& p) {
        const plain image = converter.ToImage(plain(p.x, p.y));
        return QPoint(std::clamp(RoundHalfAway(image.x), 0, width - 1),
                      std::clamp(RoundHalfAway(image.y), 0, height - 1));
    };
    const QPoint seed = toPixel(mPoints[0]);
    // An edge lies between the last pixel inside the band and the first one outside it, so the
    // width of a structure is the number of its pixels along the walk; a walk that reaches the
    // border ends at the border pixel's outer side.
    const auto add = [&](double x, double y) { mPoints.Add(point(x, y, 1.0, stage.x, stage.y)); };
    // Clamped before the cast, since an unsigned char would wrap: 300 would become a tolerance of
    // 44.
    const auto tolerance = static_cast<unsigned char>(std::clamp(mGradation, 0, 255));

    try {
        if (mMode == 0 || mMode == 1) {
            tools::direct2d::wic::lock pixels(picture, tools::direct2d::wic::lock::read);
            tools::align16 band;
            imaging::edge::search_condition(band, pixels.Bits(), pixels.Stride(), tolerance, seed.x(), seed.y());
            for (bool forward : {false, true}) {
                // With pixels 10 to 14 inside the band, the walks find 9 and 15, which give edges
                // at 9.5 and 14.5 and a width of 5. If neither walk finds an edge in a picture 100
                // wide, -1 and 100 give -0.5 and 99.5, the full 100 pixels.
                const double half = forward ? -0.5 : 0.5;  // back from the first pixel outside
                if (mMode == 0) {
                    const plain found = imaging::edge::search_horz(band, pixels.Bits(), width, pixels.Stride(),
                                                                   seed.x(), seed.y(), false, forward);
                    const double x = found.x < 0 ? (forward ? width : -1) : found.x;
                    add(x + half, seed.y());
                } else {
                    const plain found = imaging::edge::search_vert(band, pixels.Bits(), height, pixels.Stride(),
                                                                   seed.x(), seed.y(), false, forward);
                    const double y = found.y < 0 ? (forward ? height : -1) : found.y;
                    add(seed.x(), y + half);
                }
            }
        } else if (mMode == 2) {
            const QPoint target = toPixel(mPoints[1]);
            image::edge search(picture, seed, tolerance);
            double dx = target.x() - seed.x(), dy = target.y() - seed.y();
            const bool flat = std::abs(dx) >= std::abs(dy);
            // Forward runs toward larger x on flat lines, toward larger y on steep ones; one step
            // advances one pixel along the major axis.
            if ((flat && dx < 0.0) || (!flat && dy < 0.0)) {
                // Both components change sign together, which keeps the line's slope: (-8, 2)
                // becomes (8, -2), and the forward step below is (1, -0.25).
                dx = -dx;
                dy = -dy;
            }
            const double major = std::max(std::abs(dx), std::abs(dy));
            for (bool forward : {false, true}) {
                const double sign = forward ? 1.0 : -1.0;
                // Two seeds on the same pixel give no direction, and major would be a zero
                // divisor. Both edges fall on the seed, for a width of zero.
                if (target == seed) {
                    add(seed.x(), seed.y());
                    continue;
                }
                const double sx = sign * dx / major, sy = sign * dy / major;
                const QPoint found = search.Gradient(plain(target.x(), target.y()), forward);
                // A negative coordinate means that no edge was found. The border pixel is the last
                // one inside, so half a step is added to reach its outer side; a found pixel is
                // the first one outside, so half a step is taken back.
                if (found.x() < 0 || found.y() < 0) {
                    const QPoint last = BorderPoint(seed, sx, sy, width, height);
                    add(last.x() + 0.5 * sx, last.y() + 0.5 * sy);
                } else {
                    add(found.x() - 0.5 * sx, found.y() - 0.5 * sy);
                }
            }
        }
    } catch (const tools::exception&) {
        // A picture that cannot be locked gives no edge points.
    }
    // The edges were added at scale 1, in image pixels; ChangeScale brings them to the view's
    // zoom, where drawing and hit testing expect them.
    ability::Parameter parameter;
    parameter.mCalibration = calibration;
    parameter.mScale = scale;
    parameter.mStage = stage;
    ChangeScale(parameter);
}

void AutoWidth::_UpdatePoint()
{
    if (mPoints.Size() < PlotMin())
        return;
    const IShapeProperty* property = Property();
    // A solid line along a row or column is sharp without smoothing. In mode 2 the line may slope,
    // and would look stepped, so there the two seeds must share an x or a y.
    bool aliased = !property || property->mDash == tools::direct2d::dash_style::solid;
    if (mMode == 2 && mPoints.Size() >= 2)
        aliased = aliased && (mPoints[0].x == mPoints[1].x || mPoints[0].y == mPoints[1].y);
    mAliased = aliased;
    _UpdateTracker();
}

void AutoWidth::_SetGrip()
{
    // Only the seeds get grips, as the edges are results and cannot be dragged. The smaller number
    // covers a line whose second seed is not plotted yet.
    if (mTracker)
        mTracker->Grip().Size(std::min(mPoints.Size(), _Seeds()));
}

void AutoWidth::_Calculate(double scale, const ICalibration* calibration)
{
    if (mPoints.Size() < PlotMin() || mPoints.Size() < 2)
        return;
    if (calibration && !mResults.IsEmpty()) {
        const int n = mPoints.Size();
        // The distance is in view pixels, so _PixelValue takes the scale to undo the zoom before
        // the calibration is applied.
        const double pixel =
            _PixelValue(tools::graphic::line::Distance(mPoints[n - 2], mPoints[n - 1]), scale, false);
        Result(MeasureItem::eLength)->Set(pixel, PixelCalibration::Of(*calibration));
    }
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

base::Shape* AutoWidth::HitTest(const plain& p)
{
    const int n = mPoints.Size();
    // Only the stretch between the two edges answers, not the seeds beside it.
    if (n >= 2 && algorithm::HitTestLine(p, mPoints[n - 2], mPoints[n - 1], _HitTestMarginLine()))
        return this;
    return _HitTestLabel(p);
}

void AutoWidth::Render(IPainter* painter)
{
    if (!painter)
        return;
    mLabel.Render(painter);
    const int n = mPoints.Size();
    const IShapeProperty* property = Property();
    // One seed and two edges are the least that can be drawn; after a search without edges in
    // modes 0 and 1 only the label appears.
    if (n < 3 || !property)
        return;
    auto& target = painter->Target();
    const brush b = target.CreateSolidBrush(property->mColor);
    const auto mode = mAliased ? tools::direct2d::antialias_mode::aliased : target.GetAntialiasMode();
    // The mode is set through a scope object, so that it applies to this line and not to what is
    // painted later.
    tools::direct2d::target::antialias scope(&target, mode);
    painter->Line(pointf(static_cast<float>(mPoints[n - 2].x), static_cast<float>(mPoints[n - 2].y)),
                  pointf(static_cast<float>(mPoints[n - 1].x), static_cast<float>(mPoints[n - 1].y)), b,
                  property->mWidth, property->mDash);
}

void AutoWidth::Save(archive::Archive& archive) const
{
    Shape::Save(archive);
    archive.Write(mMode);
    archive.Write(mGradation);
}

void AutoWidth::Load(archive::Archive& archive)
{
    Shape::Load(archive);
    // Read in the order Save writes them. The base's part comes first in both.
    archive.Read(mMode);
    archive.Read(mGradation);
}

}  // namespace zel::shape::measure
