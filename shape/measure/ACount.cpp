#include "shape/measure/ACount.h"

#include <QApplication>
#include <QCoreApplication>
#include <QObject>
#include <QPolygonF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

#include "control/window/Wait.h"
#include "imaging/filter/copy.h"
#include "interface/IApplication.h"
#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPainter.h"
#include "interface/IPickupColorEvent.h"
#include "interface/IPresenter.h"
#include "interface/CountFinishedEvent.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeRenderer.h"
#include "interface/filter/IBinFilter.h"
#include "shape/base/Geometry.h"
#include "shape/base/Plane.h"
#include "shape/base/Tracker.h"
#include "shape/measure/AutoSupport.h"
#include "shape/measure/Manager.h"
#include "shape/measure/Plane.h"
#include "tools/direct2d/factory.h"
#include "tools/exception.h"
#include "tools/graphic/line.h"

namespace zel::shape::measure {

using plain = tools::graphic::pointd;
using tools::direct2d::wic;
using Guard = std::lock_guard<tools::thread::critical>;

namespace {

// A corner in picture pixels: its stored position over the zoom it was stored at. The current
// position belongs to the view's zoom, which the corner's own zoom need not be any more.
plain InPicture(const pointd& corner)
{
    const double s = corner.Scale();
    return s == 0.0 ? plain() : plain(corner.Origin().x / s, corner.Origin().y / s);
}

// Whether p lies inside a shown label's frame or within margin of it.
bool NearLabel(const Label& label, const plain& p, float margin)
{
    const auto& outline = label.Outline();
    if (!label.IsShown() || outline.IsEmpty())
        return false;
    QPolygonF polygon;
    for (int i = 0; i < outline.Size(); ++i)
        polygon << QPointF(outline[i].x, outline[i].y);
    if (polygon.containsPoint(QPointF(p.x, p.y), Qt::OddEvenFill))
        return true;
    for (int i = 0; i < outline.Size(); ++i)
        if (algorithm::HitTestLine(p, outline[i], outline[(i + 1) % outline.Size()], margin))
            return true;
    return false;
}

// The largest area a count of the crop keeps with the ratio: the product in single precision,
// truncated.
int UsedMax(const QRect& crop, float ratio)
{
    return static_cast<int>(static_cast<float>(crop.width()) * static_cast<float>(crop.height()) * ratio);
}

// The area limits of a count of the crop, both inclusive. The minimum is the option's, but never
// above the maximum: a range that holds no area would find nothing without a word.
CountJob::Limits LimitsOf(const QRect& crop, float ratio, int areaMin)
{
    CountJob::Limits limits;
    limits.usedMax = UsedMax(crop, ratio);
    limits.usedMin = std::min(areaMin, limits.usedMax);
    return limits;
}

// The ratio with which a count of the crop keeps areas up to max and no larger one. Floats do not
// hit every whole number above 2^24 pixels; there the largest ratio below is taken.
float RatioFor(const QRect& crop, int max)
{
    const double pixels = static_cast<double>(crop.width()) * crop.height();
    if (pixels <= 0.0)
        return 1.0f;
    float ratio = std::min(1.0f, static_cast<float>((max + 0.5) / pixels));
    for (int i = 0; i < 64 && UsedMax(crop, ratio) < max && ratio < 1.0f; ++i)
        ratio = std::nextafter(ratio, 2.0f);
    for (int i = 0; i < 64 && UsedMax(crop, ratio) > max && ratio > 0.0f; ++i)
        ratio = std::nextafter(ratio, 0.0f);
    return ratio;
}

// What a particle takes of the publishing thread's heap besides its contour, with room to spare:
// eight blocks of about 1.4 KB in all (the child with its results and their rows, the list of
// its results, the empty lists of its label's outline and lines, two handles, its name; its
// label's record and outline points come when the label is first shown). A count of thousands
// takes megabytes of fresh heap at once, which the job makes ready in one step before the first
// of them is made; room reserved and left unused takes no memory.
constexpr size_t kParticleBytes = 4096;

// The counted rectangle in picture pixels; 0 without its two corners.
double RectanglePixels(const tools::container::array<pointd>& corners)
{
    if (corners.Size() != 2)
        return 0.0;
    const plain a = InPicture(corners[0]), b = InPicture(corners[1]);
    return std::abs(a.x - b.x) * std::abs(a.y - b.y);
}

}  // namespace

ACount::ACount(const ability::IPlot::Param& param, IShape::eType type)
    : Assembly(type, new IAutoCountOption(mSmooth, mAreaMin, mAreaMaxRatio, *new IBinarization)),
      mJob(std::make_unique<CountJob>([this](CountJob::Result& result) { _Publish(result); }))
{
    // The option was made on a binarisation of its own before the members existed; the shape
    // takes that one over, so that the option and the shape edit the same object.
    IBinarization* binarization = &_Option().Binarization();
    if (IBinarization* defaults = IBinarization::DefBinarization())
        *binarization = IBinarization(defaults);
    mBinarization = binarization;
    binarization->Measure() = true;
    binarization->PickupMode() = type == IShape::eMeasureACountPickup;
    binarization->PickupColor() = IBinarization::colors();
    if (IMeasureSetting* setting = IMeasureSetting::Instance()) {
        mSmooth = setting->AutoCountSmooth();
        mAreaMin = setting->AutoCountAreaMin();
        mAreaMaxRatio = setting->AutoCountAreaMaxRatio();
    }
    mLimits.usedMin = mAreaMin;
    mLimits.usedMax = std::numeric_limits<int>::max();
    _PlotFirst(param, 2);
    mResults.Add(new MeasureItem(this, MeasureItem::eCount, StatisticsList::eCount));
    mResults.Add(new MeasureItem(this, MeasureItem::eArea, StatisticsList::eAreaOnly));
    mResults.Add(new MeasureItem(this, MeasureItem::eAreaRatio, StatisticsList::eRatioOnly));
}

ACount::~ACount()
{
    // A running count stops, and its workers are joined, before anything they use goes; the
    // queued call of a job that finished meanwhile is dropped with it.
    mJob.reset();
    if (mWait) {
        mWait->Close();
        mWait = nullptr;
    }
}

base::Shape* ACount::Create(IShape::eType type, const ability::IPlot::Param& param)
{
    return new ACount(param, type);
}

const ICalibration* ACount::_Calibration() const
{
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    return view ? view->Calibration() : nullptr;
}

IAutoCountOption& ACount::_Option() const
{
    return *static_cast<IAutoCountOption*>(mProperty.Get());
}

void ACount::_PostToDialog(const char* slot) const
{
    IApplication* application = IApplication::Instance();
    QDialog* dialog = application ? application->CurrentDialog() : nullptr;
    if (dialog)
        QMetaObject::invokeMethod(reinterpret_cast<QObject*>(dialog), slot, Qt::QueuedConnection);
}

base::Shape* ACount::_Plot(int index, const ability::IPlot::Param& param)
{
    return Assembly::_Plot(std::min(index, PlotMax()), param);
}

void ACount::Recalc()
{
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    _StartCount(presenter ? presenter->Zoom() : -1.0, false);
}

Assembly::Child* ACount::_CreateChild()
{
    return new Child(this);
}

// ---- creation, moving and resizing ----------------------------------------------------------

base::Shape* ACount::EndCreate()
{
    mPickPending = false;
    base::Shape* result = Assembly::EndCreate();
    if (mPoints.Size() < 2)
        return nullptr;
    const double dx = tools::graphic::line::DistanceHorz(mPoints[0], mPoints[1]);
    const double dy = tools::graphic::line::DistanceVert(mPoints[0], mPoints[1]);
    if ((dx < 5.0) != (dy < 5.0))
        return nullptr;
    if (std::max(dx, dy) >= 5.0) {
        if (mType == IShape::eMeasureACountPickup) {
            mPickPending = true;
            _PostToDialog("OnSelectColorMode");
        }
    } else {
        if (mParent) {
            const auto& shapes = mParent->List();
            for (int i = 0; i < shapes.Size(); ++i)
                if (shapes[i] != this && shapes[i] && shapes[i]->Type() == mType)
                    return nullptr;
        }
        ICameraView* view = mParent ? mParent->CameraView() : nullptr;
        IPresenter* presenter = view ? view->Presenter() : nullptr;
        if (mType == IShape::eMeasureACountPickup && presenter) {
            const plain p = presenter->Converter().ToImage(plain(mPoints[0].x, mPoints[0].y));
            const auto colour = IBinarization::GetColor(view->Image(), static_cast<int>(p.x), static_cast<int>(p.y));
            if (colour) {
                IBinarization::colors picked;
                picked.Add(*colour);
                mBinarization->PickupColor() = picked;
                const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
                const uint32_t argb = byte(colour->a) << 24 | byte(colour->r) << 16 | byte(colour->g) << 8 | byte(colour->b);
                tools::container::sptr<IEvent> event(new IPickupColorEvent(IPickupColorEvent::ePicked, argb));
                ICommunicator::Notify(event, ICommunicator::kInterestPickupColor);
            }
        }
        _StartCount(mPoints[0].Scale(), true);
    }
    if (result)
        _PostToDialog("OnUpdateMeasureUI");
    return result;
}

void ACount::_GroupMove(const ability::IDrag::Param& param)
{
    _SimpleMove(param);
    _Calculate(param.mScale, param.mCalibration);
}

void ACount::Move(const ability::IDrag::Param& param)
{
    _GroupMove(param);
}

bool ACount::EndMove(const ability::Parameter& param)
{
    if (mPickPending) {
        mPickPending = false;
        return true;
    }
    _StartCount(param.mScale, false);
    return true;
}

void ACount::Transform(const ability::IDrag::Param& param)
{
    if (mPoints.Size() < 2)
        return;
    const plain before = _AnchorPoint();
    const double dx = param.mDrag.width, dy = param.mDrag.height;
    const auto shift = [&](int i, double x, double y) {
        ability::IDrag::Param step = param;
        step.mDrag = tools::direct2d::sizef(static_cast<float>(x), static_cast<float>(y));
        mPoints[i].Offset(step);
    };
    switch (mTracker ? mTracker->Select() : -1) {
    case 0: shift(0, dx, dy); break;
    case 1: shift(0, 0, dy); break;
    case 2: shift(0, 0, dy); shift(1, dx, 0); break;
    case 3: shift(0, dx, 0); break;
    case 4: shift(1, dx, 0); break;
    case 5: shift(0, dx, 0); shift(1, 0, dy); break;
    case 6: shift(1, 0, dy); break;
    case 7: shift(1, dx, dy); break;
    default: break;
    }
    _Normalize(param.mScale);
    _UpdatePoint();
    _MoveLabel(param, before, _AnchorPoint());
}

bool ACount::EndTransform(const ability::Parameter& param)
{
    _StartCount(param.mScale, false);
    return true;
}

void ACount::_Normalize(double scale)
{
    if (mPoints.Size() < 2)
        return;
    point& a = mPoints[0];
    point& b = mPoints[1];
    const plain stage = b.Stage();
    const bool swapX = a.x > b.x, swapY = a.y > b.y;
    if (!swapX && !swapY)
        return;
    const double ax = swapX ? b.x : a.x, bx = swapX ? a.x : b.x;
    const double ay = swapY ? b.y : a.y, by = swapY ? a.y : b.y;
    a.Set(ax, ay, scale, stage.x, stage.y);
    b.Set(bx, by, scale, stage.x, stage.y);
    if (swapX)
        base::Tracker::SwapX8(mTracker);
    if (swapY)
        base::Tracker::SwapY8(mTracker);
}

void ACount::_UpdateTracker()
{
    if (mTracker && mPoints.Size() >= 2)
        base::Tracker::Update8(mTracker, mPoints[0], mPoints[1]);
}

void ACount::_SetGrip()
{
    if (mTracker)
        base::Tracker::Set8(mTracker);
}

// ---- results -------------------------------------------------------------------------------

void ACount::_Calculate(double, const ICalibration* calibration)
{
    if (mResults.Size() < 3)
        return;
    Result(MeasureItem::eCount)->Set(static_cast<double>(mChildren.Size()));
    if (calibration)
        Result(MeasureItem::eArea)->Set(mTotalArea, PixelCalibration::Of(*calibration));
    const double area = RectanglePixels(mPoints);
    Result(MeasureItem::eAreaRatio)->Set(area == 0.0 ? 0.0 : 100.0 * mTotalArea / area);
}

void ACount::_ClearParticles()
{
    Manager* manager = MeasureManager();
    {
        StatisticsPause paused(manager);
        {
            Guard guard(mGuard);
            _DeleteChildren();
            mTotalArea = 0;
        }
        _Option().mOutcome = IAutoCountOption::Outcome{0, 0};
        _Calculate(0.0, _Calibration());
    }
    if (manager)
        manager->Update(mParent ? mParent->QueryInterfaceMeasurePlane() : nullptr, true);
}

void ACount::_RemoveChild(Assembly::Child* child, bool last)
{
    const int area = static_cast<Child*>(child)->Area();
    Assembly::_RemoveChild(child, last);
    if (last)
        return;  // the whole count is gone
    mTotalArea -= area;
    _Calculate(0.0, _Calibration());
}

void ACount::RemoveChildrenByArea(Child* reference, bool larger)
{
    if (!reference || IsCounting() || mChildren.Find(reference) < 0)
        return;
    Manager* manager = MeasureManager();
    IMeasureSetting* setting = IMeasureSetting::Instance();
    const int a = reference->Area();
    {
        StatisticsPause paused(manager);
        {
            Guard guard(mGuard);
            if (manager)
                manager->RemoveChildren(this);
            for (int i = mChildren.Size() - 1; i >= 0; --i) {
                auto* c = static_cast<Child*>(mChildren[i]);
                const bool drop = c == reference || (larger ? c->Area() >= a : c->Area() <= a);
                if (drop) {
                    Assembly::Child* gone = mChildren.Detach(i, true);
                    gone->Parent(nullptr);  // its adapters went with the others'
                    delete gone;
                }
            }
            mTotalArea = 0;
            // The update below lists every particle left.
            const ListLater later(manager);
            for (int i = 0; i < mChildren.Size(); ++i) {
                if (manager)
                    manager->Add(mChildren[i]);
                mTotalArea += static_cast<Child*>(mChildren[i])->Area();
            }
        }
        _Calculate(0.0, _Calibration());
    }
    // The limits are inclusive: the new one lies a pixel past the reference, so that the next
    // count of this crop, and a new one of the same size with the setting, leave out every
    // particle removed here and keep every one left.
    const int areaMin = mAreaMin;
    if (!larger) {
        mAreaMin = a + 1;
    } else if (!mCrop.isEmpty()) {
        mAreaMaxRatio = RatioFor(mCrop, a - 1);
        if (setting)
            setting->AutoCountAreaMaxRatio() = mAreaMaxRatio;
    }
    if (!mCrop.isEmpty()) {
        // The limits the next count of the crop takes, the minimum kept at or below the maximum.
        mLimits = LimitsOf(mCrop, mAreaMaxRatio, mAreaMin);
        mAreaMin = mLimits.usedMin;
    } else {
        mLimits.usedMin = mAreaMin;  // particles without a count: no crop to take a ratio of
        if (larger)
            mLimits.usedMax = a - 1;
    }
    if (setting && mAreaMin != areaMin)
        setting->AutoCountAreaMin() = mAreaMin;
    if (manager)
        manager->Update(mParent ? mParent->QueryInterfaceMeasurePlane() : nullptr, true);
}

// ---- hit test and drawing ------------------------------------------------------------------

base::Shape* ACount::HitTest(const plain& p)
{
    if (IsCounting() || mPoints.Size() < 2)
        return nullptr;
    const IShapeProperty* property = Property();
    const float w = property ? property->mWidth : 0.0f;
    const float t = w * 0.5f + 2.0f;
    const point& a = mPoints[0];
    const point& b = mPoints[1];
    const tools::direct2d::rectf box = point::OutsideRect(mPoints, w * 0.5f + 5.0f);
    if (p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom) {
        const plain c0(a.x, a.y), c1(b.x, a.y), c2(b.x, b.y), c3(a.x, b.y);
        if (algorithm::HitTestLine(p, c0, c1, t) || algorithm::HitTestLine(p, c1, c2, t) ||
            algorithm::HitTestLine(p, c2, c3, t) || algorithm::HitTestLine(p, c3, c0, t))
            return this;
    }
    if (base::Shape* label = _HitTestLabel(p))
        return label;
    IMeasureSetting* setting = IMeasureSetting::Instance();
    const bool labels = setting && setting->LabelDisp() != 0 && setting->LabelAll();
    auto controller = ControllerLock(mParent);
    Guard guard(mGuard);
    for (int i = mChildren.Size() - 1; i >= 0; --i) {
        Assembly::Child* child = mChildren[i];
        const auto& contour = child->Points();
        const tools::direct2d::rectf r = point::OutsideRect(contour, t);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            for (int k = 0; k + 1 < contour.Size(); ++k)
                if (algorithm::HitTestLine(p, contour[k], contour[k + 1], t))
                    return child;
        }
        // The label stands for its particle: a click on it, or within the line tolerance of
        // its frame, selects the particle as a click on the outline does.
        if (labels && child->ResultLabel().IsVisible() && NearLabel(child->ResultLabel(), p, t))
            return child;
    }
    return nullptr;
}

