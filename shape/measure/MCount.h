#pragma once

#include "shape/base/Dot.h"
#include "shape/measure/Assembly.h"

namespace zel::shape::measure {

// The marker and number switch of a manual count, kept apart so that they exist before the
// count's record, which refers to them, is made.
struct MCountMarker {
    base::Dot mDot;
    bool mShowNumber = true;
};

// The manual count: every click puts a dot on the image, and the one result is the number of
// dots. The dots are the children; they have a position and a label, no result rows. The
// count as a whole is neither moved nor reshaped; the controller can reopen it so that more
// clicks add dots to it.
//
// Ownership, coordinates and threads as every group's. The record refers to the marker's
// style and the number switch of this count.
class MCount : private MCountMarker, public Assembly {
public:
    // A dot: one point, its label beside it, moved by dragging.
    class Child : public Assembly::Child, public ability::IMove {
    public:
        explicit Child(MCount* parent);

        ability::IMove* QueryInterfaceIMove() override { return this; }
        void _Calculate(double, const ICalibration*) override {}
        // Dots have no rows in the lists.
        bool CreateAdapter(tools::container::set<Adapter>&) override { return false; }
        void Move(const ability::IDrag::Param& param) override { _ChildMove(param); }
    };

    MCount();

    void Render(IPainter* painter) override;
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override {}
    // Every release adds one dot at its point: an index beyond the dots makes one.
    base::Shape* _Plot(int index, const ability::IPlot::Param& param) override;
    void _Calculate(double scale, const ICalibration* calibration) override;
    Assembly::Child* _CreateChild() override { return new Child(this); }
    void _MoveChild(Assembly::Child* child, const ability::IDrag::Param& param) override;
    void _TransformChild(Assembly::Child*, const ability::IDrag::Param&) override {}
    void _UpdateChild(Assembly::Child*, double, const tools::graphic::pointd&) override {}
    // A surviving count counts one dot less.
    void _RemoveChild(Assembly::Child* child, bool last) override;
    int _OwnPoints() const override { return 0; }

    // The dots from the newest; the count itself is never hit.
    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    int PlotMin() const override { return 1; }
    int PlotMax() const override { return -1; }
    // The double-click that ends a count keeps the dot its click made.
    bool IsCancelPlotOnFixCreate() const override { return false; }

    const base::Dot& Marker() const noexcept { return mDot; }
    int& DotStyle() noexcept { return mDot.mStyle; }
    int& DotHalfSize() noexcept { return mDot.mHalfSize; }
    bool& ShowNumber() noexcept { return mShowNumber; }
    // Gives every dot its label text, the count's name and the dot's place ("G2 - 3").
    void NameDots();

    static base::Shape* Create(IShape::eType type, const ability::IPlot::Param& param);

private:
    // Places the marker on a dot, its box from the current half size.
    void _Place(const tools::graphic::pointd& p);
};

}  // namespace zel::shape::measure
