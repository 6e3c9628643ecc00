/*
 * Draws a picture's channel counts and turns mouse and wheel input into changes of a value range.
 * Image fills the counts in mRange, and nothing is painted before that has succeeded. _X turns
 * values into pixels and _Value pixels into values. The rules for dragging, crossing and limiting
 * sit in mRange, so the event handlers hit-test, pass the value on and ask for a repaint. The
 * active part held there steers the highlight, the cursor and the wheel alike.
 */
#include "control/custom/Histogram.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "control/custom/Event.h"
#include "tools/graphic/dib.h"

namespace zel::control::custom {

Histogram::Histogram(Event& owner, QWidget* parent) : QWidget(parent), mOwner(owner)
{
    setMouseTracking(true);
    mWheelTimer.setSingleShot(true);
    mWheelTimer.setInterval(WheelRestMs);
    connect(&mWheelTimer, &QTimer::timeout, this, [this] { mOwner.OnChangeControlValue(this); });
}

Histogram::~Histogram() = default;

void Histogram::Image(const tools::direct2d::wic& image)
{
    if (image.IsEmpty())
        return;
    // The caller's picture stays unlocked, as a clone is locked for reading. The lock is declared
    // after the clone, so it ends before the clone goes.
    tools::direct2d::wic copy = image.Clone();
    tools::direct2d::wic::lock lock(copy, tools::direct2d::wic::lock::read);
    if (!mRange.Count(tools::graphic::dib(lock.Bits(), lock.Width(), lock.Height(), lock.Stride())))
        return;
    update();
}

void Histogram::Mode(eMode mode)
{
    // mMode later indexes the four curve colours in paintEvent, so a value outside the enum must
    // not get in.
    if (mode < Luminance || mode > Blue || mode == mMode)
        return;
    mMode = mode;
    update();
}

void Histogram::SetRange(int minPos, int maxPos)
{
    mRange.SetRange(minPos, maxPos);
    update();
}

void Histogram::Reverse(bool on)
{
    mReverse = on;
    update();
}

void Histogram::AutoThreshold()
{
    mRange.SetRange(0, mRange.Threshold(mMode));
    update();
}

QRect Histogram::_InnerRect() const
{
    return QRect(QPoint(10, 0), QPoint(width() - 10, height() - 24));
}

int Histogram::_X(int value) const
{
    // With width 275 the plot spans 255 pixels, so value 100 lies at x = 110.
    const QRect p = _InnerRect();
    return (p.right() - p.left()) * value / 255 + 10;
}

int Histogram::_Value(int x) const
{
    // During a drag x may lie outside the widget, so the result can be negative or above 255;
    // mRange limits it.
    return width() > 0 ? x * 255 / width() : 0;
}

HistogramRange::eActive Histogram::_HitTest(const QPoint& point) const
{
    const QRect p = _InnerRect();
    auto zone = [&](int value) { return QRect(QPoint(_X(value) - 7, p.top() - 7), QPoint(_X(value) + 7, height() + 7)); };
    const QRect minZone = zone(mRange.MinPos()), maxZone = zone(mRange.MaxPos());
    if (minZone.contains(point))
        return HistogramRange::MinHandle;
    if (maxZone.contains(point))
        return HistogramRange::MaxHandle;
    // Asked last because the union covers both handle zones too. Where the zones overlap MinHandle
    // wins; two handles at 0 can still be pulled apart, as mRange swaps their roles when they
    // cross.
    if (minZone.united(maxZone).contains(point))
        return HistogramRange::Range;
    return HistogramRange::None;
}

void Histogram::_UpdateCursor()
{
    switch (mRange.Active()) {
    case HistogramRange::Range: setCursor(Qt::PointingHandCursor); break;
    case HistogramRange::MinHandle:
    case HistogramRange::MaxHandle: setCursor(Qt::SizeHorCursor); break;
    default: unsetCursor(); break;
    }
}

void Histogram::paintEvent(QPaintEvent*)
{
    if (!mRange.HasPicture())
        return;
    QPainter painter(this);
    const QRect p = _InnerRect();
    const QColor silver(192, 192, 192), white(255, 255, 255);
    painter.fillRect(p, mReverse ? white : silver);
    painter.fillRect(QRect(QPoint(_X(mRange.MinPos()), p.top()), QPoint(_X(mRange.MaxPos()), p.bottom())),
                     mReverse ? silver : white);

    const int active = mRange.Active();
    const int h = p.height();
    auto handle = [&](int value, bool blue) {
        const QColor colour = blue ? QColor(0, 0, 255) : QColor(0, 0, 0);
        const int x = _X(value);
        painter.setPen(colour);
        painter.drawLine(x, p.top(), x, p.bottom());
        painter.drawText(QRect(QPoint(x - 10, h + 6), QPoint(x + 15, h + 46)), Qt::AlignHCenter | Qt::TextWordWrap,
                         QString::number(value));
        QPainterPath triangle;
        triangle.moveTo(x, h);
        triangle.lineTo(x - 5, h + 5);
        triangle.lineTo(x + 5, h + 5);
        triangle.closeSubpath();
        painter.fillPath(triangle, colour);
    };
    handle(mRange.MinPos(), active == HistogramRange::MinHandle || active == HistogramRange::Range);
    handle(mRange.MaxPos(), active == HistogramRange::MaxHandle || active == HistogramRange::Range);

    static const QColor curve[] = {QColor(0, 0, 0), QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    const uint64_t maximum = mRange.Counts().Maximum(mMode);
    // The largest count takes the full plot height. A channel without counts gives a flat line at
    // the bottom instead of a division by zero.
    const double scale = maximum ? double(h) / double(maximum) : 0.0;
    QPolygonF points;
    for (int i = 0; i < 255; ++i)
        points << QPointF(int(double(p.width()) / 255 * i + p.left()),
                          int(p.bottom() - double(mRange.Counts().Count(mMode, i)) * scale));
    painter.setPen(QPen(curve[mMode], 2));
    painter.drawPolyline(points);
}

void Histogram::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const auto part = _HitTest(event->position().toPoint());
    if (part == HistogramRange::None)
        return;
    mRange.Press(part, _Value(event->position().toPoint().x()));
    update();
}

void Histogram::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The part is not looked up again during a drag, so a handle stays held when the mouse leaves
    // its zone.
    if (mRange.Dragging()) {
        mRange.Move(_Value(at.x()));
        update();
        return;
    }
    const auto part = _HitTest(at);
    if (part != mRange.Active()) {
        mRange.Hover(part);
        _UpdateCursor();
        update();
    }
}

void Histogram::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mRange.Release())
        return QWidget::mouseReleaseEvent(event);
    // Release has cleared the active part, so the cursor is plain until the next move. The owner
    // is called last and can read the final range, even after a press without movement.
    _UpdateCursor();
    update();
    mOwner.OnChangeControlValue(this);
}

void Histogram::wheelEvent(QWheelEvent* event)
{
    // Accepted even when no value changes, so the wheel does not go on to scroll a parent.
    event->accept();
    // The wheel acts on the part under the mouse; a control reached by the wheel without a
    // move first looks the part up itself.
    if (mRange.Active() == HistogramRange::None && !mRange.Dragging())
        mRange.Hover(_HitTest(event->position().toPoint()));
    const int delta = event->angleDelta().y();
    if (delta == 0 || !mRange.Wheel(delta))
        return;
    update();
    // Starting again restarts the wait: five steps 100 ms apart give the owner one call.
    mWheelTimer.start();
}

void Histogram::leaveEvent(QEvent* event)
{
    if (!mRange.Dragging() && mRange.Active() != HistogramRange::None) {
        mRange.Hover(HistogramRange::None);
        _UpdateCursor();
        update();
    }
    QWidget::leaveEvent(event);
}

}  // namespace zel::control::custom
