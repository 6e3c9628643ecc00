/*
 * Reads and changes the body that copies of a brush share, giving neutral values when there is
 * none. A solid colour is held twice, unclamped in solid and clamped in the Qt brush, so SetColor
 * must update both.
 */
#include "tools/direct2d/brush.h"

#include <algorithm>

namespace zel::tools::direct2d {

namespace {
float Unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN gives 0
}  // namespace

QColor ToQColor(const color& c) {
    return QColor::fromRgbF(Unit(c.r), Unit(c.g), Unit(c.b), Unit(c.a));
}

color brush::Color() const { return mBody ? mBody->solid : color(0, 0, 0, 0); }

void brush::SetColor(const color& c) {
    // A gradient brush keeps its colours.
    if (!mBody || mBody->qt.style() != Qt::SolidPattern) return;
    mBody->solid = c;
    mBody->qt.setColor(ToQColor(c));
}

float brush::Opacity() const { return mBody ? mBody->opacity : 1.0f; }

void brush::SetOpacity(float opacity) {
    if (mBody) mBody->opacity = Unit(opacity);
}

QBrush brush::Brush() const { return mBody ? mBody->qt : QBrush(); }

}  // namespace zel::tools::direct2d
