/*
 * Shows the current time as a stamp whose text is rebuilt at each drawing and whose box is then
 * fitted to it. Render and UpdateSize take the text from a replaceable clock through Format, so
 * the text has to be set before the box is measured. Visibility, style and corners are also held
 * as process-wide defaults: construction loads them, and a move or an option change writes them
 * back. Where a setting exists, it takes precedence for visibility and style.
 */
#include "shape/system/Calendar.h"

#include "interface/ICameraView.h"
#include "interface/IPresenter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/Plane.h"
#include "shape/base/Setting.h"

namespace zel::shape::system {

namespace {

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The _r form fills the caller's buffer, so another thread's conversion can't overwrite the
    // result.
    localtime_r(&now, &local);
    return local;
}

Calendar::Clock& CurrentClock()
{
    static Calendar::Clock clock = &LocalNow;
    return clock;
}

}  // namespace

Calendar::Calendar() : InfoBox(eSystemCalendar, new ICalendarOption(mStyle))
{
    mText.mAlignment = 2;
    mText.mMarginX = 5.0f;
    mText.mMarginY = 1.0f;
    mPoints.Size(2);
    // Comes last, so that the stored style and corners replace the initial ones; the option record
    // refers to mStyle and follows the change.
    _LoadDefault();
}

Calendar::Calendar(const Calendar& other)
    : InfoBox(other), mText(other.mText), mStyle(other.mStyle), mAutoSize(other.mAutoSize)
{
    auto* option = new ICalendarOption(mStyle);
    // Copies the font part alone, which leaves the new record tied to this stamp's own style.
    static_cast<IFontProperty&>(*option) = static_cast<const IFontProperty&>(*other.mProperty);
    option->Shape() = this;
    mProperty = tools::container::sptr<IShapeProperty>(option);
}

Calendar& Calendar::operator=(const Calendar& other)
{
    // Nothing needs copying onto itself, and the option record stays in place.
    if (this != &other) {
        InfoBox::operator=(other);
        mText = other.mText;
        mStyle = other.mStyle;
        mAutoSize = other.mAutoSize;
        auto* option = new ICalendarOption(mStyle);
        static_cast<IFontProperty&>(*option) = static_cast<const IFontProperty&>(*other.mProperty);
        option->Shape() = this;
        mProperty = tools::container::sptr<IShapeProperty>(option);
    }
    return *this;
}

void Calendar::SetClock(Clock clock)
{
    // Calling an empty std::function throws, so null is turned into the default here and
    // _UpdateText can call the clock unchecked.
    CurrentClock() = clock ? std::move(clock) : Clock(&LocalNow);
}

tools::string Calendar::Format(const std::tm& t, int style)
{
    switch (style) {
        case eTime: return tools::string::Formatter(L"%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
        // tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 2 print as 2024/03.
        case eDate: return tools::string::Formatter(L"%04d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        case eDateTime:
            return tools::string::Formatter(L"%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                                            t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        default: return tools::string();
    }
}

void Calendar::_UpdateText()
{
    mText.mText = Format(CurrentClock()(), mStyle);
    // Marks the measured size as out of date, since a new text can have another width.
    mText.mNeedsSize = true;
}

void Calendar::_Fit()
{
    _FitBox(mText.UpdateSize(*static_cast<const IFontProperty*>(mProperty.Get())));
    _UpdateTracker();
}

void Calendar::UpdateSize()
{
    _UpdateText();
    _Fit();
}

void Calendar::Render(IPainter* painter)
{
    _UpdateText();
    if (mAutoSize)
        _Fit();
    mText.Render(painter, _F(mPoints[0]), *static_cast<const IFontProperty*>(mProperty.Get()));
}

void Calendar::InitializePosition()
{
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    if (!presenter)
        return;
    // Measured first, so that the corner placed is the corner of the box that is drawn. The
    // bottom-left corner of the picture: the scale bar and its text hold the bottom right.
    UpdateSize();
    _PlaceAtCorner(Corner::eBottomLeft, 20.0, 15.0);
    _UpdatePoint();
}

void Calendar::Move(const IDrag::Param& param)
{
    Shape::Move(param);
    _SaveDefault();
}

void Calendar::_SaveDefault()
{
    mDefVisible = mVisible;
    mDefStyle = mStyle;
    mDefPoint[0] = mPoints[0];
    mDefPoint[1] = mPoints[1];
    // The setting receives visibility and style; the corners live on in the static defaults alone.
    if (base::Setting* setting = _Setting()) {
        setting->DefaultVisibleShape(eSystemCalendar) = mVisible;
        setting->CalendarStyle() = mStyle;
    }
}

void Calendar::_LoadDefault()
{
    // Without a setting the static defaults stand, including those LoadDefaultOption has read.
    if (base::Setting* setting = _Setting()) {
        mDefVisible = setting->DefaultVisibleShape(eSystemCalendar);
        mDefStyle = setting->CalendarStyle();
    }
    mVisible = mDefVisible;
    mStyle = mDefStyle;
    mPoints.Size(2);
    mPoints[0] = mDefPoint[0];
    mPoints[1] = mDefPoint[1];
}

void Calendar::SaveDefaultOption(archive::Archive& archive)
{
    archive.Write(mDefVisible);
    archive.Write(mDefStyle);
    archive.Write(mDefPoint[0]);
    archive.Write(mDefPoint[1]);
}

void Calendar::LoadDefaultOption(archive::Archive& archive)
{
    // Fills the static defaults and leaves existing stamps alone until their next _LoadDefault.
    // There a setting overrides the visibility and style read here, but not the corners.
    archive.Read(mDefVisible);
    archive.Read(mDefStyle);
    archive.Read(mDefPoint[0]);
    archive.Read(mDefPoint[1]);
}

}  // namespace zel::shape::system
