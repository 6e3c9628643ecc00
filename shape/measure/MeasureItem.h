#pragma once

#include <array>
#include <atomic>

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
struct ResultDisplay;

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
// The texts are made when they are first read after a change: a count's thousands of
// particles have five results each, and the list reads only the rows it shows.
// Owned by its measurement's result set; changed under the shape controller's lock on the GUI
// thread. Its texts are read there and by the render thread's labels; the first reader after
// a change makes them under a lock of their own, so two readers never make them at once.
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
    double Value() const { return Value(DisplayUnit()); }
    // The same with the display unit given.
    double Value(IUnit::eType display) const;
    double Pixel() const noexcept { return mPixel; }
    double RawValue() const noexcept { return mValue; }
    IUnit::eType Unit() const noexcept { return mUnit; }
    const tools::string& Name() const;
    const tools::string& CaptionValue() const
    {
        _MakeTexts();
        return mCaptionValue;
    }
    // "name = value".
    tools::string CaptionNameValue() const;
    const tools::string& Text(int column) const
    {
        _MakeTexts();
        return mText[column];
    }
    // The type's display flag and the item's own flag.
    bool IsEnable() const;
    // The same with the display flags given.
    bool IsEnable(const ResultDisplay& display) const noexcept;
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

    // The texts are made again, from the value, the owner's name and the display settings,
    // when they are next read: after a renumbering or a change of the settings.
    void _UpdateCaption() noexcept { mTextsMade.store(false, std::memory_order_release); }
    // The shape column's text of a result of the shape: its name, a child's under its parent's.
    static tools::string OwnerCaption(measure::Shape* shape);

    // The display settings (the measure setting's; micrometres, 2 decimals and no flag
    // before a setting exists).
    static IUnit::eType DisplayUnit();
    // The unit a value measured in `measured` is shown in: pixels stay pixels (a picture
    // without a calibration has no length to convert them to), others the display unit.
    static IUnit::eType DisplayUnit(IUnit::eType measured) { return Shown(measured, DisplayUnit()); }
    static IUnit::eType Shown(IUnit::eType measured, IUnit::eType display) noexcept
    {
        return measured == IUnit::pix ? IUnit::pix : display;
    }
    static int Decimal();
    static bool DisplayFlag(int type);
    // The rounding of the shown values: half away from zero at decimals.
    static double Round(double value, int decimals);
    static void Initialize();

protected:
    // Makes the texts if a change left them to be made.
    void _MakeTexts() const;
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
    // Whether the texts below are those of the present value; they start empty and made.
    mutable std::atomic<bool> mTextsMade{true};
    mutable tools::string mCaptionValue;
    mutable std::array<tools::string, kColumns> mText;
};

// The measure setting's display flags and unit as they are now: a pass over every result of a
// view (a count's particles have five each, thousands of them) reads the setting once instead of
// once for each result. A plain value, taken where the pass starts.
struct ResultDisplay {
    std::array<bool, MeasureItem::kNamedTypes> flags{};
    IUnit::eType unit = IUnit::um;
    static ResultDisplay Now();
};

inline bool MeasureItem::IsEnable(const ResultDisplay& display) const noexcept
{
    return mEnable && mType >= 0 && mType < kNamedTypes && display.flags[static_cast<size_t>(mType)];
}

}  // namespace zel::shape::measure
