/*
 * Draws shapes, bitmaps and text with a QPainter that is active between BeginDraw and EndDraw;
 * outside that span drawing calls return without effect. Transform and antialiasing mode are kept
 * in the body, so they can be set before drawing starts, and Apply carries them to the painter.
 * Brushes and bitmaps can be made without drawing in progress, but making them throws on bad
 * input. The scoped classes at the end change state and put it back when destroyed, so nested ones
 * must end in reverse order.
 */
#include "tools/direct2d/target.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "tools/direct2d/wic.h"
#include "tools/exception.h"

namespace zel::tools::direct2d {

namespace {

bool Finite(const color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

bool Finite(const pointf& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

Qt::PenCapStyle CapOf(cap_style c) {
    switch (c) {
        case cap_style::square: return Qt::SquareCap;
        case cap_style::round: return Qt::RoundCap;
        default: return Qt::FlatCap;  // triangle caps have no Qt form; flat is nearest
    }
}

Qt::PenJoinStyle JoinOf(line_join j) {
    switch (j) {
        case line_join::bevel: return Qt::BevelJoin;
        case line_join::round: return Qt::RoundJoin;
        case line_join::miter_or_bevel: return Qt::SvgMiterJoin;
        default: return Qt::MiterJoin;
    }
}

Qt::PenStyle DashOf(dash_style d) {
    switch (d) {
        case dash_style::dash: return Qt::DashLine;
        case dash_style::dot: return Qt::DotLine;
        case dash_style::dash_dot: return Qt::DashDotLine;
        case dash_style::dash_dot_dot: return Qt::DashDotDotLine;
        default: return Qt::SolidLine;
    }
}

// A null style means the default stroke. A Qt pen has a single cap style for both ends, taken here
// from startCap. A miter limit of 10 becomes 5 for Qt, and limits below 1 count as 1.
QPen PenOf(const brush& b, float width, const stroke_style* style) {
    const stroke_style s = style ? *style : stroke_style();
    QPen pen(b.Brush(), width, DashOf(s.dashStyle), CapOf(s.startCap), JoinOf(s.lineJoin));
    // Qt counts the miter limit in stroke widths, the stroke style in half widths.
    pen.setMiterLimit(std::max(1.0f, s.miterLimit) / 2.0);
    // Setting an offset turns a Qt pen into a custom dash pattern, so solid pens must not get one.
    if (s.dashStyle != dash_style::solid && s.dashOffset != 0.0f) pen.setDashOffset(s.dashOffset);
    return pen;
}

// Built from two corners, so a rectangle with swapped edges keeps its negative width or height;
// DrawBitmap relies on that to see mirroring.
QRectF RectOf(const rectf& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }

}  // namespace

void target::body::Apply() {
    if (!painter.isActive()) return;
    painter.setRenderHint(QPainter::Antialiasing, mode == antialias_mode::per_primitive);
    const QTransform w(world.m11, world.m12, world.m21, world.m22, world.dx, world.dy);
    // Qt applies the left matrix first, so the area's offset comes last and is not scaled. With a
    // world scale of 2 and an area at (100, 50), the point (10, 5) goes to (20, 10) and then to
    // (120, 60).
    painter.setWorldTransform(w * QTransform::fromTranslate(area.left(), area.top()));
}

sizef target::Size() const {
    if (!mBody) return sizef();
    return sizef(static_cast<float>(mBody->area.width()), static_cast<float>(mBody->area.height()));
}

bool target::_Ready() const { return mBody && mBody->painter.isActive(); }

bool target::BeginDraw() {
    if (!mBody || !mBody->device || mBody->painter.isActive()) return false;
    if (!mBody->painter.begin(mBody->device)) return false;
    // The painter begins with Qt's default state, so the mode and transform stored earlier have to
    // be put on it now.
    mBody->Apply();
    return true;
}

bool target::EndDraw() {
    if (!_Ready()) return false;
    return mBody->painter.end();
}

bool target::IsDrawing() const { return _Ready(); }

QPainter* target::Painter() const { return _Ready() ? &mBody->painter : nullptr; }

void target::Clear(const color& c) {
    if (!_Ready()) return;
    QPainter& p = mBody->painter;
    p.save();
    // The area is in device coordinates, so the transform, which already contains the area's
    // offset, must be off while filling. Source mode replaces the old pixels, alpha included,
    // where normal blending would let them show through a translucent colour.
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(mBody->area, ToQColor(c));
    p.restore();
    mBody->Apply();
}

antialias_mode target::GetAntialiasMode() const {
    return mBody ? mBody->mode : antialias_mode::per_primitive;
}

void target::SetAntialiasMode(antialias_mode mode) {
    if (!mBody) return;
    mBody->mode = mode;
    mBody->Apply();
}

matrix target::GetTransform() const { return mBody ? mBody->world : matrix(); }

void target::SetTransform(const matrix& m) {
    if (!mBody) return;
    mBody->world = m;
    mBody->Apply();
}

brush target::CreateSolidBrush(const color& c) const {
    if (!mBody || !Finite(c)) throw exception("direct2d target create solid brush");
    auto b = std::make_shared<brush::body>();
    b->solid = c;
    b->qt = QBrush(ToQColor(c), Qt::SolidPattern);
    brush result;
    result.mBody = std::move(b);
    return result;
}

brush target::CreateGradientBrush(const brush::gradient& g) const {
    if (!mBody || g.stops.Size() < 1 || !Finite(g.start) || !Finite(g.end))
        throw exception("direct2d target create gradient brush");
    QGradientStops stops;
    stops.reserve(g.stops.Size());
    for (int i = 0; i < g.stops.Size(); ++i) {
        const gradient_stop& s = g.stops[i];
        if (!std::isfinite(s.position) || !Finite(s.colour))
            throw exception("direct2d target create gradient brush");
        // Positions outside 0 to 1 are moved to the nearer end: 1.2 and 1.5 both become 1. The
        // stable sort then keeps stops with equal positions in the order given.
        stops.append({std::clamp(static_cast<qreal>(s.position), 0.0, 1.0), ToQColor(s.colour)});
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
    QLinearGradient linear(QPointF(g.start.x, g.start.y), QPointF(g.end.x, g.end.y));
    linear.setStops(stops);
    linear.setSpread(QGradient::PadSpread);
    auto b = std::make_shared<brush::body>();
    // A gradient has no single colour, so the solid one is set to zeros and the Qt brush carries
    // the stops.
    b->solid = color(0, 0, 0, 0);
    b->qt = QBrush(linear);
    brush result;
    result.mBody = std::move(b);
    return result;
}

image target::CreateBitmap(const wic& picture) const {
    if (!mBody || picture.IsEmpty()) throw exception("direct2d target create bitmap");
    QImage copy = picture.Image()->copy();  // a snapshot: later drawing on the picture stays out
    // QImage::copy gives a null image when its memory cannot be had.
    if (copy.isNull()) throw exception("direct2d target create bitmap");
    return image(std::move(copy));
}

// ---- drawing

namespace {

// Puts the opacity back to 1, not to an earlier value, so these scopes do not nest.
struct opacity_scope {
    QPainter& p;
    opacity_scope(QPainter& painter, float opacity) : p(painter) { p.setOpacity(opacity); }
    ~opacity_scope() { p.setOpacity(1.0); }
};

}  // namespace

// Expands inside a drawing method and uses its parameters b, width and style by name; its return
// leaves that method. The declared p and fade last to the method's end, so the opacity covers the
// draw call that follows. The test is written as a negation to turn away NaN too, and a zero width
// must stop here because Qt draws a zero-width pen one pixel wide.
#define ZEL_STROKE_BEGIN                                                 \
    if (!_Ready() || b.IsEmpty() || !(width > 0.0f)) return;             \
    QPainter& p = mBody->painter;                                        \
    opacity_scope fade(p, b.Opacity());                                  \
    p.setPen(PenOf(b, width, style));                                    \
    p.setBrush(Qt::NoBrush)

// Works like the stroke macro, but without a pen, so that the shape is not widened by an outline
// around its edge.
#define ZEL_FILL_BEGIN                                                   \
    if (!_Ready() || b.IsEmpty()) return;                                \
    QPainter& p = mBody->painter;                                        \
    opacity_scope fade(p, b.Opacity());                                  \
    p.setPen(Qt::NoPen);                                                 \
    p.setBrush(b.Brush())

void target::DrawLine(const pointf& from, const pointf& to, const brush& b, float width,
                      const stroke_style* style) {
    ZEL_STROKE_BEGIN;
    p.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void target::DrawRectangle(const rectf& r, const brush& b, float width, const stroke_style* style) {
    ZEL_STROKE_BEGIN;
    p.drawRect(RectOf(r));
}

void target::FillRectangle(const rectf& r, const brush& b) {
    ZEL_FILL_BEGIN;
    p.drawRect(RectOf(r));
}

void target::DrawRoundedRectangle(const rectf& r, float radiusX, float radiusY, const brush& b,
                                  float width, const stroke_style* style) {
    ZEL_STROKE_BEGIN;
    p.drawRoundedRect(RectOf(r), radiusX, radiusY, Qt::AbsoluteSize);
}

void target::FillRoundedRectangle(const rectf& r, float radiusX, float radiusY, const brush& b) {
    ZEL_FILL_BEGIN;
    p.drawRoundedRect(RectOf(r), radiusX, radiusY, Qt::AbsoluteSize);
}

void target::DrawEllipse(const ellipse& e, const brush& b, float width, const stroke_style* style) {
    ZEL_STROKE_BEGIN;
    p.drawEllipse(QPointF(e.point.x, e.point.y), e.radiusX, e.radiusY);
}

void target::FillEllipse(const ellipse& e, const brush& b) {
    ZEL_FILL_BEGIN;
    p.drawEllipse(QPointF(e.point.x, e.point.y), e.radiusX, e.radiusY);
}

void target::DrawGeometry(const path& g, const brush& b, float width, const stroke_style* style) {
    ZEL_STROKE_BEGIN;
    // Outline has every figure, while FillGeometry takes Fill, where hollow figures are absent.
    p.drawPath(g.Outline());
}

void target::FillGeometry(const path& g, const brush& b) {
    ZEL_FILL_BEGIN;
    p.drawPath(g.Fill());
}

#undef ZEL_STROKE_BEGIN
#undef ZEL_FILL_BEGIN

void target::DrawBitmap(const image& bitmap, const rectf& dest, float opacity,
                        interpolation_mode mode, const rectf* source) {
    if (!_Ready() || bitmap.IsEmpty()) return;
    QPainter& p = mBody->painter;
    const QImage& pixels = *bitmap.Image();
    const QRectF from = source ? RectOf(*source) : QRectF(pixels.rect());
    opacity_scope fade(p, std::clamp(opacity, 0.0f, 1.0f));
    p.setRenderHint(QPainter::SmoothPixmapTransform, mode == interpolation_mode::linear);
    const QRectF to = RectOf(dest);
    // Zero sizes count as unmirrored; only a negative width or height goes on to the flip below.
    if (to.width() >= 0 && to.height() >= 0) {
        p.drawImage(to, pixels, from);
        return;
    }
    // A destination whose corners are swapped shows the bitmap mirrored, as the mapping from
    // source to destination corners says; Qt would draw nothing.
    const QRectF normal = to.normalized();
    const QTransform saved = p.worldTransform();
    // Qt applies the last of these calls first: move the centre to 0, flip, move back. For a
    // destination from left 100 to right 40 the normal rectangle is 40 to 100 with centre 70, so x
    // 40 lands on 100 and 100 on 40.
    p.translate(normal.center());
    p.scale(to.width() < 0 ? -1.0 : 1.0, to.height() < 0 ? -1.0 : 1.0);
    p.translate(-normal.center());
    p.drawImage(normal, pixels, from);
    p.setWorldTransform(saved);
}

void target::DrawText(const wchar_t* text, const font& f, const rectf& box, const brush& b) {
    if (!_Ready() || b.IsEmpty() || f.IsEmpty() || !text || !*text) return;
    const font::layout laid = f.CreateLayout(text, box.Width(), box.Height());
    QPainter& p = mBody->painter;
    opacity_scope fade(p, b.Opacity());
    // Text lines take their colour from the pen, so the brush goes into it. The box sets wrapping
    // and alignment but does not clip, so text too large for it runs outside.
    p.setPen(QPen(b.Brush(), 0));
    p.setBrush(Qt::NoBrush);
    laid.Draw(p, pointf(box.left, box.top));
}

// ---- scoped state

target::layer::layer(target* t, const path& mask) {
    // When the target is not drawing, mBody stays unset and the destructor has nothing to restore.
    if (!t || !t->_Ready()) return;
    mBody = t->mBody;
    QPainter& p = mBody->painter;
    p.save();
    // The mask is placed by the transform in force now, and narrows any clip an outer layer has
    // set. An empty mask adds no clip.
    if (!mask.IsEmpty()) p.setClipPath(mask.Fill(), Qt::IntersectClip);
}

target::layer::~layer() {
    // If EndDraw came before the layer's end, the painter is no longer active and the saved state
    // must not be restored.
    if (!mBody || !mBody->painter.isActive()) return;
    mBody->painter.restore();
    // Drawing inside the layer may have changed the mode or transform without a scope.
    mBody->Apply();
}

// Also works between drawings, as the mode is kept in the target. The target is held by plain
// pointer and must outlive the scope.
target::antialias::antialias(target* t, antialias_mode mode) : mTarget(t) {
    if (!mTarget) return;
    mSaved = mTarget->GetAntialiasMode();
    mTarget->SetAntialiasMode(mode);
}

target::antialias::~antialias() {
    if (mTarget) mTarget->SetAntialiasMode(mSaved);
}

// The matrix replaces the current transform and is not combined with it; a caller wanting both
// multiplies them first.
target::transform::transform(target* t, const matrix& m) : mTarget(t) {
    if (!mTarget) return;
    mSaved = mTarget->GetTransform();
    mTarget->SetTransform(m);
}

target::transform::~transform() {
    if (mTarget) mTarget->SetTransform(mSaved);
}

}  // namespace zel::tools::direct2d