void ACount::Render(IPainter* painter)
{
    brush line;
    const auto* property = dynamic_cast<const IRectProperty*>(_Pen(painter, line));
    if (!property)
        return;
    const bool drag = [&] {
        ICameraView* view = mParent ? mParent->CameraView() : nullptr;
        IShapeController* controller = view ? view->ShapeController() : nullptr;
        return controller && controller->IsDrag();
    }();
    if (!IsCounting() && !drag) {
        Guard guard(mGuard);
        for (int i = 0; i < mChildren.Size(); ++i) {
            Assembly::Child* child = mChildren[i];
            RenderRegion(painter, child->Points(), *property, line, child->IsSelect());
            child->ResultLabel().Render(painter);
        }
    }
    mLabel.Render(painter);
    if (mPoints.Size() >= 2) {
        tools::direct2d::target::antialias aliased(&painter->Target(), tools::direct2d::antialias_mode::aliased);
        painter->Rectangle(tools::direct2d::rectf(static_cast<float>(mPoints[0].x), static_cast<float>(mPoints[0].y),
                                                  static_cast<float>(mPoints[1].x), static_cast<float>(mPoints[1].y)),
                           line, property->mWidth, property->mDash);
    }
}

// ---- the counting job ----------------------------------------------------------------------

bool ACount::_CropRect(bool whole, QRect& crop)
{
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    if (!view || mPoints.Size() < 2)
        return false;
    wic& picture = view->Image();
    if (picture.IsEmpty())
        return false;
    // The corners lie on pixel corners: the rectangle from (L, T) to (R, B) holds the pixels
    // L .. R - 1 and T .. B - 1, so the whole picture runs from (0, 0) to (W, H) and every
    // row and column of it is counted.
    const int W = picture.Width(), H = picture.Height();
    if (whole) {
        const double s = mPoints[0].Scale();
        const plain stage = mPoints[0].Stage();
        mPoints[0].Set(0.0, 0.0, s, stage.x, stage.y);
        mPoints[1].Set(W * s, H * s, s, stage.x, stage.y);
        _UpdatePoint();
        mLabel.SetAnchor(plain(mPoints[0].x, mPoints[0].y), s, stage);
        crop = QRect(0, 0, W, H);
        return true;
    }
    IPresenter* presenter = view->Presenter();
    // Both corners and the zoom from one state of the view: a zoom in between would otherwise
    // put the corners at two scales.
    const std::optional<ViewConverter> converter =
        presenter ? std::optional<ViewConverter>(presenter->Converter()) : std::nullopt;
    const auto toImage = [&](const point& p) { return converter ? converter->ToImage(plain(p.x, p.y)) : InPicture(p); };
    // The corners' current positions are at the view's zoom, whatever zoom they were taken at.
    const double zoom = converter && converter->Zoom() > 0.0 ? converter->Zoom() : mPoints[1].Scale();
    const plain p0 = toImage(mPoints[0]);
    const plain p1 = toImage(mPoints[1]);
    // Clamped on all four sides: a rectangle partly or wholly outside the picture counts only
    // what lies inside.
    const int L = std::clamp(RoundHalfAway(p0.x), 0, W);
    const int T = std::clamp(RoundHalfAway(p0.y), 0, H);
    const int R = std::clamp(RoundHalfAway(p1.x), 0, W);
    const int B = std::clamp(RoundHalfAway(p1.y), 0, H);
    if (R <= L || B <= T)
        return false;
    // A rectangle dragged past the picture's right edge or foot ends there: the area ratio is
    // taken against the pixels that were counted. The corner is written at the view's zoom,
    // the zoom its current position belongs to.
    const bool pastRight = RoundHalfAway(p1.x) > W, pastFoot = RoundHalfAway(p1.y) > H;
    if (pastRight || pastFoot) {
        const point& b = mPoints[1];
        const plain stage = b.Stage();
        const double x = pastRight ? b.x + (W - p1.x) * zoom : b.x;
        const double y = pastFoot ? b.y + (H - p1.y) * zoom : b.y;
        mPoints[1].Set(x, y, zoom, stage.x, stage.y);
        _UpdatePoint();
    }
    crop = QRect(L, T, R - L, B - T);
    return true;
}

