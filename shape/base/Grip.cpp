#include "shape/base/Grip.h"

#include "interface/IPainter.h"

namespace zel::shape::base {

using tools::direct2d::color;

Grip::Brushes Grip::Brushes::Make(IPainter& painter)
{
    Brushes b;
    b.outline = painter.Target().CreateSolidBrush(color(0, 0, 0, 1));
    b.fill = painter.Target().CreateSolidBrush(color(0, 1, 0, 1));
    return b;
}

bool Grip::HitTest(const tools::graphic::pointd& point) const
{
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    return mSquare.left - 2.0f <= x && x < mSquare.right + 2.0f && mSquare.top - 2.0f <= y &&
           y < mSquare.bottom + 2.0f;
}

void Grip::Render(IPainter& painter, const Brushes& brushes) const
{
    if (brushes.outline.IsEmpty() || brushes.fill.IsEmpty())
        return;
    tools::direct2d::target::antialias aliased(&painter.Target(),
                                               tools::direct2d::antialias_mode::aliased);
    painter.Rectangle(mSquare, brushes.outline, brushes.fill, 1.0f,
                      tools::direct2d::dash_style::solid);
}

void Grip::Place(const tools::graphic::pointd& centre)
{
    mCenter = centre;
    mSquare = tools::direct2d::rectf(static_cast<float>(centre.x - mHalfSize),
                                     static_cast<float>(centre.y - mHalfSize),
                                     static_cast<float>(centre.x + mHalfSize),
                                     static_cast<float>(centre.y + mHalfSize));
}

}  // namespace zel::shape::base
