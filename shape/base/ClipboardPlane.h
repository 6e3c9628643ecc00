#pragma once

#include "shape/base/Plane.h"

namespace zel::shape::base {

class TrackerPlane;

// A comment plane: its selected shapes are copied as text into the process-wide clipboard
// archive and pasted from it, so that shapes copied in one view can be pasted in another.
// Each paste lands 20 view pixels further right and down than the one before.
// Threads: the GUI thread, under the shape controller's lock.
class ClipboardPlane : public Plane {
public:
    explicit ClipboardPlane(ICameraView* view) : Plane(eComment, view) {}

    // Empties the clipboard (version 100) and writes every shape of this plane that is
    // selected, in plane order, one a line; the paste counter becomes 0. True when the
    // clipboard holds text afterwards.
    bool Copy(const TrackerPlane& selection);
    // Nothing for an empty clipboard. Otherwise the selection is emptied, every shape of the
    // clipboard becomes a new shape on top of this plane and is selected, the counter grows
    // by 1 and the selection moves by 20 x counter pixels (kept inside the window). True
    // when anything was pasted.
    bool Paste(TrackerPlane& selection);

    // 0 after a copy, -1 after a cut (the first paste then lands in place).
    int& PasteCounter() noexcept { return mPasteCounter; }

protected:
    int mPasteCounter = 0;
};

}  // namespace zel::shape::base
