/*
 * Draws and hit-tests the ellipse that fits the box between the two points. Both steps do nothing
 * until two points exist. The protected constructor lets a derived shape such as the circle keep
 * this drawing under its own type.
 */
#include "shape/comment/Ellipse.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"

namespace zel::shape::comment {

Ellipse::Ellipse(const IPlot::Param& param) : Ellipse(eCommentEllipse, param) {}

// The record created here must stay an IRectProperty, because _RenderEllipse casts to it without a
// check.
Ellipse::Ellipse(IShape::eType type, const IPlot::Param& param) : Square(type, new IRectProperty, param) {}

void Ellipse::_RenderEllipse(IPainter* painter)
{
    if (mPoints.Size() < 2)
        return;
    const auto& property = *static_cast<const IRectProperty*>(mProperty.Get());
    const tools::direct2d::brush line = painter->Target().CreateSolidBrush(property.mColor);
    const tools::direct2d::brush fill = painter->Target().CreateSolidBrush(property.mBackColor);
    painter->Ellipse(_F(mPoints[0]), _F(mPoints[1]), line, fill, property.mWidth, property.mDash);
}

void Ellipse::Render(IPainter* painter)
{
    _RenderEllipse(painter);
}

base::Shape* Ellipse::HitTest(const pointd& p)
{
    const float margin = _HitTestMarginLine();
    if (mPoints.Size() < 2 || !_InBox(p, margin))
        return nullptr;
    // The corners may be in either order, hence normalized(). The stroker spreads its width over
    // both sides of the outline, so a margin of 6 reaches 3 pixels outward; the filled path covers
    // the inside.
    QPainterPath path;
    path.addEllipse(QRectF(QPointF(mPoints[0].x, mPoints[0].y), QPointF(mPoints[1].x, mPoints[1].y)).normalized());
    QPainterPathStroker stroker;
    stroker.setWidth(margin);
    const QPointF q(p.x, p.y);
    return stroker.createStroke(path).contains(q) || path.contains(q) ? this : nullptr;
}

}  // namespace zel::shape::comment
