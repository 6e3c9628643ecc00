#include "shape/comment/Plane.h"

#include "shape/archive/Archive.h"

namespace zel::shape::comment {

using archive::Archive;

Plane::Plane(ICameraView* view) : base::Plane(eComment, view) {}

void Plane::Add(base::Shape* shape)
{
    base::Plane::Add(shape);
    mVisible = true;
}

bool Plane::Copy()
{
    mPasteCount = 0;
    Archive& clipboard = Archive::mClipboard;
    clipboard.Clear();
    clipboard.Rewind();
    clipboard.Version() = 100;
    for (int i = 0; i < mShapes.Size(); ++i) {
        base::Shape* shape = mShapes[i];
        if (!shape || !shape->IsSelect())
            continue;
        shape->Save(clipboard);
        clipboard.EndLine();
    }
    return !clipboard.IsEmpty();
}

bool Plane::Cut()
{
    const bool copied = Copy();
    mPasteCount = -1;
    return copied;
}

bool Plane::Paste(tools::container::set<base::Shape>& pasted, tools::graphic::pointd& offset)
{
    Archive& clipboard = Archive::mClipboard;
    if (clipboard.IsEmpty())
        return false;
    clipboard.Rewind();
    const int before = pasted.Size();
    Load(clipboard, &pasted);
    if (pasted.Size() == before)
        return false;
    ++mPasteCount;
    offset = tools::graphic::pointd(20.0 * mPasteCount, 20.0 * mPasteCount);
    return true;
}

}  // namespace zel::shape::comment
