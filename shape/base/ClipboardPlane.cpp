/*
 * Writes selected shapes as text into the shared archive and builds new shapes from it, so a paste
 * does not need the originals to exist still. The forms taking a TrackerPlane wrap the plain ones:
 * they check or replace the selection, while the plain ones do the archive work. Both keep the
 * counter that staggers pastes.
 */
#include "shape/base/ClipboardPlane.h"

#include "shape/archive/Archive.h"
#include "shape/base/TrackerPlane.h"

namespace zel::shape::base {

using archive::Archive;

bool ClipboardPlane::Copy()
{
    mPasteCount = 0;
    Archive& clipboard = Archive::mClipboard;
    clipboard.Clear();
    clipboard.Rewind();
    clipboard.Version() = 100;
    for (int i = 0; i < mShapes.Size(); ++i) {
        const Shape* shape = mShapes[i];
        if (!shape || !shape->IsSelect())
            continue;
        shape->Save(clipboard);
        clipboard.EndLine();
    }
    return !clipboard.IsEmpty();
}

bool ClipboardPlane::Cut()
{
    const bool copied = Copy();
    mPasteCount = -1;
    return copied;
}

bool ClipboardPlane::Paste(tools::container::set<Shape>& pasted, tools::graphic::pointd& offset)
{
    Archive& clipboard = Archive::mClipboard;
    if (clipboard.IsEmpty())
        return false;
    clipboard.Rewind();
    const int before = pasted.Size();
    Load(clipboard, &pasted);
    if (pasted.Size() == before)
        return false;
    // Counted only once something was loaded, so a failed paste does not widen the next offset.
    // After a copy 0 becomes 1 and gives 20; after a cut -1 becomes 0 and gives no shift.
    ++mPasteCount;
    offset = tools::graphic::pointd(20.0 * mPasteCount, 20.0 * mPasteCount);
    return true;
}

bool ClipboardPlane::Copy(const TrackerPlane& selection)
{
    // A selection on another plane leaves an empty clipboard, as copying nothing does.
    if (selection.SelectPlane() != this) {
        Archive::mClipboard.Clear();
        Archive::mClipboard.Version() = 100;
        mPasteCount = 0;
        return false;
    }
    return Copy();
}

bool ClipboardPlane::Cut(const TrackerPlane& selection)
{
    const bool copied = Copy(selection);
    // Set after Copy, whose outcomes both reset the counter to 0; in the other order the -1 would
    // be lost.
    mPasteCount = -1;
    return copied;
}

bool ClipboardPlane::Paste(TrackerPlane& selection)
{
    if (Archive::mClipboard.IsEmpty())
        return false;
    selection.Remove(nullptr);
    tools::container::set<Shape> loaded(true);
    tools::graphic::pointd offset;
    if (!Paste(loaded, offset))
        return false;
    for (int i = 0; i < loaded.Size(); ++i)
        selection.Add(loaded[i]);
    selection._Move(tools::direct2d::sizef(static_cast<float>(offset.x), static_cast<float>(offset.y)),
                    nullptr);
    return true;
}

}  // namespace zel::shape::base
