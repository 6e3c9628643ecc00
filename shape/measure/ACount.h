#pragma once

#include <QPoint>
#include <QRect>

#include <array>
#include <atomic>
#include <memory>

#include "interface/container/sptr.h"
#include "interface/filter/IBinarization.h"
#include "shape/ability/IMove.h"
#include "shape/ability/ITransform.h"
#include "shape/measure/Adapter.h"
#include "shape/measure/Assembly.h"
#include "shape/measure/CountJob.h"
#include "tools/thread/event.h"

namespace zel {
class IAutoCountOption;
}

namespace zel::control::window {
class Wait;
}

namespace zel::shape::measure {

// The automatic particle count: the user draws a rectangle (or clicks to count the whole
// picture); the crop is binarised with the shape's own binarisation, the particles are found by
// blob labeling, each one's contour is traced, and every particle whose area lies within the
// limits becomes a child (ACount::Child) with its own results, numbered from the largest down.
// Type 0x100010 ("AT") binarises by grey or colour range, 0x100011 ("AC") by picked colours.
//
// The count runs behind a progress window that can be cancelled, as a job (CountJob) on two
// workers: the job works on a crop of the view's picture and a copy of the settings, taken on
// the GUI thread when the count starts, and touches neither widgets, nor the shape's children,
// nor the manager's lists. Its one result comes back to the GUI thread, where the count, under
// the shape controller's lock (innermost, as the controller's lock order asks), replaces the
// particles, numbers them, updates the lists and tells the image view (CountFinishedEvent) and
// the option dialog.
//
// The job keeps the count's crop between counts, and the counts share their large work buffers
// (image::CountMemory), so that counting the same picture again takes no fresh memory.
//
// Ownership: the plane owns the count, the count its particles (as children), its binarisation
// and its job (with the job's kept crop); the progress window deletes itself once closed.
// Coordinates: the two corner points and the particles' contours in view pixels; the crop and
// the traced regions in image pixels.
// Threads: everything but the job's workers runs on the GUI thread under the controller's lock.
// The counting flag is atomic; Render (which the view's drawing thread calls under the
// controller's lock) and HitTest leave the particles alone while it is set. The destructor
// cancels a running count and joins its workers (the job goes first) before anything else goes.
class ACount : public Assembly, public ability::IMove, public ability::ITransform {
public:
    class Child;

    // The area limits of one count, taken when it starts.
    using Limits = CountJob::Limits;

    ACount(const ability::IPlot::Param& param, IShape::eType type);
    ~ACount() override;

    // Starts a count with the view's zoom.
    void Recalc() override;
    void Render(IPainter* painter) override;
    ability::IMove* QueryInterfaceIMove() override { return this; }
    ability::ITransform* QueryInterfaceITransform() override { return this; }
    void _UpdatePoint() override { _UpdateTracker(); }
    base::Shape* _Plot(int index, const ability::IPlot::Param& param) override;
    // Count, total area and area ratio of the rectangle; the manager is not told.
    void _Calculate(double scale, const ICalibration* calibration) override;
    int _OwnPoints() const override { return 2; }

    Assembly::Child* _CreateChild() override;
    void _MoveChild(Assembly::Child*, const ability::IDrag::Param&) override {}
    void _TransformChild(Assembly::Child*, const ability::IDrag::Param&) override {}
    void _UpdateChild(Assembly::Child*, double, const tools::graphic::pointd&) override {}
    void _RemoveChild(Assembly::Child* child, bool last) override;
    // Removes the particles not above (larger false) or not below (larger true) the reference
    // particle's area, the reference included, and makes that area the count's new limit.
    void RemoveChildrenByArea(Child* reference, bool larger);

    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    void _UpdateTracker() override;
    void _SetGrip() override;
    int PlotMax() const override { return 1; }
    base::Shape* EndCreate() override;

    void Move(const ability::IDrag::Param& param) override;
    bool EndMove(const ability::Parameter& param) override;
    void Transform(const ability::IDrag::Param& param) override;
    bool EndTransform(const ability::Parameter& param) override;

