#pragma once

#include "tools/graphic/pointd.h"

namespace zel::shape::base {
class Shape;
class Tracker;
}  // namespace zel::shape::base

namespace zel::shape::ability {

// Being hit by the mouse and marked with a tracker. Every shape has it.
class ISelect {
public:
    ISelect() = default;
    ISelect(const ISelect&) = default;
    ISelect& operator=(const ISelect&) = default;
    virtual ~ISelect() = default;

    // The shape that the point (in the coordinates of the shape's points) hits, or null; a
    // group may answer with one of its children.
    virtual base::Shape* HitTest(const tools::graphic::pointd& point) = 0;
    // Makes the shape's tracker; the caller owns it.
    virtual base::Tracker* _MakeTracker() = 0;
    // Moves the tracker's grips to the shape's current points.
    virtual void _UpdateTracker() = 0;
    // Gives the tracker its number of grips.
    virtual void _SetGrip() = 0;
};

}  // namespace zel::shape::ability
