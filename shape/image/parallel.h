#pragma once

#include "interface/container/array.h"
#include "interface/container/set.h"
#include "interface/container/two.h"
#include "tools/direct2d/wic.h"
#include "tools/graphic/pointd.h"

#include <QPoint>

namespace zel::shape::image {

// A set of parallel, roughly vertical edge lines at equal spacing (a ruler, a grating, a line
// pattern) and their mean spacing: the dark objects are labelled, their outlines traced, the
// vertical pieces of the outlines kept, the best horizontal band's run of equally spaced lines
// chosen and finally redrawn exactly parallel at exactly equal spacing.
//
// Lines run from their first point downward to their second, in picture pixels. Copies share
// the lines of the last search. One thread at a time.
class parallel {
public:
    using line = tools::container::two<tools::graphic::pointd, tools::graphic::pointd>;
    using lines = tools::container::set<line>;

    parallel();
    virtual ~parallel();

    // The mean spacing in pixels of the lines found in the picture with the dark objects of grey
    // value 1 to `threshold`, or -1.0 when fewer than two lines were found (Segment() is then
    // empty).
    double Search(tools::direct2d::wic& picture, int threshold);
    // The lines of the last search (a copy sharing them).
    lines Segment() const { return segments; }

protected:
    // Appends the vertical pieces of an outline of corner points to `out`; a piece that starts
    // within one pixel of where the last line of `out` ends extends that line.
    void _SearchVerticalSegment(tools::container::array<QPoint>& outline, lines& out);
    // The run of equally spaced lines among the band's lines `in`, sorted by x, into `out`;
    // near duplicates and stray lines are removed from `in` on the way.
    void _SearchEqualIntervalLine(lines& out, lines& in);
    // The mean x distance of neighbouring lines' first points; 0 without a pair.
    double _AverageDistance(lines& set);
    // The mean direction in degrees of all lines but the last; 0 for fewer than two lines.
    double _AverageAngle(lines& set);

private:
    lines segments;
};

}  // namespace zel::shape::image
