/*
 * Measures the region around one clicked pixel by tracing its outline in the view's picture. A
 * click in _Plot becomes a seed in image pixels; _Search copies the picture, traces from the seed
 * and fills mPoints and mArea, which _Calculate then turns into the two results. Recalc repeats
 * the search from the stored seed before it calculates, so a changed tolerance or smoothing takes
 * effect there. A search that fails leaves no points and an area of zero.
 */
#include "shape/measure/AutoArea.h"

#include "imaging/filter/copy.h"
#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IPresenter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/base/Plane.h"
#include "shape/measure/AutoSupport.h"
#include "shape/measure/ContourArea.h"
#include "shape/measure/Manager.h"
#include "tools/direct2d/factory.h"
#include "tools/exception.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::direct2d::wic;


AutoArea::AutoArea(const ability::IPlot::Param& param)
    : Shape(IShape::eMeasureAutoArea, new IAutoAreaOption(mGradation, mSmooth))
{
    // The tolerance and the smoothing must be in place before the first plot, since _Plot searches
    // with them at once.
    if (IMeasureSetting* setting = IMeasureSetting::Instance()) {
        mGradation = setting->AutoAreaGradation();
        mSmooth = setting->AutoAreaSmooth();
    }
    _PlotFirst(param, 1);
    mResults.Add(new MeasureItem(this, MeasureItem::ePerimeter, StatisticsList::ePerimeter));
    mResults.Add(new MeasureItem(this, MeasureItem::eArea, StatisticsList::eArea));
}

AutoArea::~AutoArea() = default;

base::Shape* AutoArea::Create(IShape::eType, const ability::IPlot::Param& param)
{
    return new AutoArea(param);
}

base::Shape* AutoArea::_Plot(int index, const ability::IPlot::Param& param)
{
    if (index > 1)
        return nullptr;
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    const plain click(param.mPoint.x, param.mPoint.y);
    // Without a presenter the scale alone converts the click: at scale 2 a click at (50, 30) is
    // pixel (25, 15). A scale of zero or less cannot be divided by and gives (0, 0).
    const plain image = presenter ? presenter->Converter().ToImage(click)
                                  : (param.mScale > 0.0 ? plain(click.x / param.mScale, click.y / param.mScale) : plain());
    mSeed = QPoint(RoundHalfAway(image.x), RoundHalfAway(image.y));
    _Search(param.mScale, param.mCalibration, param.mStage);
    mLabel.SetAnchor(click, param.mScale, param.mStage);
    return nullptr;
}

void AutoArea::Recalc()
{
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    const double scale = presenter ? presenter->Zoom() : -1.0;
    const ICalibration* calibration = view ? view->Calibration() : nullptr;
    _Search(scale, calibration, mParent ? mParent->XyStagePos() : plain());
    _Calculate(scale, calibration);
}

void AutoArea::_Search(double scale, const ICalibration* calibration, const plain& stage)
{
    auto controller = ControllerLock(mParent);
    // Cleared before the checks below, so that each early return leaves an empty outline and a
    // zero area instead of the previous result.
    mPoints = tools::container::array<point>(0, 10);
    mArea = 0;
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    if (!view)
        return;
    wic& picture = view->Image();
    if (picture.IsEmpty())
        return;
    // The tracer works on the picture cut to a multiple of 16 pixels wide; the seed must lie in
    // what is left of it.
    const int width = picture.Width() - picture.Width() % 16;
    const int height = picture.Height();
    // A picture 1000 pixels wide is searched up to column 991; one narrower than 16 leaves a width
    // of zero and is not searched.
    if (mSeed.x() < 0 || mSeed.y() < 0 || mSeed.x() >= width || mSeed.y() >= height || width <= 0)
        return;
    try {
        // The copy is allocated again only when the size differs; its pixels are overwritten for
        // each search.
        if (mCopy.IsEmpty() || mCopy.Width() != width || mCopy.Height() != height)
            mCopy.Create(static_cast<float>(width), static_cast<float>(height));
        // Both locks end with the try block, before the tracer reads mCopy.
        wic::lock source(picture, wic::lock::read);
        wic::lock target(mCopy, wic::lock::write);
        imaging::filter::copy(target.Bits(), target.Width(), target.Height(), target.Stride(), source.Bits(),
                              source.Width(), source.Height(), source.Stride(), 0, 0, 0, 0, width, height);
    } catch (const tools::exception&) {
        return;
    }
    if (!mTracer.Search(mCopy, mSeed, std::clamp(mGradation, 0, 255), mSmooth))
        return;
    // The area comes from the full outline, before thinning drops points from it.
    mArea = ContourArea(mTracer.Edge().Span());
    point::ThinnerCopy(mPoints, mTracer.Edge(), 1.0, stage.x, stage.y);
    // The outline was stored at scale 1, in image pixels; ChangeScale brings it to the view's
    // zoom.
    ability::Parameter parameter;
    parameter.mCalibration = calibration;
    parameter.mScale = scale;
    parameter.mStage = stage;
    ChangeScale(parameter);
}

void AutoArea::_Calculate(double scale, const ICalibration* calibration)
{
    if (calibration && mResults.Size() >= 2) {
        double length = 0.0;
        for (int i = 0; i + 1 < mPoints.Size(); ++i)
            length += tools::graphic::line::Distance(mPoints[i], mPoints[i + 1]);
        const PixelCalibration c = PixelCalibration::Of(*calibration);
        Result(MeasureItem::ePerimeter)->Set(_PixelValue(length, scale, false), c);
        // The area is counted in image pixels, so unlike the length it needs no scale. Before the
        // first search mArea is -1, which counts as zero.
        Result(MeasureItem::eArea)->Set(std::max(mArea, 0), c);
    }
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

base::Shape* AutoArea::HitTest(const plain& p)
{
    const float m = _HitTestMarginLine();
    if (_InOutsideRect(p, m)) {
        // Only the outline and the label answer; a point well inside the region does not select
        // the shape.
        for (int i = 0; i + 1 < mPoints.Size(); ++i)
            if (algorithm::HitTestLine(p, mPoints[i], mPoints[i + 1], m))
                return this;
    }
    return _HitTestLabel(p);
}

void AutoArea::Render(IPainter* painter)
{
    brush line;
    // The cast also fails on a null pen property, and then not even the label is drawn.
    const auto* property = dynamic_cast<const IRectProperty*>(_Pen(painter, line));
    if (!property)
        return;
    mLabel.Render(painter);
    RenderRegion(painter, mPoints, *property, line, IsSelect());
}

void AutoArea::Save(archive::Archive& archive) const
{
    Shape::Save(archive);
    archive.Write(mGradation);
    archive.Write(mSmooth);
}

void AutoArea::Load(archive::Archive& archive)
{
    // The values must be read in the order Save writes them, after the base's own.
    Shape::Load(archive);
    archive.Read(mGradation);
    archive.Read(mSmooth);
}

}  // namespace zel::shape::measure
