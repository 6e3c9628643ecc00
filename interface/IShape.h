#pragma once

#include <cstdint>

#include "interface/container/sptr.h"
#include "tools/string.h"

namespace zel {

class IShapeProperty;

// The root of every shape: comment shapes a user draws, measurement shapes with results and
// overlay (system) shapes. It carries the 32-bit type code that the whole system dispatches
// on and the shape's drawing record.
//
// Ownership: the shape owns its record through an sptr; copies of a shape share the record,
// so a change of colour through one shows in all. The record points back at the shape that
// took it. Shapes belong to their planes; nothing else deletes them.
class IShape {
public:
    // The type code. Its group is one bit; 0 is no shape (the controller's select mode). The
    // same code is the creation mode, the key of the per-type defaults, the factories'
    // selector and the first field of a copied shape. Stored values: do not renumber.
    enum eType : uint32_t {
        eNone = 0,

        eComment = 0x10000,  // group bit
        eCommentLine = 0x10001,
        eCommentArrow = 0x10002,  // a comment line with start style 0 and end style 1
        eCommentFreeline = 0x10003,
        eCommentPolyline = 0x10004,
        eCommentRectangle = 0x10005,
        eCommentPolygon = 0x10006,
        eCommentCircle = 0x10007,
        eCommentEllipse = 0x10008,
        eCommentDot = 0x10009,
        eCommentText = 0x1000a,

        eMeasure = 0x100000,  // group bit
        eMeasureLine = 0x100001,
        eMeasureCircle = 0x100002,
        eMeasureArc = 0x100003,
        eMeasureAngle = 0x100004,
        eMeasurePolyline = 0x100005,
        eMeasureArea = 0x100006,
        eMeasureVLine = 0x100007,
        eMeasureCircleDistance = 0x100008,
        eMeasureAutoArea = 0x100009,
        eMeasureAutoWidth = 0x10000a,
        eMeasureXLine = 0x10000b,
        eMeasureYLine = 0x10000c,
        eMeasureXYLine = 0x10000d,
        eMeasurePLine = 0x10000e,
        eMeasureMCount = 0x10000f,
        eMeasureACount = 0x100010,
        eMeasureACountPickup = 0x100011,  // the automatic count by picked colours
        eMeasureReserved = 0x100012,      // no class
        eMeasureLabel = 0x100013,         // the result label every measurement makes
        eMeasureChildBase = 0x100014,     // no class; every code above is a group's child
        eMeasureVLineChild = 0x100015,
        eMeasurePLineChild = 0x100016,
        eMeasureXLineChild = 0x100017,
        eMeasureYLineChild = 0x100018,
        eMeasureMCountChild = 0x100019,
        eMeasureACountChild = 0x10001a,

        eSystem = 0x1000000,  // group bit
        eSystemGrid = 0x1000001,
        eSystemScale = 0x1000002,
        eSystemScaleInfo = 0x1000003,
        eSystemCalibrationInfo = 0x1000004,
        eSystemImageInfo = 0x1000005,
        eSystemCalendar = 0x1000006,
        eSystemRectangle = 0x1000009,  // the frame of the file cut-and-save
        eSystemLine = 0x100000a,       // the manual calibration line
    };

    // The measurement result-name table: one prefix per code from eMeasureLine on.
    static constexpr int kPrefixCount = 26;

    // Takes ownership of property (may be null). A record it takes points back at this shape
    // and at once loads the current default of the type.
    IShape(eType type, IShapeProperty* property);
    IShape(const IShape&) = default;
    IShape& operator=(const IShape&) = default;
    // Releases this shape's share of the record; a record that outlives its owner in a copy
    // loses its owner link rather than keep a dangling one.
    virtual ~IShape();

    virtual bool IsVisible() const = 0;
    virtual IShapeProperty* Property();
    // The result label of a measurement; null for every other shape.
    virtual IShape* Label();
    // The measurement a label or child belongs to; null otherwise.
    virtual IShape* ParentMeasure();
    virtual void Recalc();

    eType Type() const noexcept { return mType; }
    bool IsComment() const noexcept { return IsComment(mType); }
    bool IsMeasure() const noexcept { return IsMeasure(mType); }
    bool IsSystem() const noexcept { return IsSystem(mType); }
    bool IsChild() const noexcept { return IsChild(mType); }

    // The same tests on a bare code, for the factories and the settings that have no shape.
    // Code 0 belongs to no group; labels and children are measurement codes.
    static constexpr bool IsComment(eType t) noexcept { return (t & eComment) != 0; }
    static constexpr bool IsMeasure(eType t) noexcept { return (t & eMeasure) != 0; }
    static constexpr bool IsSystem(eType t) noexcept { return (t & eSystem) != 0; }
    static constexpr bool IsChild(eType t) noexcept
    {
        return static_cast<uint32_t>(t - eMeasureVLineChild) < 6u;
    }

    // The format number of shapes written to the copy-and-paste text.
    static constexpr int Version() noexcept { return 100; }

    // The result-name prefix of a measurement code ("L", "BC", ... the crossed "YY" of the
    // horizontal and "XX" of the vertical distance); "" for children, codes without a prefix
    // and every code outside the measurement table. Never null.
    static const wchar_t* Prefix(eType type) noexcept;
    // A measurement's result name: its prefix followed by its number ("%s%d"), so a child's
    // name is its number alone.
    static tools::string ResultName(eType type, int number);

protected:
    eType mType;
    tools::container::sptr<IShapeProperty> mProperty;
};

}  // namespace zel
