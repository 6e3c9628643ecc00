#pragma once

#include "tools/graphic/pointd.h"

namespace zel::tools::graphic {

// An arc of a circle, in the coordinates of its points (pixels, y down). It runs from Start()
// to End() through increasing angles (angle::Get's sense: clockwise on screen) over Sweep()
// degrees, 0 to 360.
class arc {
public:
    // How the three points of the constructor are read.
    enum eMode {
        ThreePoints = -1,   // (start, end, a point on the arc between them)
        Small = 0,          // (centre, start, end): the smaller of the two arcs (<= 180)
        Large = 1,          // (centre, start, end): the larger of the two arcs (>= 180)
        Forward = 2,        // (centre, start, end): from start through increasing angles to end
    };

    arc() = default;
    // With a bool as mode, false picks the small and true the large arc. In the centre forms
    // the radius is the distance of start from the centre and the end is moved onto the
    // circle along its direction. The arc is invalid (all zero, every measure 0) when the
    // three points of ThreePoints lie on one line or two coincide, or when start coincides
    // with the centre.
    arc(const pointd& a, const pointd& b, const pointd& c, int mode = Forward);

    bool IsValid() const { return mValid; }
    const pointd& Center() const { return mCenter; }
    const pointd& Start() const { return mStart; }
    const pointd& End() const { return mEnd; }
    double Radius() const { return mRadius; }
    double StartAngle() const { return mStartAngle; }   // degrees, [0, 360)
    double Sweep() const { return mSweep; }             // degrees, [0, 360]

    // The length of the arc; with close plus the chord from end to start.
    double Length(bool close) const;
    // The area between the arc and its chord (the circular segment); the whole disc for a
    // sweep of 360.
    double Area() const;
    // True when the direction (degrees) lies on the arc, ends included.
    bool IsContainAngle(double degrees) const;
    // True when the direction of p seen from the centre lies on the arc.
    bool IsContainAngle(const pointd& p) const;

private:
    void _FromCentre(const pointd& centre, const pointd& start, const pointd& end);
    void _Swap();

    pointd mCenter;
    pointd mStart;
    pointd mEnd;
    double mRadius = 0.0;
    double mStartAngle = 0.0;
    double mSweep = 0.0;
    bool mValid = false;
};

}  // namespace zel::tools::graphic
