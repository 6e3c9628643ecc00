#include "shape/base/NormalShape.h"

#include "shape/archive/Archive.h"
#include "shape/base/Geometry.h"
#include "shape/base/Tracker.h"

namespace zel::shape::base {

void NormalShape::Save(archive::Archive& archive) const
{
    Shape::Save(archive);
    archive.Write(mPoints.Size());
    for (int i = 0; i < mPoints.Size(); ++i)
        archive.Write(mPoints[i]);
}

void NormalShape::Load(archive::Archive& archive)
{
    Shape::Load(archive);
    int count = 0;
    archive.Read(count);
    // Each point is one field of the record: a count beyond them is not a record of ours,
    // and must not size anything.
    if (count < 0 || count > archive.FieldsLeft()) {
        archive.Fail();
        mPoints.Size(0);
        return;
    }
    mPoints.Size(count);
    for (int i = 0; i < count; ++i) {
        mPoints[i] = pointd();
        archive.Read(mPoints[i]);
    }
}

tools::direct2d::rectf NormalShape::_OutsideRect(float margin)
{
    return algorithm::OutsideRect(mPoints, margin);
}

void NormalShape::_SetGrip()
{
    if (mTracker)
        mTracker->Grip().Size(mPoints.Size());
}

void NormalShape::_UpdateTracker()
{
    if (!mTracker)
        return;
    auto& grips = mTracker->Grip();
    for (int i = 0; i < grips.Size() && i < mPoints.Size(); ++i)
        grips[i].Place(mPoints[i]);
}

}  // namespace zel::shape::base
