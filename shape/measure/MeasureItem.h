#pragma once

#include <array>

#include "interface/IOutputItem.h"
#include "interface/IUnit.h"
#include "shape/measure/PixelCalibration.h"
#include "shape/measure/StatisticsList.h"
#include "tools/direct2d/brush.h"
#include "tools/direct2d/font.h"
#include "tools/direct2d/target.h"
#include "tools/direct2d/types.h"
#include "tools/string.h"

namespace zel {
class ICalibration;
}

namespace zel::shape::measure {

class Shape;

// The unit text of a statistics type: areas the unit's square name, ratios "%", angles "°",
// counts nothing, everything else the unit's name.
void UnitName(tools::string& out, StatisticsList::eType type, IUnit::eType unit);
// A value of a statistics type from one unit into another: lengths linearly, areas by the
// squared factor, everything else (ratios, angles, counts) unchanged. Unchanged too when
// there is no unit table.
double ConvertValue(StatisticsList::eType type, IUnit::eType from, double value, IUnit::eType to);

// One result of a measurement: a row of the measure list and a line of its label. Holds the
// pixel value (image pixels, or pixels squared for areas), the calibrated value in its own
// unit, and the texts shown, which follow the measure setting's display unit and decimals.
// Owned by its measurement's result set; runs under the shape controller's lock.
class MeasureItem : public IOutputItem {
public:
    // What was measured; the names are looked up by Initialize. Do not renumber.
    enum eType : int {
        eLength = 0,
        ePerimeter = 1,
        eCircumference = 2,
        eArea = 3,
        eRadius = 4,
        eDiameter = 5,
        eAngle = 6,
        eHorizontal = 7,
        eVertical = 8,
        eDiagonal = 9,
        eAreaRatio = 10,
        eCount = 11,
        eHiddenCount = 13,  // never shown
    };
    static constexpr int kNamedTypes = 12;
    // The four column texts.
    enum eColumn { eColumnShape, eColumnName, eColumnValue, eColumnUnit, kColumns };

    MeasureItem(measure::Shape* owner, eType type, StatisticsList::eType statistics);
    // Owner, types, values, unit and enabled flag; the texts start empty.
    explicit MeasureItem(const MeasureItem* source);
    // Everything, the texts included.
    MeasureItem(const MeasureItem& other);
    MeasureItem& operator=(const MeasureItem& other);
    ~MeasureItem() override = default;

    // The calibrated value of a pixel quantity: x resolution (squared for areas), x the
    // real-size ratio (squared for areas) when it is not 1; then the texts.
    void Set(double pixel, const PixelCalibration& calibration);
    // A value without unit or pixels (an angle).
    void Set(double value);
    // Recalibrates from the kept pixel value, like Set. Angles, counts and percentages keep
    // their values: they do not depend on the calibration.
    void ChangeCalibration(const ICalibration* calibration);

    // The value in the display unit (angles as they are).
    double Value() const;
    double Pixel() const noexcept { return mPixel; }
    double RawValue() const noexcept { return mValue; }
    IUnit::eType Unit() const noexcept { return mUnit; }
    const tools::string& Name() const;
    const tools::string& CaptionValue() const noexcept { return mCaptionValue; }
    // "name = value".
    tools::string CaptionNameValue() const;
    const tools::string& Text(int column) const { return mText[column]; }
    // The type's display flag and the item's own flag.
    bool IsEnable() const;
    void Enable(bool on) noexcept { mEnable = on; }
    eType Type() const noexcept { return mType; }
    StatisticsList::eType StatisticsType() const noexcept { return mStatisticsType; }
    measure::Shape* Owner() const noexcept { return mOwner; }

    // The unit text of the statistics type in the display unit, an area's "2" raised in a
    // font of 0.7 times the size.
    void RenderUnitName(const tools::direct2d::rectf& box, tools::direct2d::target& target,
                        tools::direct2d::font& font, const tools::direct2d::brush& brush) const;
    tools::direct2d::sizef SizeUnitName(tools::direct2d::font& font) const;

    void ToString(tools::container::array<const wchar_t*>& columns) override;
    IShape* Shape() override;
    bool IsEmpty() const override { return false; }

    // Rebuilds the four texts from the value and the display settings.
    void _UpdateCaption();
    // The same with the shape column's text given: the owner's caption, made once for all the
    // results of one shape (a count captions thousands of particles with five results each).
    void _UpdateCaption(const tools::string& owner);
    // The shape column's text of a result of the shape: its name, a child's under its parent's.
    static tools::string OwnerCaption(measure::Shape* shape);

    // While one lives on the calling thread, Set leaves the texts of an enabled result as they
    // are: for a holder that runs the manager's renumbering update next, whose caption pass
    // writes every enabled result's texts again from the new numbers (a count's thousands of
    // particles were captioned twice). Disabled results, which that pass skips, still get theirs.
    class LaterCaptions {
    public:
        LaterCaptions() noexcept;
        ~LaterCaptions();
        LaterCaptions(const LaterCaptions&) = delete;
        LaterCaptions& operator=(const LaterCaptions&) = delete;
        // Whether one lives on the calling thread.
        static bool Active() noexcept;
    };

    // The display settings (the measure setting's; micrometres, 2 decimals and no flag
    // before a setting exists).
    static IUnit::eType DisplayUnit();
    // The unit a value measured in `measured` is shown in: pixels stay pixels (a picture
    // without a calibration has no length to convert them to), others the display unit.
    static IUnit::eType DisplayUnit(IUnit::eType measured);
    static int Decimal();
    static bool DisplayFlag(int type);
    // The rounding of the shown values: half away from zero at decimals.
    static double Round(double value, int decimals);
    static void Initialize();

protected:
    // _UpdateCaption, unless a LaterCaptions leaves an enabled result's texts for later.
    void _Caption();
    bool _IsAreaType() const noexcept
    {
        return mStatisticsType == StatisticsList::eArea || mStatisticsType == StatisticsList::eAreaOnly;
    }

    measure::Shape* mOwner;
    eType mType;
    StatisticsList::eType mStatisticsType;
    double mPixel = 0.0;
    double mValue = 0.0;
    IUnit::eType mUnit = static_cast<IUnit::eType>(-1);
    bool mEnable = true;
    tools::string mCaptionValue;
    std::array<tools::string, kColumns> mText;
};

}  // namespace zel::shape::measure
