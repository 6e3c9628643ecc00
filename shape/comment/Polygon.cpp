/*
 * Draws and hit-tests the polyline's points as an area with an outline. The fill is painted first
 * so that the segments stay visible on top of it.
 */
#include "shape/comment/Polygon.h"

#include <QPolygonF>

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"

namespace zel::shape::comment {

Polygon::Polygon(const IPlot::Param& param) : Polyline(eCommentPolygon, new IRectProperty, param) {}

void Polygon::Render(IPainter* painter)
{
    const auto* property = static_cast<const IRectProperty*>(mProperty.Get());
    // Fewer than three points enclose no area, and a back colour with zero alpha needs no fill.
    if (mPoints.Size() >= 3 && property->mBackColor.a > 0.0f) {
        tools::container::array<pointf> outline;
        for (int i = 0; i < mPoints.Size(); ++i)
            outline.Add(_F(mPoints[i]));
        painter->Polygon(outline, property->mBackColor);
    }
    _RenderSegments(painter, true);
}

base::Shape* Polygon::HitTest(const pointd& p)
{
    const float margin = _HitTestMarginLine();
    if (!_InBox(p, margin))
        return nullptr;
    QPolygonF outline;
    for (int i = 0; i < mPoints.Size(); ++i)
        outline << QPointF(mPoints[i].x, mPoints[i].y);
    // The inside counts as a hit even when no fill is drawn. Under the odd-even rule, a part the
    // outline encloses twice is outside and can be hit only near a segment.
    if (mPoints.Size() >= 3 && outline.containsPoint(QPointF(p.x, p.y), Qt::OddEvenFill))
        return this;
    return _HitSegments(p, margin, true) ? this : nullptr;
}

}  // namespace zel::shape::comment
