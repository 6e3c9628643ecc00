#pragma once

// The tone-curve editor for four channels (0 master, 1 red, 2 green, 3 blue). A click adds a
// point (or moves the one within 5 of its x), a drag moves it, a drag onto a neighbour or a
// right click removes it. Every change is written at once into the channel's table of the
// tone-curve filter and reported to the owner; without a filter nothing is written or
// reported. Behind the curve the picture's histogram of the channel can be shown, and the
// picked colour marked on the curve. GUI thread only.
//
// Coordinates: the curve's 0..255 x 0..255 maps onto the whole widget, y upward.

#include <cstdint>

#include <QPointer>
#include <QWidget>

#include "control/custom/ToneCurvePoints.h"
#include "tools/direct2d/wic.h"
#include "tools/graphic/histogram.h"

class QLabel;

namespace zel {
class ITornCurveFilter;
}

namespace zel::control::custom {

class Event;

class ToneCurve : public QWidget {
    Q_OBJECT

public:
    // The owner is kept by reference, not owned.
    explicit ToneCurve(Event& owner, QWidget* parent = nullptr);
    ~ToneCurve() override;

    // The filter whose tables the control writes; not owned.
    void Filter(ITornCurveFilter* filter) { mFilter = filter; }
    void Initialize();
    void Reset() { mPoints.Reset(); }
    std::vector<QPoint>& ControlPoints(int channel) { return mPoints.Points(channel); }
    void Mode(int channel);
    int Mode() const { return mChannel; }
    bool& ShowHistogram() { return mShowHistogram; }
    bool& ShowPickupColor() { return mShowPickupColor; }
    bool& Adsorption() { return mAdsorption; }
    // The label that shows the curve point under the mouse; not owned.
    void LocationStatic(QLabel* label);
    // A colour 0x00BBGGRR.
    void PickupColor(const uint32_t& colour);
    void Image(const tools::direct2d::wic& image);

    void ChangeControlPoints();
    void AddControlPoint();
    void AddControlPoint(const QPoint& point);
    void RemoveControlPoint(int index);
    int HitIndex() const { return mHit; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int _HitTest(const QPointF& at) const;
    int _PickedValue() const;
    void _UpdateCursor();

    Event& mOwner;
    ITornCurveFilter* mFilter = nullptr;
    int mChannel = 0;
    tools::graphic::histogram mHistogram;
    ToneCurvePoints mPoints;
    bool mShowHistogram = true;
    bool mDragging = false;
    int mHit = -1;
    QPointer<QLabel> mLocation;
    bool mShowPickupColor = false;
    uint32_t mPicked = 0;
    bool mAdsorption = true;
};

}  // namespace zel::control::custom
