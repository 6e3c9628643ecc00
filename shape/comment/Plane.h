#pragma once

#include "interface/container/set.h"
#include "shape/base/Plane.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::comment {

// The comment layer of one view, and the copy and paste of comment shapes through the
// process-wide clipboard archive (so that shapes copied in one view paste into another).
//
// The selection (the controller's tracker plane) is the controller's: copy takes the shapes
// of this plane that are selected (have a tracker); paste hands back the new shapes and the
// offset by which the controller moves them as one selection. Threads: under the shape
// controller's lock of the view that calls; the clipboard is used only under it.
class Plane : public base::Plane {
public:
    explicit Plane(ICameraView* view);
    Plane(const Plane&) = default;
    ~Plane() override = default;

    // The framework's add, then the plane is shown.
    void Add(base::Shape* shape) override;

    // Empties the clipboard (version 100) and writes each selected shape of this plane, in
    // drawing order, one a line. True when something was copied. Resets the paste counter.
    bool Copy();
    // Copy for a cut: the next paste lands where the shapes were. The controller removes
    // the cut shapes.
    bool Cut();
    // Loads the clipboard's shapes on top of this plane and lists them in pasted (a
    // reference set); offset is how far the controller moves them: 20 px right and down
    // times the number of pastes since the copy (0 for the first paste after a cut). False,
    // with nothing added, when the clipboard is empty or holds no shape.
    bool Paste(tools::container::set<base::Shape>& pasted, tools::graphic::pointd& offset);

    int PasteCount() const noexcept { return mPasteCount; }

private:
    int mPasteCount = 0;
};

}  // namespace zel::shape::comment
