#include "tools/gdiplus/target.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <cmath>

namespace zel::tools::gdiplus {

namespace {

constexpr qreal kCentre = 0.5 - 1.0 / 64.0;

QColor ColorOf(uint32_t argb) {
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

QPolygonF PolygonOf(const point* points, int count) {
    QPolygonF polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) polygon.append(QPointF(points[i].x, points[i].y));
    return polygon;
}

// Square caps so that an aliased one-pixel line covers both of its end pixels, as the
// counting of outlined polygons expects.
QPen PenOf(const pen& p) {
    QPen qt(ColorOf(p.Color()), p.Width(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    return qt;
}

}  // namespace

void path::AddLine(float x1, float y1, float x2, float y2) {
    const QPointF from(x1, y1);
    if (!mOpen || mPath.currentPosition() != from) {
        if (!mOpen) mPath.moveTo(from);
        else mPath.lineTo(from);
    }
    mPath.lineTo(x2, y2);
    mOpen = true;
}

target::target(int width, int height) : mImage(width, height), mStatus(mImage.Status()) {}

bool target::_Begin(QPainter& painter) {
    if (mImage.IsEmpty()) {
        mStatus = status::wrong_state;
        return false;
    }
    if (!painter.begin(mImage.Image())) {
        mStatus = status::generic_error;
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Pixel (x, y) is centred on the point (x, y). The shift is a little under half a pixel so
    // that an edge through pixel centres fills the pixels on its left and top edges and not
    // those on its right and bottom edges (Qt alone gives the opposite there).
    painter.translate(kCentre, kCentre);
    mStatus = status::ok;
    return true;
}

void target::Clear(uint32_t argb) {
    if (mImage.IsEmpty()) {
        mStatus = status::wrong_state;
        return;
    }
    mImage.Image()->fill(ColorOf(argb));
    mStatus = status::ok;
}

void target::DrawLine(const pen& p, float x1, float y1, float x2, float y2) {
    QPainter painter;
    if (!_Begin(painter)) return;
    painter.setPen(PenOf(p));
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void target::FillPolygon(const brush& b, const point* points, int count) {
    if (!points || count < 3) {
        mStatus = status::invalid_parameter;
        return;
    }
    QPainter painter;
    if (!_Begin(painter)) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorOf(b.Color()));
    painter.drawPolygon(PolygonOf(points, count), Qt::OddEvenFill);
}

void target::FillPath(const brush& b, const path& figures) {
    QPainter painter;
    if (!_Begin(painter)) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorOf(b.Color()));
    painter.drawPath(figures.Path());
}

}  // namespace zel::tools::gdiplus