void ACount::_StartCount(double scale, bool whole)
{
    // A count that runs goes on; nothing is touched for the request.
    if (IsCounting())
        return;
    if (!whole && mPoints.Size() >= 2) {
        const double dx = tools::graphic::line::DistanceHorz(mPoints[0], mPoints[1]);
        const double dy = tools::graphic::line::DistanceVert(mPoints[0], mPoints[1]);
        if (dx <= 5.0 || dy <= 5.0) {
            _ClearParticles();
            return;
        }
    }
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    mCountScale = scale;
    mWhole = whole;
    _Normalize(scale);
    QRect crop;
    if (!view || !_CropRect(whole, crop)) {
        _ClearParticles();
        return;
    }

    // A binarisation that is the grey range alone needs no copy of the picture: the pixels it
    // turns black are taken straight from the picture, a bit each.
    const std::optional<IBinarization::GreyRange> range = mBinarization->PlainRange();
    try {
        wic& picture = view->Image();
        if (range) {
            mJob->ReleaseCrop();
            uint64_t* bits = mJob->Selection(crop.width(), crop.height());
            wic::lock source(picture, wic::lock::read);
            IBinFilter::SelectBlack(bits, CountJob::SelectionWords(crop.width()),
                                    source.Bits() + static_cast<ptrdiff_t>(crop.top()) * source.Stride() +
                                        static_cast<ptrdiff_t>(crop.left()) * 4,
                                    source.Stride(), crop.width(), crop.height(), range->min, range->max,
                                    range->reverse);
        } else {
            // The binarisation's filters take widths that are multiples of 16 and cut any other
            // width down to one: the crop is widened on the right instead, with the picture's own
            // pixels where it has them and its last column repeated past its edge, and only the
            // rectangle's own columns are counted. The crop of the last count is written over
            // when it has the size; its pixels are all written, so a new one is not cleared first.
            const int padded = (crop.width() + 15) / 16 * 16;
            wic& target = mJob->Crop(padded, crop.height());
            wic::lock source(picture, wic::lock::read);
            wic::lock pixels(target, wic::lock::write);
            const int copied = std::min(padded, source.Width() - crop.left());
            imaging::filter::copy(pixels.Bits(), pixels.Width(), pixels.Height(), pixels.Stride(), source.Bits(),
                                  source.Width(), source.Height(), source.Stride(), 0, 0, crop.left(), crop.top(),
                                  copied, crop.height());
            for (int y = 0; y < crop.height(); ++y) {
                unsigned char* row = pixels.Bits() + static_cast<ptrdiff_t>(y) * pixels.Stride();
                for (int x = copied; x < padded; ++x)
                    std::memcpy(row + 4 * x, row + 4 * (copied - 1), 4);
            }
        }
    } catch (const std::bad_alloc&) {
        mJob->ReleaseCrop();
        _ClearParticles();
        return;
    } catch (const tools::exception&) {
        mJob->ReleaseCrop();
        _ClearParticles();
        return;
    }
    CountJob::Settings settings;
    settings.origin = crop.topLeft();
    settings.width = crop.width();
    // The job's own binarisation: the option dialog may change the shape's meanwhile.
    settings.binarization = std::make_unique<IBinarization>(mBinarization.Get());
    IBinarization::colors picked;
    for (int i = 0; i < mBinarization->PickupColor().Size(); ++i)
        picked.Add(mBinarization->PickupColor()[i]);
    settings.binarization->PickupColor() = picked;
    settings.label = mType == IShape::eMeasureACount || !picked.IsEmpty();
    settings.selected = range.has_value();
    settings.smooth = mSmooth;
    const Limits limits = LimitsOf(crop, mAreaMaxRatio, mAreaMin);
    settings.limits = limits;
    settings.stage = mParent ? mParent->XyStagePos() : plain();
    mLimits = limits;
    mCrop = crop;

    mCounting.store(true, std::memory_order_release);
    _PostToDialog("OnUpdateMeasureUI");

    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        mWait = new control::window::Wait(mJob->CancelEvent(), nullptr);
        IEnvironment* environment = IEnvironment::Instance();
        mWait->Caption(environment ? environment->Lookup(L"処理中") : L"処理中");
        mWait->Create();
    }
    settings.progress = mWait;
    settings.particleBytes = kParticleBytes;
    // The result comes back as a queued call on this thread, or before Start returns without
    // an event loop.
    mJob->Start(std::move(settings));
}

