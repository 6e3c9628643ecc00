#include "interface/IShapeProperty.h"

#include "interface/IArchive.h"

namespace zel {

void IShapeProperty::Save(IArchive& archive) const
{
    archive.Write(mColor).Write(mWidth).Write(static_cast<int>(mDash));
}

void IShapeProperty::Load(IArchive& archive)
{
    int dash = 0;
    archive.Read(mColor).Read(mWidth).Read(dash);
    mDash = static_cast<tools::direct2d::dash_style>(dash);
}

void IRectProperty::Save(IArchive& archive) const
{
    IShapeProperty::Save(archive);
    archive.Write(mBackColor);
}

void IRectProperty::Load(IArchive& archive)
{
    IShapeProperty::Load(archive);
    archive.Read(mBackColor);
}

void IFontProperty::Save(IArchive& archive) const
{
    IRectProperty::Save(archive);
    archive.Write(mFont).Write(mFontColor);
}

void IFontProperty::Load(IArchive& archive)
{
    IRectProperty::Load(archive);
    archive.Read(mFont).Read(mFontColor);
}

}  // namespace zel
