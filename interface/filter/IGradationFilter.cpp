/*
 * Works out the result for all 256 channel values in a table, then replaces blue, green and red of
 * each pixel by lookup.
 */
#include "interface/filter/IGradationFilter.h"

#include "interface/filter/pixels.h"

namespace zel {

IGradationFilter::IGradationFilter() : IImageFilter(eGradation) {}
IGradationFilter::~IGradationFilter() = default;

int IGradationFilter::_Calc(int q, int c)
{
    // With q 32, 47 leaves 15 and goes down to 32, 48 leaves 16 and goes up to 64, and 250 would
    // reach 256, so it is held at 255.
    const int rest = q != 0 ? c % q : 0;
    if (rest < q / 2)
        return c - rest;
    const int up = c - rest + q;
    return up > 255 ? 255 : up;
}

void IGradationFilter::Exec(tools::direct2d::wic& image)
{
    if (mLevel < 0 || mLevel > kMaxLevel)
        return;
    _Exec(image, filter_detail::Whole(image));
}

void IGradationFilter::_Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& area)
{
    // Tested here too because a derived class can call this directly, and shifting by a negative
    // level is undefined.
    if (mLevel < 0 || mLevel > kMaxLevel)
        return;
    unsigned char table[256];
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(mLevel == 0 ? (c < 128 ? 0 : 255) : _Calc(256 >> mLevel, c));
    filter_detail::ForEachPixel(image, area, [&table](unsigned char* p, int, int) {
        p[0] = table[p[0]];
        p[1] = table[p[1]];
        p[2] = table[p[2]];
    });
}

tools::string IGradationFilter::String() { return tools::string::Formatter(L"%s:%d", _Lookup(L"レベル"), mLevel); }

}  // namespace zel
