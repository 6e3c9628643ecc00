#pragma once

#include "shape/base/ClipboardPlane.h"

namespace zel::shape::comment {

// The comment layer of one view. Copy and paste through the process-wide clipboard archive
// are the clipboard plane's (so that shapes copied in one view paste into another); this
// plane is shown as soon as a shape is added to it.
// Threads: under the shape controller's lock of the view that calls.
class Plane : public base::ClipboardPlane {
public:
    explicit Plane(ICameraView* view);
    Plane(const Plane&) = default;
    ~Plane() override = default;

    // The framework's add, then the plane is shown.
    void Add(base::Shape* shape) override;
};

}  // namespace zel::shape::comment
