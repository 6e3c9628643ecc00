#include "shape/base/ClipboardPlane.h"

#include "shape/archive/Archive.h"
#include "shape/base/TrackerPlane.h"

namespace zel::shape::base {

bool ClipboardPlane::Copy(const TrackerPlane& selection)
{
    mPasteCounter = 0;
    archive::Archive& clipboard = archive::Archive::mClipboard;
    clipboard.Clear();
    clipboard.Version() = 100;
    if (selection.SelectPlane() != this)
        return false;
    for (int i = 0; i < mShapes.Size(); ++i) {
        const Shape* shape = mShapes[i];
        if (!shape || !shape->Tracker())
            continue;
        shape->Save(clipboard);
        clipboard.EndLine();
    }
    return !clipboard.IsEmpty();
}

bool ClipboardPlane::Paste(TrackerPlane& selection)
{
    archive::Archive& clipboard = archive::Archive::mClipboard;
    if (clipboard.IsEmpty())
        return false;
    selection.Remove(nullptr);
    clipboard.Rewind();
    tools::container::set<Shape> loaded(true);
    Load(clipboard, &loaded);
    for (int i = 0; i < loaded.Size(); ++i)
        selection.Add(loaded[i]);
    if (loaded.IsEmpty())
        return false;
    ++mPasteCounter;
    const float offset = 20.0f * static_cast<float>(mPasteCounter);
    selection._Move(tools::direct2d::sizef(offset, offset), nullptr);
    return true;
}

}  // namespace zel::shape::base