namespace {

// Room for n children in one block: the set grows by ten slots at a time, so that twenty
// thousand particles added one by one copied the growing block two thousand times. The null
// slots of Size(n) go again at once; the block stays.
void ReserveChildren(tools::container::set<Assembly::Child>& children, int n)
{
    if (!children.IsEmpty() || n <= 0)
        return;
    children.Size(n + 16);  // a whole growth step past the last child
    children.Size(0);
}

}  // namespace

void ACount::_Publish(CountJob::Result& result)
{
    auto controller = ControllerLock(mParent);
    const ICalibration* calibration = _Calibration();
    Manager* manager = MeasureManager();
    Plane* plane = mParent ? mParent->QueryInterfaceMeasurePlane() : nullptr;
    bool found = false;
    {
        StatisticsPause paused(manager);
        {
            Guard guard(mGuard);
            _DeleteChildren();
            mTotalArea = 0;
            mBlobCount = result.blobs;
            ReserveChildren(mChildren, static_cast<int>(result.particles.size()));
            if (manager)
                manager->Reserve(static_cast<int>(result.particles.size()) * Child::kResults);
            ability::Parameter parameter;
            parameter.mCalibration = calibration;
            parameter.mScale = mCountScale;
            parameter.mStage = result.stage;
            // Every particle becomes a child (a count's children are always made).
            if (!result.particles.empty()) {
                mCountRect[0] = mPoints[0];
                mCountRect[1] = mPoints[1];
                // The count's own points first: each particle's area ratio reads its rectangle.
                Shape::ChangeScale(parameter);
            }
            // The manager's update below lists every particle.
            const ListLater later(manager);
            // Every particle's label takes the labels' default of now, copied when it is first
            // needed from one record made here.
            const std::shared_ptr<const IFontProperty> labels = Label::DefaultRecord(this);
            // Each particle is numbered (from 1: the old ones went), rescaled, measured and
            // labelled as it is added, while it is in the cache: a pass over thousands of
            // particles for each step read them all from memory again.
            for (CountJob::Particle& particle : result.particles) {
                // The contour's points are made at the view's zoom and the count's stage, as a
                // rescale would place them; the label is rescaled once it is anchored.
                auto* child =
                    static_cast<Child*>(_AddChild(new Child(this, result.Contour(particle, mCountScale), labels)));
                child->Area() = particle.area;
                mTotalArea += particle.area;
                const QPoint at = particle.anchor + result.origin;
                child->ResultLabel().SetAnchor(plain(at.x(), at.y()), 1.0, result.stage);
                child->ResultLabel().ChangeScale(parameter);
                child->_Calculate(mCountScale, calibration);
            }
        }
        found = !mChildren.IsEmpty();
        // The labeling keeps only the largest particles; those it left out are found all the same.
        _Option().mOutcome = IAutoCountOption::Outcome{mChildren.Size() + result.dropped, mChildren.Size()};
        _Calculate(mCountScale, calibration);
    }
    // The update lists the results and collects the statistics, and renumbers the plane when
    // a shape left a gap in the numbers; the count's own label says what it found.
    if (manager) {
        manager->Update(plane, !manager->IsNumbered());
        manager->UpdateLabel(this, nullptr, true);
    }
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    if (found && view) {
        if (QWidget* window = view->View())
            QCoreApplication::postEvent(window, new CountFinishedEvent());
    }
    mCounting.store(false, std::memory_order_release);
    if (view) {
        if (IShapeController* shapes = view->ShapeController())
            if (IShapeRenderer* renderer = shapes->Renderer()) {
                renderer->InvalidateMeasurePlane();
                renderer->Render();
            }
    }
    if (mWait) {
        mWait->Close();
        mWait = nullptr;
    }
    // The dialog tells what this count found.
    _PostToDialog("OnUpdateMeasureUI");
}

