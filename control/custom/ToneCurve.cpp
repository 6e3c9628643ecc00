/*
 * Shows one channel's curve over its histogram and lets the mouse edit its points. Presses, drags
 * and right clicks change mPoints in curve coordinates; with a filter set, ChangeControlPoints
 * then rebuilds the spline into the filter's table and tells the owner, and a repaint follows.
 * mHit is the index of the hovered or dragged point in the current channel, -1 for none, so
 * Initialize and Mode clear it. Nothing is painted until Image has filled the histogram.
 */
#include "control/custom/ToneCurve.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "control/custom/Event.h"
#include "interface/filter/ITornCurveFilter.h"
#include "tools/graphic/dib.h"

namespace zel::control::custom {

namespace {

struct ChannelColours {
    QColor fill, curve;
};

// Indexed by channel, so the order has to stay master, red, green, blue, with one entry for each
// of the four.
const ChannelColours kColours[] = {
    {QColor(192, 192, 192), QColor(0, 0, 0)},
    {QColor(255, 192, 204), QColor(255, 0, 0)},
    {QColor(144, 238, 144), QColor(0, 128, 0)},
    {QColor(173, 216, 230), QColor(0, 0, 255)},
};

// How near the mouse must be to a point's drawn position to catch it.
constexpr double kCatch = 10.0;

}  // namespace

ToneCurve::ToneCurve(Event& owner, QWidget* parent) : QWidget(parent), mOwner(owner)
{
    // Move events must arrive with no button held too, or hovering would not highlight points, set
    // the cursor or fill the location label.
    setMouseTracking(true);
}

ToneCurve::~ToneCurve() = default;

void ToneCurve::Initialize()
{
    mPoints.Initialize();
    mHit = -1;
    update();
}

void ToneCurve::Mode(int channel)
{
    if (channel < 0 || channel >= ToneCurvePoints::Channels || channel == mChannel)
        return;
    mChannel = channel;
    mHit = -1;
    update();
}

void ToneCurve::LocationStatic(QLabel* label)
{
    mLocation = label;
}

void ToneCurve::PickupColor(const uint32_t& colour)
{
    mPicked = colour;
    update();
}

void ToneCurve::Image(const tools::direct2d::wic& image)
{
    // The points of all channels start over with each picture, an empty one included; the filter's
    // tables are not written here.
    Initialize();
    if (image.IsEmpty()) {
        mHistogram.Clear();
        return;
    }
    tools::direct2d::wic copy = image;
    tools::direct2d::wic::lock lock(copy, tools::direct2d::wic::lock::read);
    mHistogram.Set(tools::graphic::dib(lock.Bits(), lock.Width(), lock.Height(), lock.Stride()));
    update();
}

void ToneCurve::ChangeControlPoints()
{
    if (!mFilter)
        return;
    // Table also rebuilds the channel's spline, which Value and the painted curve read, so this
    // has to run after a change to the points.
    mPoints.Table(mChannel, mFilter->Table(mChannel));
    mOwner.OnChangeControlValue(this);
}

int ToneCurve::_PickedValue() const
{
    // Red is the lowest byte: 0x00332211 gives r 17, g 34 and b 51, so channel 2 yields 34.
    const int r = mPicked & 0xFF, g = (mPicked >> 8) & 0xFF, b = (mPicked >> 16) & 0xFF;
    switch (mChannel) {
    case 1: return r;
    case 2: return g;
    case 3: return b;
    default: return tools::graphic::histogram::Luma(r, g, b);
    }
}

void ToneCurve::AddControlPoint()
{
    if (!mShowPickupColor)
        return;
    const int value = _PickedValue();
    // Cut to a whole number just as paintEvent does for the marker, so the point asked for is the
    // one the marker shows.
    AddControlPoint(QPoint(value, std::clamp(int(std::trunc(mPoints.Value(mChannel, value))), 0, 255)));
}

void ToneCurve::AddControlPoint(const QPoint& point)
{
    if (mPoints.Points(mChannel).empty())
        return;
    mHit = mPoints.Add(mChannel, point);
    ChangeControlPoints();
    update();
}

void ToneCurve::RemoveControlPoint(int index)
{
    mPoints.Remove(mChannel, index);
    mHit = -1;
    ChangeControlPoints();
    update();
}

int ToneCurve::_HitTest(const QPointF& at) const
{
    const auto& points = mPoints.Points(mChannel);
    for (int i = 0; i < int(points.size()); ++i) {
        // The distance is taken in widget pixels, so the catch radius stays the same at any widget
        // size; where two points overlap, the one with the lower index wins.
        const QPointF d = ToneCurvePoints::ToDraw(points[i], width(), height()) - at;
        if (std::hypot(d.x(), d.y()) <= kCatch)
            return i;
    }
    return -1;
}

void ToneCurve::_UpdateCursor()
{
    // The end points move in y alone, hence the vertical cursor for the first and last index.
    const int last = int(mPoints.Points(mChannel).size()) - 1;
    if (mHit < 0)
        setCursor(Qt::PointingHandCursor);
    else if (mHit == 0 || mHit == last)
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::SizeAllCursor);
}

