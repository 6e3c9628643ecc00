#pragma once

#include "interface/IUnit.h"
#include "shape/ability/INotify.h"
#include "shape/ability/ITransform.h"
#include "shape/system/Shape.h"

namespace zel {
class ICalibration;
}

namespace zel::shape::system {

class CalibrationInfo;
class ScaleInfo;

// The scale bar: divisions of a round calibrated length (the 1-2-5 value nearest to what 50
// view pixels show), written out by its text box and with the calibration box placed above
// it. Four points: point 3 the anchor end, point 0 the far end, point 2 one division from
// point 3 and point 1 one division from point 0. Moved, turned by its middle grips and
// lengthened or shortened by whole divisions (never under 3) by its end grips. Its option
// record refers to its unit, so it cannot be copied. Coordinates: view pixels.
class Scale : public Shape, public ability::ITransform, public ability::INotify {
public:
    Scale();
    Scale(const Scale&) = delete;
    Scale& operator=(const Scale&) = delete;
    ~Scale() override = default;

    ability::ITransform* QueryInterfaceITransform() override { return this; }
    ability::INotify* QueryInterfaceINotify() override { return this; }

    // After the option changed: the defaults take it and the bar is placed afresh.
    void Recalc() override;
    void Render(IPainter* painter) override;
    void _UpdatePoint() override;
    void _RenderMode(bool on) override;
    // The box of the ends and of the two end ticks' tips, grown by margin.
    tools::direct2d::rectf _OutsideRect(float margin) override;
    void InitializePosition() override;
    base::Shape* HitTest(const pointd& p) override;
    // The bar, then its text box by the anchor's displacement unless the text box is itself
    // selected (the selection moves it).
    void Move(const IDrag::Param& param) override;
    void Transform(const IDrag::Param& param) override;
    void ChangeScale(const ability::Parameter& parameter) override;
    void ChangeCalibration(const ability::Parameter& parameter) override;

    virtual void Visible(bool visible) { mVisible = visible; }
    virtual void _SaveDefault();
    virtual void _LoadDefault();

    void Link(ScaleInfo* text, CalibrationInfo* calibration) noexcept
    {
        mText = text;
        mCalibration = calibration;
    }

    // The nearest value of the 1-2-5 series from 1e-6 to 1e7 (a midpoint goes up); 0 beyond.
    static double _RoundLength(double x);

    double Length() const noexcept { return mLength; }
    double DivisionPixels() const noexcept { return mDivisionPixels; }
    int Divisions() const noexcept { return mDivisions; }
    bool IsAxisAligned() const noexcept { return mAxisAligned; }
    IUnit::eType& Unit() noexcept { return mUnit; }

    static inline pointd mDefPoint[4] = {};
    static inline double mDefDivisionPixels = 50.0;
    static inline int mDefDivisions = 3;
    static inline bool mDefVisible = false;

protected:
    void _UpdateLength(double zoom, const ICalibration* calibration, bool force);
    // A horizontal bar whose anchor lies 20 px left of x, 50 px above the bottom.
    void _Place(double x, double height);
    // The text box's length from the length field, the divisions and the unit.
    void _UpdateTextBox(const ICalibration* calibration);
    // One division, pointing towards the anchor.
    pointd _Division() const;
    // The tick at p: from p to the point length px along the bar, turned -90 degrees about p.
    pointd _TickEnd(const pointd& p, double length) const;

    double mLength = 0.0;
    IUnit::eType mUnit = IUnit::um;
    double mDivisionPixels = 50.0;
    int mDivisions = 3;
    bool mAxisAligned = false;
    ScaleInfo* mText = nullptr;
    CalibrationInfo* mCalibration = nullptr;
};

}  // namespace zel::shape::system
