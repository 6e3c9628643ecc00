#pragma once

#include <array>

#include "interface/container/array.h"
#include "interface/container/set.h"
#include "shape/ability/IDestroy.h"
#include "shape/ability/INotify.h"
#include "shape/ability/IPlot.h"
#include "shape/base/Cap.h"
#include "shape/base/Shape.h"
#include "shape/measure/Label.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/pointd.h"
#include "tools/direct2d/path.h"
#include "tools/string.h"

namespace zel {
class ILineProperty;
}

namespace zel::shape::measure {

class Adapter;
class Manager;
class Plane;

// The base of every measurement: its plotted points, its result items with the one rule
// that turns pixel quantities into calibrated values, its number and name from the measure
// manager (L1, BC2 ...), and its result label. Plotted, destroyed, told of zoom and
// calibration changes and selected; each measurement adds its geometry, drawing, hit test
// and _Calculate.
//
// Ownership: the measure plane owns the shape; the shape owns its points, its items and its
// label. Copies are not made: a copy would share the items that the manager's adapters and
// the output list point at.
// Coordinates: view pixels (image pixels times the zoom at which each point was set).
// Threads: no lock of its own; under the shape controller's lock.
class Shape : public base::Shape,
              public ability::IPlot,
              public ability::IDestroy,
              public ability::INotify {
public:
    using point = measure::pointd;

    Shape(IShape::eType type, IShapeProperty* property);
    // Made with its points (the handle is shared), for a shape whose points are known before
    // it is made: a count's particles take their outlines so, instead of an empty array each
    // that would be dropped at once.
    // Its label's record is copied from labelModel when first needed, made at once without one.
    Shape(IShape::eType type, IShapeProperty* property, const tools::container::array<point>& points,
          std::shared_ptr<const IFontProperty> labelModel = nullptr);
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;
    // Leaves the manager of its plane (no adapter of it stays behind).
    ~Shape() override;

    IShape* Label() override { return &mLabel; }
    // Recalculates with the view's calibration and zoom (-1 and none without a view).
    void Recalc() override;
    // Joins the plane and its manager, which numbers the shape.
    void Parent(base::Plane* plane) override;
    using base::Shape::Parent;
    bool IsProtrude() const override { return true; }
    ability::IPlot* QueryInterfaceIPlot() override { return this; }
    ability::IDestroy* QueryInterfaceIDestroy() override { return this; }
    ability::INotify* QueryInterfaceINotify() override { return this; }

    // The measurement this one belongs to (ParentMeasure as a measurement), or null. A group's
    // child answers without a cast: the lists ask it of every particle of a count.
    virtual Shape* ParentShape();
    // One adapter per result item; false without items.
    virtual bool CreateAdapter(tools::container::set<Adapter>& adapters);
    virtual base::Shape* _Plot(int index, const ability::IPlot::Param& param);
    // Recomputes the results from the points, then has the manager update.
    virtual void _Calculate(double scale, const ICalibration* calibration) = 0;
    virtual tools::direct2d::rectf _OutsideRect(float margin);

    // IPlot.
    base::Shape* Plot(int index, const ability::IPlot::Param& param) override;
    base::Shape* EndCreate() override;
    void CancelPlot(const ability::Parameter& param) override;
    ability::IDestroy* QueryInterfaceIDestroyAsIPlot() override { return this; }

    // IDestroy: out of the manager, then out of the plane (which deletes it).
    void Destroy() override;

    // INotify. Pixel values do not depend on the zoom; a calibration change recalibrates
    // every item from its pixels.
    void ChangeScale(const ability::Parameter& parameter) override;
    void ChangeCalibration(const ability::Parameter& parameter) override;

    // ISelect: one grip per point.
    void _UpdateTracker() override;
    void _SetGrip() override;

    void Number(int n);
    int Number() const noexcept { return mNumber; }
    const tools::string& Name() const noexcept { return mName; }
    tools::container::set<MeasureItem>& Results() noexcept { return mResults; }
    // The result of the given type; null when this shape measures none of it.
    MeasureItem* Result(MeasureItem::eType type) const;
    tools::container::array<point>& Points() noexcept { return mPoints; }
    measure::Label& ResultLabel() noexcept { return mLabel; }
    // The manager of the plane's measure plane; null outside one.
    Manager* MeasureManager() const;

    static int Index(IShape::eType type) { return static_cast<int>(type) - static_cast<int>(IShape::eMeasureLine); }
    static const tools::string& Prefix(IShape::eType type);
    static void Initialize();

    // A measured quantity in view pixels as image pixels: / scale for lengths, / scale^2 for
    // areas, 0 at scale 0.
    static double _PixelValue(double quantity, double scale, bool area);
    static void _Path(tools::direct2d::path& geometry, const tools::container::array<point>& points, bool closed);

protected:
    // A new figure's first points, all at the parameter's point, with the label anchored there.
    void _PlotFirst(const ability::IPlot::Param& param, int points);
    // The record to draw with, and in b a brush of its colour; null (nothing to draw) without
    // a painter or a record.
    const IShapeProperty* _Pen(IPainter* painter, brush& b);
    // Whether p lies in the outside rectangle widened by margin; its right and bottom edges
    // lie outside.
    bool _InOutsideRect(const tools::graphic::pointd& p, float margin);
    base::Shape* _HitTestLabel(const tools::graphic::pointd& p);
    // Reads a stored mode into mode as valid takes it: a file from elsewhere may hold any number.
    static void _ReadMode(archive::Archive& archive, int& mode, int (*valid)(int) noexcept);
    // Moves every point by the drag; the label follows its anchor.
    void _SimpleMove(const ability::IDrag::Param& param);
    // Moves the point under the held grip and recalculates; the label follows its anchor.
    void _SimpleTransform(const ability::IDrag::Param& param);
    void _MoveLabel(const ability::IDrag::Param& param, const tools::graphic::pointd& before,
                    const tools::graphic::pointd& after);
    // The label's anchor point; (0, 0) before it is plotted.
    tools::graphic::pointd _AnchorPoint() const;
    // The end caps of the line from points[0] to points[1] with the record's styles (none
    // without a record): cap 0 at the start, cap 1 at the end. With fewer than two points the
    // caps only take their styles.
    static void _UpdateLineCaps(std::array<base::Cap, 2>& caps, const ILineProperty* property,
                                const tools::container::array<point>& points);

    tools::container::array<point> mPoints;
    measure::Label mLabel;
    int mNumber = 0;
    tools::container::set<MeasureItem> mResults;
    tools::string mName;
};

}  // namespace zel::shape::measure
