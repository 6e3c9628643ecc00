#pragma once

#include "interface/IUnit.h"
#include "shape/ability/INotify.h"
#include "shape/system/Shape.h"

namespace zel {
class ICalibration;
}

namespace zel::shape::system {

// The calibrated grid over the whole view: lines (style 0), axes with ticks (1), concentric
// circles (2) or axes only (3), spaced by a pitch in a length unit (or view pixels for pix)
// and anchored at its one point, the origin. The pitch in view pixels follows zoom and
// calibration; a pitch too dense to show (under one image pixel, or more lines than the view
// has pixels) draws nothing but the axes of style 3. Its option record refers to its
// fields, so it cannot be copied. Coordinates: view pixels.
class Grid : public Shape, public ability::INotify {
public:
    Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    ~Grid() override = default;

    ability::INotify* QueryInterfaceINotify() override { return this; }

    // After the option changed: the defaults take it and the origin returns to the centre.
    void Recalc() override;
    void Render(IPainter* painter) override;
    // The line fields, then style, pitch and unit.
    void Save(archive::Archive& archive) const override;
    void Load(archive::Archive& archive) override;
    void _UpdatePoint() override;
    // The origin at the view's centre, the pitch from the view's zoom and calibration.
    void InitializePosition() override;
    void ChangeViewSize(const tools::direct2d::sizef& delta) override;
    // The grid itself wherever the point is, while it is selectable; else nothing.
    base::Shape* HitTest(const pointd& p) override;

    void ChangeScale(const ability::Parameter& parameter) override;
    void ChangeCalibration(const ability::Parameter& parameter) override;

    virtual void _SaveDefault();
    virtual void _LoadDefault();

    double PitchPixels() const noexcept { return mPitchPixels; }
    int Count() const noexcept { return mCount; }
    const pointd& Offset() const noexcept { return mOffset; }
    int Style() const noexcept { return mStyle; }

    // The class-wide defaults (the settings-file ones live in the measure setting when it
    // exists).
    static inline int mDefStyle = 1;
    static inline double mDefPitch = 50.0;
    static inline IUnit::eType mDefUnit = IUnit::um;
    static inline bool mDefVisible = false;

protected:
    void _UpdatePitch(double zoom, const ICalibration* calibration);
    void _UpdateCount();

    bool mSelectable = false;
    tools::direct2d::sizef mViewSize;
    int mStyle = 1;
    double mPitch = 50.0;
    IUnit::eType mUnit = IUnit::um;
    double mPitchPixels = 0.0;
    int mCount = 0;
    pointd mOffset;
};

}  // namespace zel::shape::system
