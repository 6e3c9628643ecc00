/*
 * Sorts the values of result items into rows by statistics type and derives the area ratio row
 * from the area row. A pass runs Begin, Add for the items, then Calc; Collect does all three for a
 * set of adapters. Begin also renews the image area, which Calc divides by.
 */
#include "shape/measure/StatisticsList.h"

#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IEnvironment.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPresenter.h"
#include "shape/measure/Adapter.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/PixelCalibration.h"
#include "shape/measure/Plane.h"

namespace zel::shape::measure {

namespace {

std::array<tools::string, StatisticsList::kRows>& RowNames()
{
    // The order must match eType, since a type is used directly as the index.
    static std::array<tools::string, StatisticsList::kRows> names = {
        L"長さ", L"周囲長", L"面積", L"面積率", L"半径", L"直径", L"角度",
    };
    return names;
}

}  // namespace

StatisticsList::StatisticsList()
{
    // The output list points into mRows, so it stays valid as long as this object and needs no
    // refilling.
    for (StatisticsItem& row : mRows)
        mOutput.Add(&row);
}

const tools::string& StatisticsList::Name(int type)
{
    static const tools::string none;
    return type >= 0 && type < kRows ? RowNames()[type] : none;
}

void StatisticsList::Initialize()
{
    const IEnvironment* e = IEnvironment::Instance();
    // Without an environment the untranslated keys remain as names.
    if (!e)
        return;
    auto& names = RowNames();
    names[0] = e->Lookup(L"長さ");
    names[1] = e->Lookup(L"周囲長");
    names[2] = e->Lookup(L"面積");
    names[3] = e->Lookup(L"面積率");
    names[4] = e->Lookup(L"半径");
    names[5] = e->Lookup(L"直径");
    names[6] = e->Lookup(L"角度");
}

void StatisticsList::Clear()
{
    for (StatisticsItem& row : mRows)
        row.Clear();
}

void StatisticsList::Add(const MeasureItem* item, const ResultDisplay& display)
{
    if (!item)
        return;
    const int t = item->StatisticsType();
    // Types from eOther upwards have no row and are dropped here, as are items not enabled for
    // this display.
    if (t < 0 || t >= kRows || !item->IsEnable(display))
        return;
    mRows[t].Add(item->Value(display.unit));
}

void StatisticsList::Calc()
{
    const int decimals = MeasureItem::Decimal();
    for (StatisticsItem& row : mRows)
        row.Calc(decimals);
    // Has to follow the loop: it reads the area row's finished range, mean and deviation, and
    // replaces what the loop wrote in the ratio row.
    const StatisticsItem& area = mRows[eArea];
    if (area.mCount > 0 && MeasureItem::DisplayFlag(MeasureItem::eAreaRatio)) {
        StatisticsItem& ratio = mRows[eAreaRatio];
        // With an image area of 200, areas 10 and 30 give minimum 5, maximum 15, mean 10 and sum
        // 20 percent. An image area of 0 gives 0 instead of a division by zero.
        auto percent = [this](double v) { return mImageArea == 0.0 ? 0.0 : v / mImageArea * 100.0; };
        ratio.mMin = percent(area.mMin);
        ratio.mMax = percent(area.mMax);
        ratio.mRange = percent(area.mRange);
        ratio.mMean = percent(area.mMean);
        ratio.mSum = percent(area.mSum);
        ratio.mDeviation = percent(area.mDeviation);
        ratio.mCount = area.mCount;
        // A sum of squares does not scale by the same factor as the other figures, so it is set to
        // 0.
        ratio.mSumSquare = 0.0;
        ratio.UpdateText(decimals);
    }
}

bool StatisticsList::Begin()
{
    // While switched off, the rows keep the figures of the last pass.
    if (!mEnable)
        return false;
    // Before the rows, so that a changed image, calibration or display unit shows in the
    // area ratio of this very calculation.
    UpdateImageArea();
    Clear();
    return true;
}

void StatisticsList::Collect(const tools::container::set<Adapter>& adapters)
{
    if (!Begin())
        return;
    // Taken once, so that the whole pass adds up values in the same unit.
    const ResultDisplay display = ResultDisplay::Now();
    for (int i = 0; i < adapters.Size(); ++i)
        if (const Adapter* adapter = adapters[i])
            Add(adapter->mItem, display);
    Calc();
}

void StatisticsList::UpdateImageArea()
{
    ICameraView* view = mPlane ? mPlane->CameraView() : nullptr;
    const ICalibration* c = view ? view->Calibration() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    if (!c || !presenter)
        return;
    mUnit = c->Unit();
    const tools::graphic::pointd size = presenter->ImageSize();
    const double w = static_cast<float>(size.x);
    const double h = static_cast<float>(size.y);
    // Computed in the calibration's unit first, which is what mUnit keeps, and converted below
    // only if the display unit differs.
    mImageArea = PixelCalibration::Of(*c, mUnit).Area(w * h);
    const IUnit::eType display = MeasureItem::DisplayUnit(mUnit);
    if (display != mUnit) {
        const IUnit* units = IUnit::Instance();
        // Without the unit table the area becomes 0, and Calc then shows the ratios as 0.
        mImageArea = units ? units->ConvertSquare(mUnit, mImageArea, display) : 0.0;
    }
}

}  // namespace zel::shape::measure
