#pragma once

// The control points of a tone curve for four channels (0 master, 1 red, 2 green, 3 blue) and
// the rules by which they are added, moved and removed, without a window. Points are curve
// coordinates 0..255 x 0..255, each channel's sorted by x, the first at x = 0 and the last at
// x = 255. Plain data, one thread at a time.

#include <array>
#include <vector>

#include <QPoint>
#include <QPointF>

#include "tools/graphic/spline.h"

namespace zel::control::custom {

class ToneCurvePoints {
public:
    static constexpr int Channels = 4;
    // Points whose x lie closer than this are one point.
    static constexpr int Near = 5;
    // The grid that snapped points sit on.
    static constexpr int Grid = 16;

    ToneCurvePoints() { Initialize(); }

    // Every channel back to (0, 0) and (255, 255), its spline made anew.
    void Initialize();
    // The points only; the splines keep what they had.
    void Reset();

    std::vector<QPoint>& Points(int channel) { return mPoints[_Channel(channel)]; }
    const std::vector<QPoint>& Points(int channel) const { return mPoints[_Channel(channel)]; }

    // Adds p, or moves the point whose x lies within Near of p.x (the first and last point
    // take only p.y); the index of the added or moved point, -1 when the channel has none.
    int Add(int channel, const QPoint& p);
    // The first point goes to y = 0, the last to y = 255, an inner point is removed.
    void Remove(int channel, int index);
    // Moves point index to p; an inner point brought within 1 of a neighbour's x is removed
    // instead (the result is then -1, else the index).
    int Drag(int channel, int index, const QPoint& p);

    // Remakes the channel's spline from its points (when it has more than one) and writes its
    // 256 values, rounded half away from zero and limited to 0..255; false when not written.
    bool Table(int channel, int* table);
    // The channel's spline at x, as last made.
    double Value(int channel, double x) const;

    // A widget point of a width x height plot as a curve point, snapped to the grid when
    // asked; computed in floating point, so a plot narrower than 255 pixels works too.
    static QPoint ToControl(const QPointF& point, int width, int height, bool snap);
    // Where a curve point is drawn in the plot.
    static QPointF ToDraw(const QPoint& point, int width, int height);

private:
    static int _Channel(int channel) { return channel >= 0 && channel < Channels ? channel : 0; }
    void _MakeSpline(int channel);

    std::array<std::vector<QPoint>, Channels> mPoints;
    std::array<tools::graphic::spline, Channels> mSplines;
};

}  // namespace zel::control::custom
