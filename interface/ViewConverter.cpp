#include "interface/ViewConverter.h"

namespace zel {

using tools::graphic::pointd;

ViewConverter ViewConverter::WithFileScale(double scale) const
{
    ViewConverter copy(*this);
    copy.mState.fileScale = scale;
    return copy;
}

QTransform ViewConverter::PictureTransform(const State& s)
{
    // The device's world matrix turns in a y-up world; in the window's y-down pixels the same
    // turn is the negative angle.
    QTransform t;
    t.translate(s.viewWidth / 2.0 + s.offset.x, s.viewHeight / 2.0 + s.offset.y);
    t.rotate(-s.rotation);
    t.scale(s.zoom, s.zoom);
    t.scale(s.mirrorHorizontal ? -1.0 : 1.0, s.mirrorVertical ? -1.0 : 1.0);
    t.translate(-s.pictureWidth / 2.0, -s.pictureHeight / 2.0);
    return t;
}

QTransform ViewConverter::PictureTransform() const { return PictureTransform(mState); }

pointd ViewConverter::WindowToPicture(const pointd& window) const
{
    bool invertible = false;
    const QTransform back = PictureTransform().inverted(&invertible);
    if (!invertible)
        return pointd(-1.0, -1.0);
    const QPointF at = back.map(QPointF(window.x, window.y));
    return pointd(at.x(), at.y());
}

pointd ViewConverter::PictureToWindow(const pointd& picture) const
{
    const QPointF at = PictureTransform().map(QPointF(picture.x, picture.y));
    return pointd(at.x(), at.y());
}

pointd ViewConverter::PictureToFile(const pointd& picture) const
{
    return pointd(picture.x * mState.fileScale, picture.y * mState.fileScale);
}

// The window and display points go through single precision first. Every point the user gives
// reaches the view as a float (IMouseEvent's points), so a point given here as a double (a
// corner, the view's size, a shape's stored point) converts exactly as the mouse at that place
// would; without it, a point within a float's precision of a pixel boundary can land on the
// neighbouring pixel on one path and not on the other.
pointd ViewConverter::ToLocal(const pointd& p) const
{
    return pointd(double(float(p.x)) - double(float(mState.origin.x)) - mState.offset.x,
                  double(float(p.y)) - double(float(mState.origin.y)) - mState.offset.y);
}

pointd ViewConverter::ToImage(const pointd& p) const
{
    if (mState.zoom == 0.0)
        return pointd();
    return pointd(double(float(p.x)) / mState.zoom, double(float(p.y)) / mState.zoom);
}

}  // namespace zel
