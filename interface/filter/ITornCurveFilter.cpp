/*
 * Applies tone curves by folding four tables into one byte table per channel, then mapping each
 * pixel through those.
 */
#include "interface/filter/ITornCurveFilter.h"

#include "interface/filter/pixels.h"

namespace zel {

ITornCurveFilter::ITornCurveFilter() : IImageFilter(eTornCurve)
{
    mEnable = true;
    // The table member has no initialiser, so its entries would be indeterminate without this
    // call.
    ClearTable();
}

ITornCurveFilter::~ITornCurveFilter() = default;

void ITornCurveFilter::ClearTable()
{
    for (auto& table : mTable)
        for (int k = 0; k < kEntries; ++k)
            table[k] = k;
}

void ITornCurveFilter::Exec(tools::direct2d::wic& image)
{
    // The composed tables, one per channel: each entry's low byte indexes the next table.
    unsigned char blue[kEntries], green[kEntries], red[kEntries];
    for (int c = 0; c < kEntries; ++c) {
        // The mask keeps the index inside the next table: 256 becomes 0. With T0[10] = 20 and
        // T3[20] = 35, blue[10] is 35.
        const int master = mTable[0][c] & 0xFF;
        blue[c] = static_cast<unsigned char>(mTable[3][master] & 0xFF);
        green[c] = static_cast<unsigned char>(mTable[2][master] & 0xFF);
        red[c] = static_cast<unsigned char>(mTable[1][master] & 0xFF);
    }
    filter_detail::ForEachPixel(image, filter_detail::Whole(image), [&](unsigned char* p, int, int) {
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
    });
}

}  // namespace zel