void ToneCurve::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() == Qt::RightButton) {
        const int hit = _HitTest(at);
        if (hit >= 0)
            RemoveControlPoint(hit);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int hit = _HitTest(at);
    // AddControlPoint leaves the new or moved point's index in mHit, so the same press goes on as
    // a drag of it.
    if (hit < 0)
        AddControlPoint(ToneCurvePoints::ToControl(at, width(), height(), mAdsorption));
    else
        mHit = hit;
    mDragging = mHit >= 0;
    _UpdateCursor();
}

void ToneCurve::mouseMoveEvent(QMouseEvent* event)
{
    QPointF at = event->position();
    if (mDragging && mHit >= 0) {
        at.setY(std::clamp(at.y(), 0.0, double(height())));
        // The index turns to -1 when the point is dragged onto a neighbour; the drag then ends,
        // but the removal is still passed on below.
        mHit = mPoints.Drag(mChannel, mHit, ToneCurvePoints::ToControl(at, width(), height(), mAdsorption));
        if (mHit < 0)
            mDragging = false;
        ChangeControlPoints();
        update();
    } else {
        const int hit = _HitTest(at);
        if (hit != mHit) {
            mHit = hit;
            update();
        }
        if (hit >= 0) {
            const QPoint p = mPoints.Points(mChannel)[hit];
            setToolTip(QString::asprintf("%d,%d", p.x(), p.y()));
        } else {
            setToolTip(QString());
        }
        _UpdateCursor();
    }
    if (mLocation) {
        const QPoint p = ToneCurvePoints::ToControl(event->position(), width(), height(), false);
        mLocation->setText(QString::asprintf("(%d,%d)", p.x(), p.y()));
    }
}

void ToneCurve::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mDragging)
        return QWidget::mouseReleaseEvent(event);
    mDragging = false;
    mHit = -1;
    update();
}

void ToneCurve::leaveEvent(QEvent* event)
{
    if (mLocation)
        mLocation->clear();
    QWidget::leaveEvent(event);
}

void ToneCurve::paintEvent(QPaintEvent*)
{
    if (mHistogram.IsEmpty())
        return;
    const int w = width(), h = height();
    const ChannelColours& colours = kColours[mChannel];
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());

    if (mShowHistogram) {
        const uint64_t maximum = mHistogram.Maximum(mChannel);
        // A bin at the maximum reaches the top; a maximum of 0 gives a flat shape instead of a
        // division by zero.
        const double scale = maximum ? double(h) / double(maximum) : 0.0;
        QPolygonF polygon;
        polygon << QPointF(0, h);
        // Bin 0 is left out: the outline runs from the bottom left corner straight to bin 1, at x
        // = 2 in a widget 510 wide.
        for (int i = 1; i < 256; ++i)
            polygon << QPointF(w / 255.0 * i, h - double(mHistogram.Count(mChannel, i)) * scale);
        polygon << QPointF(w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.fill);
        painter.drawPolygon(polygon);
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRect(1, 1, w - 1, h - 1));
    const QPen dotted(Qt::black, 1, Qt::DotLine);
    for (int k = 1; k <= 3; ++k) {
        const double y = h * 0.25 * k + 1, x = w * 0.25 * k + 1;
        painter.setPen(dotted);
        painter.drawLine(QPointF(0, y), QPointF(w, y));
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
        painter.setPen(QPen(Qt::black, 1));
        for (int j = 1; j <= 15; ++j) {
            painter.drawLine(QPointF(x, h * 0.0625 * j + 1), QPointF(x + 4, h * 0.0625 * j + 1));
            painter.drawLine(QPointF(w * 0.0625 * j + 1, y - 2), QPointF(w * 0.0625 * j + 1, y + 1));
        }
    }
    painter.setPen(dotted);
    painter.drawLine(QPointF(0, h), QPointF(w, 0));

    painter.setRenderHint(QPainter::Antialiasing);
    const auto& points = mPoints.Points(mChannel);
    painter.setPen(QPen(colours.curve, 3));
    if (points.size() <= 2) {
        if (points.size() == 2)
            painter.drawLine(ToneCurvePoints::ToDraw(points[0], w, h), ToneCurvePoints::ToDraw(points[1], w, h));
    } else {
        QPolygonF curve;
        // One sample per pixel column: with w = 510, column 100 reads the spline at 50. Rounding
        // and limits match those of Table, so the line shows the levels that Table writes.
        for (int x = 0; x < w; ++x) {
            const int v = std::clamp(int(std::round(mPoints.Value(mChannel, x * 255.0 / std::max(w, 1)))), 0, 255);
            curve << QPointF(x, h - v * double(h) / 255.0);
        }
        painter.drawPolyline(curve);
    }
    painter.setPen(QPen(colours.curve, 1));
    for (int i = 0; i < int(points.size()); ++i) {
        painter.setBrush(i == mHit ? QColor(Qt::white) : colours.curve);
        painter.drawEllipse(ToneCurvePoints::ToDraw(points[i], w, h), 5, 5);
    }
    if (mShowPickupColor) {
        const int value = _PickedValue();
        const QPoint p(value, std::clamp(int(std::trunc(mPoints.Value(mChannel, value))), 0, 255));
        painter.setBrush(QColor(128, 128, 128));
        painter.drawEllipse(ToneCurvePoints::ToDraw(p, w, h), 5, 5);
    }
}

}  // namespace zel::control::custom
