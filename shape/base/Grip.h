#pragma once

#include "tools/direct2d/brush.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"

namespace zel {
class IPainter;
}

namespace zel::shape::base {

// One handle of a tracker: a small square on a characteristic point of the selected shape.
// A value held in its tracker's array. Coordinates are those of the shape's points.
class Grip {
public:
    // The two brushes grips are drawn with: black outline, green fill. Made on the painter's
    // target for one drawing and dropped with it, so that views drawing on their own render
    // threads never share a brush.
    struct Brushes {
        tools::direct2d::brush outline;
        tools::direct2d::brush fill;
        // Throws zel::tools::exception when the target cannot make a brush.
        static Brushes Make(IPainter& painter);
    };

    // The cursor a grip shows.
    enum eCursor { eNwSe = 0, eNeSw = 1, eWe = 2, eNs = 3 };

    // Inside the square widened by 2 on every side: left and top inclusive, right and
    // bottom exclusive, the point taken as floats.
    bool HitTest(const tools::graphic::pointd& point) const;
    // The square, filled green and outlined black with width 1, drawn aliased (the target's
    // antialias mode is restored, also when drawing throws). Nothing unless both brushes exist.
    void Render(IPainter& painter, const Brushes& brushes) const;
    // The square becomes centre +- half size.
    void Place(const tools::graphic::pointd& centre);

    tools::graphic::pointd mCenter;
    tools::direct2d::rectf mSquare;
    double mHalfSize = 3.0;
    int mCursor = eNwSe;
};

}  // namespace zel::shape::base