// ---- the particle --------------------------------------------------------------------------

ACount::Child::Child(ACount* parent) : Child(parent, tools::container::array<point>()) {}

ACount::Child::Child(ACount* parent, const tools::container::array<point>& contour,
                     std::shared_ptr<const IFontProperty> labelModel)
    : Assembly::Child(parent, IShape::eMeasureACountChild, contour, std::move(labelModel)),
      mItems{MeasureItem(this, MeasureItem::eArea, StatisticsList::eArea),
             MeasureItem(this, MeasureItem::ePerimeter, StatisticsList::ePerimeter),
             MeasureItem(this, MeasureItem::eRadius, StatisticsList::eRadius),
             MeasureItem(this, MeasureItem::eDiameter, StatisticsList::eDiameter),
             MeasureItem(this, MeasureItem::eAreaRatio, StatisticsList::eRatioOnly)}
{
    mResults.Reference(true);
    for (MeasureItem& item : mItems)
        mResults.Add(&item);
}

ACount::Child::~Child()
{
    if (Manager* manager = MeasureManager())
        manager->RemoveShape(this);
}

Adapter* ACount::Child::_KeptAdapter(int result, Plane* plane)
{
    return mAdapters.Make(static_cast<size_t>(result), plane, mParentAssembly, this, mResults[result]);
}

void ACount::Child::_Calculate(double scale, const ICalibration* calibration)
{
    if (calibration && mResults.Size() >= 5) {
        const PixelCalibration c = PixelCalibration::Of(*calibration);
        double length = 0.0;
        // Each step's length is the square root of its squares: the library's hypot, which
        // guards against an overflow that view pixels never come near, took most of the time
        // of a particle's measuring.
        for (int i = 0; i + 1 < mPoints.Size(); ++i) {
            const double dx = mPoints[i + 1].x - mPoints[i].x, dy = mPoints[i + 1].y - mPoints[i].y;
            length += std::sqrt(dx * dx + dy * dy);
        }
        const double rho = std::sqrt(mArea / 3.141592653589793);
        // The particle's own results, in the order it made them (no search of its set by type).
        mItems[0].Set(mArea, c);
        mItems[1].Set(_PixelValue(length, scale, false), c);
        mItems[2].Set(rho, c);
        mItems[3].Set(2.0 * rho, c);
        const double area = RectanglePixels(mParentAssembly->Points());
        mItems[4].Set(area == 0.0 ? 0.0 : 100.0 * mArea / area);
    }
    if (Manager* manager = MeasureManager())
        manager->UpdateResult(this);
}

}  // namespace zel::shape::measure
