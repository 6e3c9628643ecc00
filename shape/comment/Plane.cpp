/*
 * Sets the visible flag after the clipboard plane's add, even on a hidden plane.
 */
#include "shape/comment/Plane.h"

namespace zel::shape::comment {

Plane::Plane(ICameraView* view) : base::ClipboardPlane(view) {}

void Plane::Add(base::Shape* shape)
{
    base::ClipboardPlane::Add(shape);
    mVisible = true;
}

}  // namespace zel::shape::comment
