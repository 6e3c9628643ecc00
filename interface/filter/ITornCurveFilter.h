#pragma once

#include "interface/filter/IImageFilter.h"

namespace zel {

// The tone curve, in place: blue becomes T3[T0[blue]], green T2[T0[green]], red
// T1[T0[red]] (T0 master, T1 red, T2 green, T3 blue), using the low byte of each entry;
// alpha is kept. Created enabled with identity tables; the tone-curve editor writes the
// tables.
class ITornCurveFilter : public IImageFilter {
public:
    static constexpr int kTables = 4;
    static constexpr int kEntries = 256;

    ITornCurveFilter();
    ITornCurveFilter(const ITornCurveFilter&) = default;
    ITornCurveFilter& operator=(const ITornCurveFilter&) = default;
    ~ITornCurveFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;

    // The 256 entries of table i (0 master, 1 red, 2 green, 3 blue); null for any other i.
    int* Table(int i) { return i >= 0 && i < kTables ? mTable[i] : nullptr; }
    // Every table back to identity (entry k is k).
    void ClearTable();

private:
    int mTable[kTables][kEntries];
};

}  // namespace zel
