#pragma once

#include "interface/container/set.h"
#include "shape/base/Plane.h"
#include "tools/graphic/pointd.h"

namespace zel::shape::base {

class TrackerPlane;

// A comment plane: its selected shapes are copied as text into the process-wide clipboard
// archive and pasted from it, so that shapes copied in one view can be pasted in another.
// Each paste lands 20 view pixels further right and down than the one before; the first
// paste after a cut lands where the shapes were.
// Threads: the GUI thread, under the shape controller's lock of the view that calls; the
// clipboard is used only under it.
class ClipboardPlane : public Plane {
public:
    explicit ClipboardPlane(ICameraView* view) : Plane(eComment, view) {}

    // Empties the clipboard (version 100) and writes each selected shape of this plane, in
    // drawing order, one a line. True when something was copied. Resets the paste counter.
    bool Copy();
    // Copy for a cut: the next paste lands where the shapes were. The caller removes the
    // cut shapes.
    bool Cut();
    // Loads the clipboard's shapes on top of this plane and lists them in pasted (a
    // reference set); offset is how far the caller moves them: 20 px right and down times
    // the number of pastes since the copy (0 for the first paste after a cut). False, with
    // nothing added, when the clipboard is empty or holds no shape.
    bool Paste(tools::container::set<Shape>& pasted, tools::graphic::pointd& offset);

    // The controller's forms: the selection must be on this plane for anything to be
    // copied; a paste replaces the selection by the pasted shapes and moves them by the
    // offset (kept inside the window).
    bool Copy(const TrackerPlane& selection);
    bool Cut(const TrackerPlane& selection);
    bool Paste(TrackerPlane& selection);

    // 0 after a copy, -1 after a cut, then one more for every paste.
    int PasteCount() const noexcept { return mPasteCount; }

private:
    int mPasteCount = 0;
};

}  // namespace zel::shape::base
