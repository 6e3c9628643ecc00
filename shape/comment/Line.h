#pragma once

#include "shape/ability/ITransform.h"
#include "shape/base/Cap.h"
#include "shape/comment/Shape.h"

namespace zel {
class IShapeProperty;
}

namespace zel::shape::comment {

// The straight comment line and the arrow (the same class; the arrow starts with a head at
// its second point): two points, an end cap at each, drawn without antialiasing while it is
// solid and horizontal or vertical. Coordinates: view pixels.
//
// The statics draw, hit-test, save and load any two-point line with caps; the calibration
// line of the overlays shares them.
class Line : public Shape, public ability::ITransform {
public:
    // Both points at the click. The arrow's record is set to start style 0, end style 1.
    Line(IShape::eType type, const IPlot::Param& param);
    Line(const Line&) = default;
    ~Line() override = default;

    ability::ITransform* QueryInterfaceITransform() override { return this; }

    int PlotMax() const override { return 2; }
    void Recalc() override { _UpdateCaps(); }
    void Render(IPainter* painter) override;
    // The line fields, then the start and end cap styles.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override;
    base::Shape* HitTest(const pointd& p) override;
    // The point under the held grip follows the drag.
    void Transform(const IDrag::Param& param) override;

    const base::Cap& StartCap() const noexcept { return mStart; }
    const base::Cap& EndCap() const noexcept { return mEnd; }
    bool IsAxisAligned() const noexcept { return mAxisAligned; }

    // The caps take the styles, are sized by them and rebuilt at the line's ends.
    static void _UpdateCaps(base::Cap& start, base::Cap& end, int startStyle, int endStyle,
                            const tools::container::array<pointd>& points);
    // The segment (aliased when asked) and the lines of each cap from its tip.
    static void _RenderLine(IPainter* painter, const IShapeProperty& property,
                            const tools::container::array<pointd>& points, const base::Cap& start,
                            const base::Cap& end, bool aliased);
    // Near the segment, else the end cap, else the start cap.
    static bool _HitLine(const pointd& p, const tools::container::array<pointd>& points,
                         const base::Cap& start, const base::Cap& end, float margin);
    static void _SaveCaps(archive::Archive& archive, const base::Cap& start, const base::Cap& end);
    static void _LoadCaps(archive::Archive& archive, base::Cap& start, base::Cap& end);
    // The point under the tracker's held grip moves by the drag; false (nothing moved)
    // without a held grip on a point.
    static bool _MoveHeldPoint(const base::Tracker* tracker, tools::container::array<pointd>& points,
                               const IDrag::Param& param);
    // A cap's point array for its style: five points for the crosses, three otherwise.
    static void _SizeCap(base::Cap& cap);

protected:
    void _UpdateCaps();

    base::Cap mStart;
    base::Cap mEnd;
    bool mAxisAligned = false;
};

}  // namespace zel::shape::comment
