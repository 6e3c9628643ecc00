#pragma once

#include <array>

#include "interface/IUnit.h"
#include "interface/container/array.h"
#include "interface/container/set.h"
#include "shape/measure/StatisticsItem.h"
#include "tools/string.h"

namespace zel {
class IOutputItem;
}

namespace zel::shape::measure {

class Adapter;
class MeasureItem;
class Plane;
struct ResultDisplay;

// The statistics of one measure plane: one row per statistics type 0 to 6 over the enabled
// result items of the view's measurements, in the display unit; row 3 (area ratio) is the
// area row as a percentage of the image's area. Owned by the plane's manager; runs under the
// shape controller's lock.
class StatisticsList {
public:
    // Which row an item feeds and how its value converts between units. Stored with the
    // items: do not renumber.
    enum eType : int {
        eLength = 0,
        ePerimeter = 1,
        eArea = 2,
        eAreaRatio = 3,
        eRadius = 4,
        eDiameter = 5,
        eAngle = 6,
        eOther = 7,       // no row
        eCount = 8,       // no row; no unit, no decimals
        eAreaOnly = 9,    // an area kept out of the rows
        eRatioOnly = 10,  // a ratio kept out of the rows
    };
    static constexpr int kRows = 7;

    StatisticsList();
    StatisticsList(const StatisticsList&) = delete;
    StatisticsList& operator=(const StatisticsList&) = delete;
    ~StatisticsList() = default;

    // The plane whose camera view gives the image area (not owned).
    void Plane(measure::Plane* plane) noexcept { mPlane = plane; }
    bool& Enable() noexcept { return mEnable; }

    void Clear();
    // Counts an enabled item of a row type whose display flag is on, in the display unit.
    void Add(const MeasureItem* item, const ResultDisplay& display);
    // Every row's results, then the area ratio row.
    void Calc();
    // The image area first, then every adapter's item; nothing while accumulation is off.
    void Collect(const tools::container::set<Adapter>& adapters);
    // Collect in steps, for a caller that walks the items anyway: Begin takes the image area and
    // empties the rows (false, and nothing done, while accumulation is off), then Add for each
    // item and Calc.
    bool Begin();
    // The image's area in the display unit squared from the view's calibration and image
    // size; unchanged without a camera view or calibration.
    void UpdateImageArea();

    // Shares the buffer of the seven rows.
    tools::container::array<IOutputItem*> List() const { return mOutput; }
    StatisticsItem& Row(int type) { return mRows[type]; }
    double ImageArea() const noexcept { return mImageArea; }

    // The row names, translated by Initialize (the keys until then).
    static const tools::string& Name(int type);
    static void Initialize();

private:
    measure::Plane* mPlane = nullptr;
    std::array<StatisticsItem, kRows> mRows;
    double mImageArea = 0.0;
    IUnit::eType mUnit = IUnit::um;
    tools::container::array<IOutputItem*> mOutput;
    bool mEnable = true;
};

}  // namespace zel::shape::measure
