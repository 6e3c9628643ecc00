/*
 * Answers a property window's questions about shape appearance and carries its edits back to the
 * shapes. ChangeSelect must run first for the selection to matter: it caches the controller, the
 * selected shapes and their labels, which later calls share until Forget or the next ChangeSelect.
 * Queries read the first selected record of the wanted class and fall back to the defaults in the
 * measure settings. Setters funnel through _Apply or _ApplyOption, which write the selected
 * records, recalculate shapes where needed and have the renderer redraw. Edits reach the defaults
 * too, except for the comment dot options, which live in the records alone.
 */
#include "interface/IPropertyHelper.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "interface/IMeasureSetting.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeProperty.h"
#include "interface/IShapeRenderer.h"
#include "tools/converter.h"

namespace zel {

using tools::direct2d::color;
using tools::string;
using Property = IMeasureSetting::Property;

namespace {

// The overlays a setter for the whole overlay group reaches when nothing is selected; the
// cut-save frame and the calibration line keep their own.
constexpr IShape::eType kOverlays[] = {
    IShape::eSystemGrid,     IShape::eSystemScale,           IShape::eSystemScaleInfo,
    IShape::eSystemCalendar, IShape::eSystemCalibrationInfo, IShape::eSystemImageInfo,
};

// Yields null for a null shape, for a shape without a property record and for a record of another
// class, so callers need a single test and may pass any entry of the selection.
template <class R>
R* RecordOf(IShape* shape)
{
    return shape ? dynamic_cast<R*>(shape->Property()) : nullptr;
}

// Turns opacity into percent transparency, rounded to the nearest whole number with halves away
// from zero: alpha 0.7 gives 30. Rounding matters because 0.7f * 100 is not exact, and plain
// truncation could show 29 for a value that was set as 30.
int Percent(float alpha)
{
    const float x = 100.0f - alpha * 100.0f;
    const float magnitude = std::floor(std::fabs(x) + 0.5f);
    return static_cast<int>(x < 0.0f ? -magnitude : magnitude);
}

// The inverse of Percent, with the input limited to 0..100 so that alpha stays within 0..1: 30
// gives 0.7, and 150 gives 0 just as 100 does.
float Alpha(int percent)
{
    return static_cast<float>(100 - std::clamp(percent, 0, 100)) / 100.0f;
}

// Replaces the three colour channels and leaves c.a alone, so choosing a new colour does not undo
// the transparency, which has its own setter.
void SetRGB(color& c, uint32_t colorref)
{
    const color rgb = color::FromColorRef(colorref);
    c.r = rgb.r;
    c.g = rgb.g;
    c.b = rgb.b;
}

// Optional blanks and sign, digits with at most one decimal point (at least one digit), blanks.
bool IsNumberText(const wchar_t* text)
{
    if (!text)
        return false;
    const wchar_t* p = text;
    while (*p == L' ' || *p == L'\t')
        ++p;
    if (*p == L'+' || *p == L'-')
        ++p;
    // Digits are counted rather than just skipped, because a lone sign or a lone "." passes the
    // scan but holds no number.
    int digits = 0;
    bool point = false;
    // A second point ends the scan like any other foreign character: "1.2.3" stops before ".3",
    // and the end test then rejects it.
    for (; *p; ++p) {
        if (*p >= L'0' && *p <= L'9')
            ++digits;
        else if (*p == L'.' && !point)
            point = true;
        else
            break;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    // The text must be used up as well, so "2px" fails at the "p" and "1 2" fails at the "2" after
    // the blank.
    return digits > 0 && *p == L'\0';
}

// Both kinds of automatic count are exempt from the recalculation that _Apply does after writing a
// record.
bool IsAutoCount(IShape::eType t)
{
    return t == IShape::eMeasureACount || t == IShape::eMeasureACountPickup;
}

}  // namespace

// The settings pointer is fetched once and kept. The methods test it for null before use, so
// without settings the queries give plain fallback values and the _Apply setters do nothing.
IPropertyHelper::IPropertyHelper() : mSetting(IMeasureSetting::Instance()), mSelection(0, 10) {}

// Swaps red and blue and sets alpha to 0 for the colours handed to the window. Transparency
// therefore has to be asked for separately, through the Get...Transparency queries, which read the
// unconverted record.
color IPropertyHelper::_Conv(const color& c) noexcept
{
    return color(c.b, c.g, c.r, 0.0f);
}

// Rebuilds the cached selection from scratch. A null controller leaves it empty, so queries then
// answer with the defaults and setters change no selected shape.
void IPropertyHelper::ChangeSelect(IShapeController* controller)
{
    mController = controller;
    mSelection.Size(0);
    if (controller)
        controller->SelectShapeForProperty(mSelection);
    // Set from the size alone, so a list holding nothing but null entries still counts as a
    // selection; the loops over it therefore have to cope with null shapes.
    mSelected = mSelection.Size() > 0;
    // Labels are gathered separately because edits for eMeasureLabel must reach both a label
    // selected by itself and the label that belongs to a selected measurement. If a measurement
    // and its own label are both selected, that label is listed twice and is simply written twice
    // with the same value.
    mLabels.clear();
    for (int i = 0; i < mSelection.Size(); ++i) {
        IShape* shape = mSelection[i];
        if (!shape)
            continue;
        if (shape->Type() == IShape::eMeasureLabel)
            mLabels.push_back(shape);
        else if (shape->IsMeasure())
            if (IShape* label = shape->Label())
                mLabels.push_back(label);
    }
}

// Drops the cached shape pointers when their controller goes out of use. A call for a different
// controller is ignored, so one view going away does not clear the selection taken from another.
void IPropertyHelper::Forget(IShapeController* controller)
{
    if (controller != mController)
        return;
    mController = nullptr;
    mSelection.Size(0);
    mLabels.clear();
    mSelected = false;
}

// --- queries ------------------------------------------------------------------------------

template <class R, class Read>
auto IPropertyHelper::_Query(IShape::eType t, bool labelPath, Read read) const
{
    // Stands in for the defaults when there are no settings. It is static because d is a reference
    // that must stay valid until read has returned.
    static const Property kNone;
    const Property& d = mSetting ? mSetting->DefaultShapeProperty(t) : kNone;
    // The reader receives a null record whenever the defaults should answer, which is why each
    // reader passed in chooses between r and d.
    if (!mSelected)
        return read(d, static_cast<const R*>(nullptr));
    // The condition asks whether R is IFontProperty or one of its bases; only then does the
    // conversion of a font record to const R* below compile. For other record classes this block
    // is discarded at compile time.
    if constexpr (std::is_base_of_v<R, IFontProperty>) {
        // Labels carry font records: only a query whose record class a font record is takes
        // the label path.
        if (labelPath && t == IShape::eMeasureLabel) {
            for (IShape* label : mLabels)
                if (const IFontProperty* record = RecordOf<IFontProperty>(label))
                    return read(d, static_cast<const R*>(record));
            // With no usable label the search ends here with the default for labels; it does not
            // go on to the selected measurements, whose own line or font is not the label's.
            return read(d, static_cast<const R*>(nullptr));
        }
    }
    // The first record of class R wins, in selection order, and shapes with other records are
    // passed over. A mixed selection thus shows the value of its first fitting shape, whatever
    // that shape's type is compared with t.
    for (int i = 0; i < mSelection.Size(); ++i)
        if (const R* record = RecordOf<R>(mSelection[i]))
            return read(d, record);
    return read(d, static_cast<const R*>(nullptr));
}

tools::direct2d::dash_style IPropertyHelper::LineStyle(IShape::eType t) const
{
    return _Query<IShapeProperty>(t, true, [](const Property& d, const IShapeProperty* r) { return r ? r->mDash : d.mDash; });
}

// Stored widths are one more than the width shown, except that stored 1.0 is shown as 0.5: stored
// 3.0 reads as 2. SetLineWidth applies the reverse, so the two must change together.
string IPropertyHelper::GetLineWidth(IShape::eType t) const
{
    const float w = _Query<IShapeProperty>(t, true, [](const Property& d, const IShapeProperty* r) { return r ? r->mWidth : d.mWidth; });
    if (w == 1.0f)
        return string::converter::Text(0.5, 1);
    return string::converter::Text(static_cast<double>(w) - 1.0, 0);
}

color IPropertyHelper::LineColor(IShape::eType t) const
{
    return _Conv(_Query<IShapeProperty>(t, true, [](const Property& d, const IShapeProperty* r) { return r ? r->mColor : d.mColor; }));
}

int IPropertyHelper::GetLineTransparency(IShape::eType t) const
{
    return Percent(_Query<IShapeProperty>(t, true, [](const Property& d, const IShapeProperty* r) { return r ? r->mColor.a : d.mColor.a; }));
}

// Passes false for labelPath, so the search runs over the selected shapes themselves even when t
// is eMeasureLabel. The same holds for the end style.
int IPropertyHelper::GetLineSStyle(IShape::eType t) const
{
    return _Query<ILineProperty>(t, false, [](const Property& d, const ILineProperty* r) { return r ? r->mStartStyle : d.mStartStyle; });
}

int IPropertyHelper::GetLineEStyle(IShape::eType t) const
{
    return _Query<ILineProperty>(t, false, [](const Property& d, const ILineProperty* r) { return r ? r->mEndStyle : d.mEndStyle; });
}

color IPropertyHelper::BackColor(IShape::eType t) const
{
    return _Conv(_Query<IRectProperty>(t, true, [](const Property& d, const IRectProperty* r) { return r ? r->mBackColor : d.mBackColor; }));
}

int IPropertyHelper::GetBackTransparency(IShape::eType t) const
{
    return Percent(_Query<IRectProperty>(t, true, [](const Property& d, const IRectProperty* r) { return r ? r->mBackColor.a : d.mBackColor.a; }));
}

string IPropertyHelper::FontName(IShape::eType t) const
{
    return _Query<IFontProperty>(t, true, [](const Property& d, const IFontProperty* r) {
        if (r)
            return r->mFontName;
        // A default without a font name falls back to the settings' general default font name; a
        // name taken from a shape's record is returned as it is, even when empty.
        return d.mFontName.Length() > 0 ? d.mFontName : IMeasureSetting::DefaultFontName();
    });
}

float IPropertyHelper::GetFontSize(IShape::eType t) const
{
    // Defaults hold whole sizes while records hold fractions, so a size set to 10.5 reads as 10.5
    // from a selected shape but as 10 from the default.
    return _Query<IFontProperty>(t, true, [](const Property& d, const IFontProperty* r) { return r ? r->mFontSize : static_cast<float>(d.mFontSize); });
}

bool IPropertyHelper::GetFontBold(IShape::eType t) const
{
    return _Query<IFontProperty>(t, true, [](const Property& d, const IFontProperty* r) { return r ? r->mBold : d.mBold; });
}

bool IPropertyHelper::GetFontItalic(IShape::eType t) const
{
    return _Query<IFontProperty>(t, true, [](const Property& d, const IFontProperty* r) { return r ? r->mItalic : d.mItalic; });
}

color IPropertyHelper::GetFontColor(IShape::eType t) const
{
    return _Conv(_Query<IFontProperty>(t, true, [](const Property& d, const IFontProperty* r) { return r ? r->mFontColor : d.mFontColor; }));
}

template <class O, class Read, class Fallback>
auto IPropertyHelper::_Option(Read read, Fallback fallback) const
{
    // The first selected shape with an option record of class O answers. With no selection, or
    // none with such a record, the fallback supplies the value.
    if (mSelected)
        for (int i = 0; i < mSelection.Size(); ++i)
            if (O* option = RecordOf<O>(mSelection[i]))
                return read(*option);
    return fallback();
}

// Generates one option query: the field of the first fitting selected record, otherwise the
// Fallback expression. Without settings the result is the type's zero value, 0 or false. Fallback
// is evaluated inside a member lambda, which is why the entries below can name mSetting directly.
#define ZEL_OPTION_QUERY(Type, Name, Option, Field, Fallback)                                   \
    Type IPropertyHelper::Name() const                                                          \
    {                                                                                           \
        return _Option<Option>([](Option& o) -> Type { return o.Field; },                      \
                               [this]() -> Type { return mSetting ? Fallback : Type{}; });      \
    }

ZEL_OPTION_QUERY(int, CircleMode, ICircleOption, mMode, mSetting->CircleMode())
ZEL_OPTION_QUERY(bool, CircleDrawCenter, ICircleOption, mDrawCenter, mSetting->CircleDrawCenter())
ZEL_OPTION_QUERY(bool, ArcClose, IArcOption, mClose, mSetting->ArcClose())
ZEL_OPTION_QUERY(bool, ArcDrawCenter, IArcOption, mDrawCenter, mSetting->ArcDrawCenter())
ZEL_OPTION_QUERY(int, AngleMode, IAngleOption, mMode, mSetting->AngleMode())
ZEL_OPTION_QUERY(bool, AngleLarge, IAngleOption, mLarge, mSetting->AngleLarge())
ZEL_OPTION_QUERY(bool, PolyLineClose, IPolylineOption, mClose, mSetting->PolyLineClose())
ZEL_OPTION_QUERY(bool, CircleDistanceCtoC, ICircleDistanceProperty, mCtoC, mSetting->CircleDistanceCtoC())
ZEL_OPTION_QUERY(bool, CircleDistanceDrawCenter, ICircleDistanceProperty, mDrawCenter, mSetting->CircleDistanceDrawCenter())
ZEL_OPTION_QUERY(int, AutoAreaGradation, IAutoAreaOption, mGradation, mSetting->AutoAreaGradation())
ZEL_OPTION_QUERY(int, AutoAreaSmooth, IAutoAreaOption, mSmooth, mSetting->AutoAreaSmooth())
ZEL_OPTION_QUERY(int, AutoWidthMode, IAutoWidthOption, mMode, mSetting->AutoWidthMode())
ZEL_OPTION_QUERY(int, AutoWidthGradataion, IAutoWidthOption, mGradation, mSetting->AutoWidthGradataion())
ZEL_OPTION_QUERY(int, MCountStyle, IManualCountOption, mDotStyle, mSetting->MCountDotStyle())
ZEL_OPTION_QUERY(bool, MCountShowNumber, IManualCountOption, mShowNumber, mSetting->MCountShowNumber())
ZEL_OPTION_QUERY(int, CommmentDotStyle, ICommentDotOption, mStyle, 0)

#undef ZEL_OPTION_QUERY

int IPropertyHelper::CommmentDotSize() const
{
    // Maps a stored dot size to a list index: 4 gives 1, 8 gives 2, and any other size gives 0, as
    // does the absence of a comment dot record. CommmentDotSize(int) holds the opposite mapping.
    return _Option<ICommentDotOption>(
        [](ICommentDotOption& o) { return o.mSize == 4 ? 1 : o.mSize == 8 ? 2 : 0; }, [] { return 0; });
}

// Any selection gives -2 without looking at its shapes, and missing settings give -1; otherwise
// the group in the settings is returned. Callers must tell the two negative results from a stored
// group.
int IPropertyHelper::MCountGroup() const
{
    if (mSelected)
        return -2;
    return mSetting ? mSetting->MCountGroup() : -1;
}

// --- setters ------------------------------------------------------------------------------

void IPropertyHelper::_Invalidate()
{
    Redraw(mController);
}

// Invalidates just the drawing plane that holds the current kind of selection, then renders. For a
// kind not listed here no plane is invalidated, but Render is still called. A null controller or
// one without a renderer is ignored.
void IPropertyHelper::Redraw(IShapeController* controller)
{
    IShapeRenderer* renderer = controller ? controller->Renderer() : nullptr;
    if (!renderer)
        return;
    switch (controller->SelectShapeType()) {
    case IShape::eComment: renderer->InvalidateCommentPlane(); break;
    case IShape::eMeasure: renderer->InvalidateMeasurePlane(); break;
    case IShape::eSystem: renderer->InvalidateFrontPlane(); break;
    case IShape::eSystemGrid: renderer->InvalidateBackPlane(); break;
    default: break;
    }
    renderer->Render();
}

// Common path of the appearance setters: def writes a settings default, rec writes a shape's
// record. Three cases follow: eSystem stands for the overlay group, eMeasureLabel goes to the
// collected labels, and any other type goes to the selected shapes. Both functors run before this
// returns, so callers may capture their locals by reference.
template <class R, class Def, class Rec>
void IPropertyHelper::_Apply(IShape::eType t, Def def, Rec rec)
{
    if (!mSetting)
        return;
    IShapeRenderer* renderer = mController ? mController->Renderer() : nullptr;
    // eSystem is a group here, not one shape type, so the default to change is looked up per
    // shape: by each selected shape's own type, or by each entry of kOverlays when nothing is
    // selected.
    if (t == IShape::eSystem) {
        if (mSelected) {
            for (int i = 0; i < mSelection.Size(); ++i) {
                IShape* shape = mSelection[i];
                if (!shape)
                    continue;
                // The type's default is changed even if this shape has no record of class R; only
                // the record write and the recalculation depend on the cast.
                def(mSetting->DefaultShapeProperty(shape->Type()));
                if (R* record = RecordOf<R>(shape)) {
                    rec(*record);
                    shape->Recalc();
                }
            }
        } else {
            for (IShape::eType overlay : kOverlays) {
                def(mSetting->DefaultShapeProperty(overlay));
                // The controller may be absent or have no such overlay. The default above is
                // written regardless, and RecordOf turns the null shape into a skipped step.
                IShape* shape = mController ? mController->SystemShape(overlay) : nullptr;
                if (R* record = RecordOf<R>(shape)) {
                    rec(*record);
                    shape->Recalc();
                }
            }
        }
        // The group is spread over two planes: Redraw treats the grid as back plane and other
        // system shapes as front plane, so both are invalidated here.
        if (renderer) {
            renderer->InvalidateBackPlane();
            renderer->InvalidateFrontPlane();
            renderer->Render();
        }
        return;
    }
    // From here on exactly one default changes, that of t, even when the selected shapes are of
    // other types.
    def(mSetting->DefaultShapeProperty(t));
    if (!mSelected) {
        // No shape record was changed on this path, so no plane is invalidated.
        if (renderer)
            renderer->Render();
        return;
    }
    // Labels come from mLabels because selecting a measurement does not put its label into
    // mSelection; the loop further down would write the measurement's own record instead.
    if (t == IShape::eMeasureLabel) {
        for (IShape* label : mLabels)
            if (R* record = RecordOf<R>(label)) {
                rec(*record);
                label->Recalc();
            }
        if (renderer) {
            renderer->InvalidateMeasurePlane();
            renderer->Render();
        }
        return;
    }
    // Selection is by record class, not by t: every selected shape whose record is an R takes the
    // value, so one edit can change a mixed selection.
    for (int i = 0; i < mSelection.Size(); ++i) {
        IShape* shape = mSelection[i];
        if (R* record = RecordOf<R>(shape)) {
            rec(*record);
            // An automatic count would count again on recalculation; its colours need none.
            if (!IsAutoCount(shape->Type()))
                shape->Recalc();
        }
    }
    _Invalidate();
}

// Leaves t unset and returns false when there is no selection or its first entry is null; callers
// may read t only after true.
bool IPropertyHelper::_FirstType(IShape::eType& t) const
{
    if (!mSelected || mSelection.Size() == 0 || !mSelection[0])
        return false;
    t = mSelection[0]->Type();
    return true;
}

// Generates the setter form without a type: it takes the type of the first selected shape and
// forwards to the two-argument overload. That overload still writes to all selected shapes with a
// fitting record, and also changes the default of the first shape's type. Without a first shape
// the call does nothing.
#define ZEL_FIRST_TYPE_FORM(Name, Arg)          \
    void IPropertyHelper::Name(Arg value)       \
    {                                           \
        IShape::eType t;                        \
        if (_FirstType(t))                      \
            Name(t, value);                     \
    }

ZEL_FIRST_TYPE_FORM(LineStyle, tools::direct2d::dash_style)
ZEL_FIRST_TYPE_FORM(SetLineWidth, const wchar_t*)
ZEL_FIRST_TYPE_FORM(LineRGB, uint32_t)
ZEL_FIRST_TYPE_FORM(SetLineTransparency, int)
ZEL_FIRST_TYPE_FORM(SetLineSStyle, int)
ZEL_FIRST_TYPE_FORM(SetLineEStyle, int)
ZEL_FIRST_TYPE_FORM(BackRGB, uint32_t)
ZEL_FIRST_TYPE_FORM(SetBackTransparency, int)
ZEL_FIRST_TYPE_FORM(Font, const FontSpec&)
ZEL_FIRST_TYPE_FORM(FontName, const wchar_t*)
ZEL_FIRST_TYPE_FORM(SetFontSize, float)
ZEL_FIRST_TYPE_FORM(SetFontBold, bool)
ZEL_FIRST_TYPE_FORM(SetFontItalic, bool)
ZEL_FIRST_TYPE_FORM(SetFontColor, uint32_t)

#undef ZEL_FIRST_TYPE_FORM

void IPropertyHelper::LineStyle(IShape::eType t, tools::direct2d::dash_style dash)
{
    _Apply<IShapeProperty>(t, [dash](Property& d) { d.mDash = dash; }, [dash](IShapeProperty& r) { r.mDash = dash; });
}

void IPropertyHelper::SetLineWidth(IShape::eType t, const wchar_t* text)
{
    // Only a plain decimal number is a width; "abc" or "2px" would otherwise read as 0 or 2.
    if (!IsNumberText(text))
        return;
    // The text check limits the characters but not the magnitude, so the converted value is tested
    // for being finite before it can reach a default or a record.
    const float v = string::converter::Float(text);
    if (!std::isfinite(v))
        return;
    // Shown width to stored width, the reverse of GetLineWidth: "0.5" is stored as 1.0 and "2" as
    // 3.0. "0" also becomes 1.0 and is therefore read back as 0.5.
    const float width = v == 0.5f ? 1.0f : v + 1.0f;
    _Apply<IShapeProperty>(t, [width](Property& d) { d.mWidth = width; }, [width](IShapeProperty& r) { r.mWidth = width; });
}

void IPropertyHelper::LineRGB(IShape::eType t, uint32_t colorref)
{
    _Apply<IShapeProperty>(t, [colorref](Property& d) { SetRGB(d.mColor, colorref); },
                           [colorref](IShapeProperty& r) { SetRGB(r.mColor, colorref); });
}

void IPropertyHelper::SetLineTransparency(IShape::eType t, int percent)
{
    const float a = Alpha(percent);
    _Apply<IShapeProperty>(t, [a](Property& d) { d.mColor.a = a; }, [a](IShapeProperty& r) { r.mColor.a = a; });
}

void IPropertyHelper::SetLineSStyle(IShape::eType t, int style)
{
    _Apply<ILineProperty>(t, [style](Property& d) { d.mStartStyle = style; }, [style](ILineProperty& r) { r.mStartStyle = style; });
}

void IPropertyHelper::SetLineEStyle(IShape::eType t, int style)
{
    _Apply<ILineProperty>(t, [style](Property& d) { d.mEndStyle = style; }, [style](ILineProperty& r) { r.mEndStyle = style; });
}

void IPropertyHelper::BackRGB(IShape::eType t, uint32_t colorref)
{
    _Apply<IRectProperty>(t, [colorref](Property& d) { SetRGB(d.mBackColor, colorref); },
                          [colorref](IRectProperty& r) { SetRGB(r.mBackColor, colorref); });
}

void IPropertyHelper::SetBackTransparency(IShape::eType t, int percent)
{
    const float a = Alpha(percent);
    _Apply<IRectProperty>(t, [a](Property& d) { d.mBackColor.a = a; }, [a](IRectProperty& r) { r.mBackColor.a = a; });
}

void IPropertyHelper::Font(IShape::eType t, const FontSpec& font)
{
    // The dialog's height is negative for a character height; a positive cell height gives
    // the same positive size rather than a negative one.
    const float size = static_cast<float>(std::abs(font.height)) / 1.3333334f;
    // The face name is held in a local string that both functors below refer to; this is sound
    // because _Apply calls them before this method returns.
    const string name = font.face;
    // Weight 400 is the regular weight, so only heavier ones count: 700 is bold, 400 is not.
    const bool bold = font.weight > 400;
    const bool italic = font.italic;
    _Apply<IFontProperty>(
        t,
        [&](Property& d) {
            d.mFontName = name;
            // The default keeps whole sizes: a height of -15 gives 11.25, stored as 11 here and as
            // 11.25 in the records.
            d.mFontSize = static_cast<int>(size);
            d.mBold = bold;
            d.mItalic = italic;
        },
        [&](IFontProperty& r) {
            r.mFontName = name;
            r.mFontSize = size;
            r.mBold = bold;
            r.mItalic = italic;
            // Called after all four fields are set, so the record's font is made once from the
            // complete new description and before _Apply recalculates the shape.
            r.CreateFontW();
        });
}

void IPropertyHelper::FontName(IShape::eType t, const wchar_t* name)
{
    const string text = name;
    _Apply<IFontProperty>(t, [&](Property& d) { d.mFontName = text; },
                          [&](IFontProperty& r) {
                              r.mFontName = text;
                              r.CreateFontW();
                          });
}

void IPropertyHelper::SetFontSize(IShape::eType t, float size)
{
    // Zero, negative, infinite and NaN sizes are dropped before anything is written, so the
    // default and the records keep their former size.
    if (!std::isfinite(size) || size <= 0.0f)
        return;
    _Apply<IFontProperty>(t, [size](Property& d) { d.mFontSize = static_cast<int>(size); },
                          [size](IFontProperty& r) {
                              r.mFontSize = size;
                              r.CreateFontW();
                          });
}

void IPropertyHelper::SetFontBold(IShape::eType t, bool bold)
{
    _Apply<IFontProperty>(t, [bold](Property& d) { d.mBold = bold; },
                          [bold](IFontProperty& r) {
                              r.mBold = bold;
                              r.CreateFontW();
                          });
}

void IPropertyHelper::SetFontItalic(IShape::eType t, bool italic)
{
    _Apply<IFontProperty>(t, [italic](Property& d) { d.mItalic = italic; },
                          [italic](IFontProperty& r) {
                              r.mItalic = italic;
                              r.CreateFontW();
                          });
}

void IPropertyHelper::SetFontColor(IShape::eType t, uint32_t colorref)
{
    // Unlike SetRGB, this replaces the whole colour, alpha included, so an earlier font alpha is
    // not kept.
    const color c = color::FromColorRef(colorref, 1.0f);
    _Apply<IFontProperty>(t, [c](Property& d) { d.mFontColor = c; }, [c](IFontProperty& r) { r.mFontColor = c; });
}

// --- option setters -----------------------------------------------------------------------

template <class O, class Write>
void IPropertyHelper::_ApplyOption(Write write)
{
    // Touches only the selected shapes; the matching settings value, where there is one, is
    // written by the caller beforehand. That is why the option setters still take effect for later
    // shapes when nothing is selected.
    if (!mSelected)
        return;
    for (int i = 0; i < mSelection.Size(); ++i) {
        IShape* shape = mSelection[i];
        if (O* option = RecordOf<O>(shape)) {
            write(*option);
            // Each changed shape is recalculated at once, with no exemption for automatic counts
            // as in _Apply.
            shape->Recalc();
        }
    }
    _Invalidate();
}

void IPropertyHelper::_UpdateMeasureView()
{
    if (mController)
        mController->UpdateMeasureView();
}

// Generates an option setter in a fixed order: settings value, selected records, then for entries
// marked true the controller's measure view. The view is updated last so that it sees recalculated
// shapes, and it is updated even when no shape was selected.
#define ZEL_OPTION_SETTER(Arg, Name, SettingValue, Option, Field, Update)  \
    void IPropertyHelper::Name(Arg value)                                  \
    {                                                                      \
        if (mSetting)                                                      \
            mSetting->SettingValue() = value;                              \
        _ApplyOption<Option>([value](Option& o) { o.Field = value; });     \
        if (Update)                                                        \
            _UpdateMeasureView();                                          \
    }

ZEL_OPTION_SETTER(bool, CircleDrawCenter, CircleDrawCenter, ICircleOption, mDrawCenter, false)
ZEL_OPTION_SETTER(bool, ArcClose, ArcClose, IArcOption, mClose, true)
ZEL_OPTION_SETTER(bool, ArcDrawCenter, ArcDrawCenter, IArcOption, mDrawCenter, false)
ZEL_OPTION_SETTER(bool, AngleLarge, AngleLarge, IAngleOption, mLarge, true)
ZEL_OPTION_SETTER(bool, PolyLineClose, PolyLineClose, IPolylineOption, mClose, true)
ZEL_OPTION_SETTER(bool, CircleDistanceCtoC, CircleDistanceCtoC, ICircleDistanceProperty, mCtoC, true)
ZEL_OPTION_SETTER(bool, CircleDistanceDrawCenter, CircleDistanceDrawCenter, ICircleDistanceProperty, mDrawCenter, false)
ZEL_OPTION_SETTER(int, AutoAreaGradation, AutoAreaGradation, IAutoAreaOption, mGradation, true)
ZEL_OPTION_SETTER(int, AutoAreaSmooth, AutoAreaSmooth, IAutoAreaOption, mSmooth, true)
ZEL_OPTION_SETTER(int, AutoWidthMode, AutoWidthMode, IAutoWidthOption, mMode, false)
ZEL_OPTION_SETTER(int, AutoWidthGradataion, AutoWidthGradataion, IAutoWidthOption, mGradation, true)
ZEL_OPTION_SETTER(int, MCountStyle, MCountDotStyle, IManualCountOption, mDotStyle, false)
ZEL_OPTION_SETTER(bool, MCountShowNumber, MCountShowNumber, IManualCountOption, mShowNumber, false)

#undef ZEL_OPTION_SETTER

// Selected circles and angles keep their mode: only shapes made later take it.
void IPropertyHelper::CircleMode(int mode)
{
    if (mSetting)
        mSetting->CircleMode() = mode;
}

void IPropertyHelper::AngleMode(int mode)
{
    if (mSetting)
        mSetting->AngleMode() = mode;
}

void IPropertyHelper::MCountGroup(int group)
{
    if (mSetting)
        mSetting->MCountGroup() = group;
}

// Comment dot options have no settings value: without a selection the call changes nothing, and
// the matching query then answers 0.
void IPropertyHelper::CommmentDotStyle(int style)
{
    _ApplyOption<ICommentDotOption>([style](ICommentDotOption& o) { o.mStyle = style; });
}

void IPropertyHelper::CommmentDotSize(int index)
{
    // List index to dot size: 1 gives 4, 2 gives 8, and 0 or any other index gives 2, which the
    // query maps back to index 0.
    const int size = index == 1 ? 4 : index == 2 ? 8 : 2;
    _ApplyOption<ICommentDotOption>([size](ICommentDotOption& o) { o.mSize = size; });
}

}  // namespace zel
