#pragma once

// The histogram of a picture for one channel with a value range picked by two handles. The
// range is dragged by either handle or between them, or stepped by the wheel over the control
// (Qt delivers the wheel to the widget under the mouse, whatever has the focus). The owner
// hears of a drag at its release and of a burst of wheel steps 400 ms after the last one;
// AutoThreshold and the setters are silent. GUI thread only.
//
// Coordinates: widget pixels. The plot is the widget less 10 pixels left and right and 24 at
// the bottom; a value v sits at x = W * v / 255 + 10 with W the plot width, and the mouse maps
// back over the whole width as v = x * 255 / width.

#include <QTimer>
#include <QWidget>

#include "control/custom/HistogramRange.h"
#include "tools/direct2d/wic.h"

namespace zel::control::custom {

class Event;

class Histogram : public QWidget {
    Q_OBJECT

public:
    enum eMode { Luminance = 0, Red = 1, Green = 2, Blue = 3 };

    // The owner is kept by reference, not owned.
    explicit Histogram(Event& owner, QWidget* parent = nullptr);
    ~Histogram() override;

    // Counts the picture and redraws; an empty picture changes nothing.
    void Image(const tools::direct2d::wic& image);
    void Mode(eMode mode);
    eMode Mode() const { return mMode; }
    int MinPos() const { return mRange.MinPos(); }
    int MaxPos() const { return mRange.MaxPos(); }
    // Sets the range (each limited to 0..255, crossed values swapped) and redraws.
    void SetRange(int minPos, int maxPos);
    void Reverse(bool on);
    bool Reverse() const { return mReverse; }
    // MinPos 0 and MaxPos the automatic threshold of the shown channel.
    void AutoThreshold();
    double Mean(eMode mode) const { return mRange.Mean(mode); }
    const HistogramRange& Range() const { return mRange; }

    static constexpr int WheelRestMs = 400;

protected:
    HistogramRange::eActive _HitTest(const QPoint& point) const;
    QRect _InnerRect() const;
    int _X(int value) const;
    int _Value(int x) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void _UpdateCursor();

    Event& mOwner;
    eMode mMode = Luminance;
    HistogramRange mRange;
    bool mReverse = false;
    QTimer mWheelTimer;
};

}  // namespace zel::control::custom
