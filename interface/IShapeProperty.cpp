/*
 * Saves and loads the drawing records of shapes and gives them their defaults. Each derived record
 * lets its base work first and then handles its own fields, so an archive holds the values from
 * base to derived, and Load has to read them in exactly the order Save wrote them. Defaults are
 * looked up by the owner's type, which is why the owner must be set before LoadDefault. Fonts are
 * built late: LoadDefault only marks one as due, and the first Font call makes it.
 */
#include "interface/IShapeProperty.h"

#include <utility>

#include "interface/IApplication.h"
#include "interface/IArchive.h"
#include "interface/IMeasureSetting.h"
#include "tools/direct2d/factory.h"

namespace zel {

namespace {

// The default record of the owner's type, or null without an owner or a measure setting.
const IMeasureSetting::Property* DefaultOf(IShape* owner)
{
    // Each caller copies the fields it needs at once and keeps no pointer into the measure
    // setting.
    if (!owner)
        return nullptr;
    IApplication* application = IApplication::Instance();
    IMeasureSetting* setting = application ? application->MeasureSetting() : nullptr;
    return setting ? &setting->DefaultShapeProperty(owner->Type()) : nullptr;
}

constexpr int kBoldWeight = 800;

}  // namespace

bool IShapeProperty::Antialias(const tools::graphic::pointd& a, const tools::graphic::pointd& b) const noexcept
{
    return mDash == tools::direct2d::dash_style::solid && (a.x == b.x || a.y == b.y);
}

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

void IShapeProperty::LoadDefault()
{
    if (const IMeasureSetting::Property* d = DefaultOf(mShape)) {
        mColor = d->mColor;
        mWidth = d->mWidth;
        mDash = d->mDash;
    }
}

void ILineProperty::Save(IArchive& archive) const
{
    IShapeProperty::Save(archive);
    archive.Write(static_cast<int>(mStartStyle)).Write(static_cast<int>(mEndStyle));
}

void ILineProperty::Load(IArchive& archive)
{
    IShapeProperty::Load(archive);
    int start = 0, end = 0;
    archive.Read(start).Read(end);
    mStartStyle = start;
    mEndStyle = end;
}

void ILineProperty::LoadDefault()
{
    IShapeProperty::LoadDefault();
    if (const IMeasureSetting::Property* d = DefaultOf(mShape)) {
        mStartStyle = d->mStartStyle;
        mEndStyle = d->mEndStyle;
    }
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

void IRectProperty::LoadDefault()
{
    IShapeProperty::LoadDefault();
    if (const IMeasureSetting::Property* d = DefaultOf(mShape))
        mBackColor = d->mBackColor;
}

IFontProperty::IFontProperty() : mFontName(IMeasureSetting::DefaultFontName())
{
    // The rect constructor has already set the kind to 3, so it is overwritten here. No font is
    // due yet: Font() gives an empty one until a default or an archive is loaded or CreateFontW is
    // called.
    mKind = 4;
}

void IFontProperty::Save(IArchive& archive) const
{
    IRectProperty::Save(archive);
    // Goes through Font() and not mFont, so that a font still due from a loaded default is built
    // before it is written.
    archive.Write(Font()).Write(mFontColor);
}

void IFontProperty::Load(IArchive& archive)
{
    IRectProperty::Load(archive);
    archive.Read(mFont).Read(mFontColor);
    // Cancels a build left due by an earlier default; otherwise the next Font call would replace
    // the font just read.
    mFontDue = false;
    if (!mFont.IsEmpty()) {
        const std::wstring family = mFont.FamilyName();
        if (!family.empty())
            mFontName = tools::string(family);
        mFontSize = mFont.Size();
        // Any weight above normal counts as bold, so a loaded font of weight 700 comes out at 800
        // once it is rebuilt from the fields.
        mBold = mFont.Weight() > tools::direct2d::font_weight_normal;
        mItalic = mFont.Style() != tools::direct2d::font_style::normal;
    }
}

void IFontProperty::LoadDefault()
{
    IRectProperty::LoadDefault();
    if (const IMeasureSetting::Property* d = DefaultOf(mShape)) {
        mFontName = d->mFontName;
        mFontSize = static_cast<float>(d->mFontSize);
        mFontColor = d->mFontColor;
        mBold = d->mBold;
        mItalic = d->mItalic;
        if (mFontName.Length() == 0)
            mFontName = IMeasureSetting::DefaultFontName();
        mFont.Release();
        mFontDue = true;
    }
}

void IFontProperty::CreateFontW()
{
    if (mFontName.Length() == 0)
        mFontName = IMeasureSetting::DefaultFontName();
    mFont = _Built();
    mFontDue = false;
}

tools::direct2d::font& IFontProperty::Font()
{
    return const_cast<tools::direct2d::font&>(std::as_const(*this).Font());
}

const tools::direct2d::font& IFontProperty::Font() const
{
    if (mFontDue) {
        mFont = _Built();
        // Cleared only after the build, so a build that throws is tried again at the next call.
        mFontDue = false;
    }
    return mFont;
}

tools::direct2d::font IFontProperty::_Built() const
{
    return tools::direct2d::factory::Factory().CreateFontW(
        mFontName.Safe(), mFontSize, mBold ? kBoldWeight : tools::direct2d::font_weight_normal,
        mItalic ? tools::direct2d::font_style::oblique : tools::direct2d::font_style::normal,
        tools::direct2d::font_stretch_normal);
}

}  // namespace zel
