#pragma once

#include "interface/container/array.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::base {

// The end cap of a line: arrow heads (styles 1, 2), bars across the line (3 to 5) and
// crosses (6, 7); 0 is none. Point 0 is the tip; styles 6 and 7 use five points, the others
// three: the owner sizes the array whenever it sets the style, before Update. The owner
// draws the cap as lines from point 0 to each other point. Coordinates: those of the line.
class Cap {
public:
    using pointd = tools::graphic::pointd;

    Cap() = default;
    virtual ~Cap() = default;

    // The length from the tip and half angle in degrees of a style; 0 for none or unknown.
    static double Length(int style);
    static double HalfAngle(int style);

    // The points for the current style at tip, pointing back along the line towards from.
    void Update(const pointd& from, const pointd& tip);
    // Within margin of one of the cap's segments.
    bool HitTest(const pointd& p, float margin) const;

    int mStyle = 0;
    tools::container::array<pointd> mPoints;
};

}  // namespace zel::shape::base