    // After the automatic-count mode: every particle recomputed (the group's _RecalcChildren).
    void RefreshChildren(double scale, const ICalibration* calibration) { _RecalcChildren(scale, calibration); }

    bool IsCounting() const noexcept { return mCounting.load(std::memory_order_acquire); }
    int TotalArea() const noexcept { return mTotalArea; }
    int& Smooth() noexcept { return mSmooth; }
    int& AreaMin() noexcept { return mAreaMin; }
    float& AreaMaxRatio() noexcept { return mAreaMaxRatio; }
    IBinarization& Binarization() noexcept { return *mBinarization; }
    const Limits& UsedLimits() const noexcept { return mLimits; }
    // The crop of the last count, in image pixels (empty before one).
    const QRect& CropRect() const noexcept { return mCrop; }
    // The cancel event of the running count (the progress window's button sets it).
    tools::thread::event& CancelEvent() noexcept { return mJob->CancelEvent(); }
    // The progress window of the running count, or null.
    control::window::Wait* Progress() const noexcept { return mWait; }

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);

    // Starts a count (GUI thread): scale is the view's zoom, whole counts the whole picture.
    void _StartCount(double scale, bool whole);

protected:
    // The finished job's result reaches the shape on the GUI thread.
    void _Publish(CountJob::Result& result);
    // The crop of the view's picture for the current rectangle (the whole picture when whole),
    // with the points moved to match; false when there is nothing to count.
    bool _CropRect(bool whole, QRect& crop);
    // Point 0 top-left, point 1 bottom-right.
    void _Normalize(double scale);
    // Every particle and its adapters go, the results follow.
    void _ClearParticles();
    // Every point offset by the drag, the label following its anchor.
    void _GroupMove(const ability::IDrag::Param& param);
    const ICalibration* _Calibration() const;
    void _PostToDialog(const char* slot) const;
    // The shape's property: its options and what its last count found.
    IAutoCountOption& _Option() const;

    int mSmooth = 0;
    int mAreaMin = 0;
    float mAreaMaxRatio = 1.0f;
    int mTotalArea = 0;
    point mCountRect[2];
    tools::container::sptr<IBinarization> mBinarization;
    bool mPickPending = false;

    std::atomic<bool> mCounting{false};
    double mCountScale = 1.0;
    bool mWhole = false;
    Limits mLimits;
    QRect mCrop;
    int mBlobCount = 0;
    control::window::Wait* mWait = nullptr;
    // Last member, destroyed first: its workers are joined before anything they reach goes.
    std::unique_ptr<CountJob> mJob;
};

// One particle of an automatic count: its contour (thinned, view pixels), its pixel area and
// five results (area, perimeter, radius and diameter of the circle of equal area, share of the
// count's rectangle). Owned by its count; drawn and hit by it. The results are members of the
// particle, which its result set only lists: a count makes thousands of particles at once, and
// five blocks of their own each were a third of what a particle took of the heap one by one.
class ACount::Child : public Assembly::Child {
public:
    // The results of each particle.
    static constexpr int kResults = 5;

    explicit Child(ACount* parent);
    // A particle of a count, made with its outline; its label's record is copied from
    // labelModel when first needed, or made at once without one.
    Child(ACount* parent, const tools::container::array<point>& contour,
          std::shared_ptr<const IFontProperty> labelModel = nullptr);
    // Leaves the manager while its results still exist.
    ~Child() override;

    void _Calculate(double scale, const ICalibration* calibration) override;

    int& Area() noexcept { return mArea; }
    int Area() const noexcept { return mArea; }

protected:
    // Its results' adapters are made in room of its own.
    Adapter* _KeptAdapter(int result, Plane* plane) override;

private:
    int mArea = 0;
    std::array<MeasureItem, kResults> mItems;
    AdapterRoom<kResults> mAdapters;
};

}  // namespace zel::shape::measure
