#pragma once

#include "tools/align16.h"
#include "tools/graphic/pointd.h"

namespace zel::imaging::edge {

// Walks over 32-bit blue, green, red, alpha pixels (rows `stride` bytes apart; alpha is never
// looked at) that leave a seed pixel until the colour leaves a band around the seed's colour.
// Coordinates in whole image pixels, y downward; -1 in a coordinate means nothing was found. The band lives in a six-byte block the caller owns:
// upper and lower blue, upper and lower green, upper and lower red; a colour is inside when
// lower < value < upper on all three channels, except that an end which reached the limit 0 or
// 255 (the seed's value minus or plus the tolerance, clamped) holds that limit too: a white or
// saturated seed then matches its own colour. The lower end 255 and the upper end 0 stay strict,
// so a tolerance of 0 still lets nothing in. The walks change neither the band nor the pixels.
// A start outside the picture finds nothing and reads no pixel. The bool before the direction
// has no effect. Called on any thread; no state.

// One channel of the band: lower < value < upper, with an end at 0 or 255 inclusive.
inline bool band_inside(unsigned char lower, unsigned char upper, unsigned char value)
{
    return (lower < value || (lower == 0 && value == 0)) && (value < upper || (upper == 255 && value == 255));
}

// The same band as inclusive limits: first <= value <= last. An empty band (nothing inside)
// gives first 255 and last 0.
inline void band_limits(unsigned char lower, unsigned char upper, unsigned char& first, unsigned char& last)
{
    const int a = lower == 0 ? 0 : lower + 1;
    const int b = upper == 255 ? 255 : upper - 1;
    if (a > b) {
        first = 255;
        last = 0;
        return;
    }
    first = static_cast<unsigned char>(a);
    last = static_cast<unsigned char>(b);
}

// Allocates six bytes in `cond` and writes the band of `tolerance` around pixel (x, y).
void search_condition(tools::align16& cond, unsigned char* bits, int stride, unsigned char tolerance, int x, int y);

// Along row y from x (right when forward, else left), the start not examined: (x', y) for the
// first pixel outside the band, or (-1, y) when the row ends first.
tools::graphic::pointd search_horz(tools::align16& cond, unsigned char* bits, int width, int stride, int x, int y, bool, bool forward);
// The same down (forward) or up column x: (x, y'), y' = -1 when the column ends first.
tools::graphic::pointd search_vert(tools::align16& cond, unsigned char* bits, int height, int stride, int x, int y, bool, bool forward);
// From (x, y) in steps of (dx, dy): the truncated position of the first pixel outside the band,
// or of the first position past a border. A zero step tests the start alone.
tools::graphic::pointd search_angle(tools::align16& cond, unsigned char* bits, int width, int height, int stride, int x, int y, bool,
                   double dx, double dy);

}  // namespace zel::imaging::edge
