/*
 * Runs the overlays of one view as a list, passing placement and resizing on to those that are
 * system shapes. Drawing has two modes, chosen by mDrawAll: the base plane's normal drawing, or
 * the single overlay at mEditIndex.
 */
#include "shape/system/Plane.h"

#include "shape/system/CalibrationInfo.h"
#include "shape/system/Scale.h"
#include "shape/system/ScaleInfo.h"

namespace zel::shape::system {

using tools::direct2d::sizef;

Plane::Plane(ICameraView* view) : base::Plane(eSystem, view) {}

void Plane::Initialize()
{
    // Linking comes before placing, because the scale bar places and refreshes the calibration
    // box.
    if (auto* scale = dynamic_cast<system::Scale*>(Find(IShape::eSystemScale))) {
        auto* text = dynamic_cast<ScaleInfo*>(Find(IShape::eSystemScaleInfo));
        auto* calibration = dynamic_cast<CalibrationInfo*>(Find(IShape::eSystemCalibrationInfo));
        scale->Link(text, calibration);
        if (text)
            text->Link(scale);
    }
    InitializePosition();
}

void Plane::Render(IPainter* painter)
{
    if (mDrawAll) {
        base::Plane::Render(painter);
        return;
    }
    if (base::Shape* edited = _Edited())
        edited->Render(painter);
}

bool Plane::Shows() const
{
    if (mDrawAll)
        return base::Plane::Shows();
    return _Edited() != nullptr;
}

base::Shape* Plane::_Edited() const
{
    // The range check covers both the idle value -1 and an index past the end of the list.
    return mEditIndex >= 0 && mEditIndex < mShapes.Size() ? mShapes[mEditIndex] : nullptr;
}

Shape* Plane::Find(IShape::eType type) const
{
    // Only the first match counts: if it is not a system shape, the result is null and the search
    // ends.
    for (int i = 0; i < mShapes.Size(); ++i)
        if (mShapes[i] && mShapes[i]->Type() == type)
            return dynamic_cast<Shape*>(mShapes[i]);
    return nullptr;
}

void Plane::InitializePosition()
{
    for (int i = 0; i < mShapes.Size(); ++i)
        if (auto* shape = dynamic_cast<Shape*>(mShapes[i]))
            shape->InitializePosition();
}

void Plane::ChangeViewSize(const sizef& view)
{
    const sizef half(view.width * 0.5f, view.height * 0.5f);
    // Growing from 800 by 600 to 1000 by 700 gives a delta of (100, 50); repeating the same size
    // gives zero.
    const sizef delta(half.width - mHalfView.width, half.height - mHalfView.height);
    for (int i = 0; i < mShapes.Size(); ++i)
        if (auto* shape = dynamic_cast<Shape*>(mShapes[i]))
            shape->ChangeViewSize(delta);
    mHalfView = half;
}

}  // namespace zel::shape::system
