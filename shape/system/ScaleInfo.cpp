/*
 * Shows the total length of the linked scale bar as text in a box, and neither draws nor reports a
 * hit while that bar is missing or hidden. SetLength formats the text and refits the box; Move
 * shifts both corners together and stores them as the starting position for the next box.
 */
#include "shape/system/ScaleInfo.h"

#include <algorithm>
#include <cmath>

#include "interface/IShapeProperty.h"
#include "shape/system/Scale.h"
#include "tools/string.h"

namespace zel::shape::system {

using tools::direct2d::sizef;

ScaleInfo::ScaleInfo() : InfoBox(eSystemScaleInfo, new IFontProperty)
{
    mText.mAlignment = 0;
    mText.mMarginX = 5.0f;
    mText.mMarginY = 1.0f;
    mPoints.Size(2);
    _LoadDefault();
}

void ScaleInfo::_LoadDefault()
{
    mPoints.Size(2);
    mPoints[0] = mDefPoint[0];
    mPoints[1] = mDefPoint[1];
}

void ScaleInfo::_SaveDefault()
{
    mDefPoint[0] = mPoints[0];
    mDefPoint[1] = mPoints[1];
}

bool ScaleInfo::_ScaleVisible() const
{
    return mScale && mScale->IsVisible();
}

void ScaleInfo::Render(IPainter* painter)
{
    if (!_ScaleVisible())
        return;
    mText.Render(painter, _F(mPoints[0]), *static_cast<const IFontProperty*>(mProperty.Get()));
}

base::Shape* ScaleInfo::HitTest(const pointd& p)
{
    return _ScaleVisible() && _InBox2(p) ? this : nullptr;
}

void ScaleInfo::Move(const IDrag::Param& param)
{
    double dx = param.mDrag.width;
    double dy = param.mDrag.height;
    // An unselected box is moved by its bar, so the drag is cut at the picture's edge: at width
    // 800 the limit is 799, and a box from 700 to 780 dragged by 30 moves only 19.
    if (!IsSelect()) {
        const double maxX = param.mSize.width - 1.0;
        const double maxY = param.mSize.height - 1.0;
        if (mPoints[0].x + dx < 0.0)
            dx = -mPoints[0].x;
        else if (mPoints[1].x + dx >= maxX)
            dx = maxX - mPoints[1].x;
        if (mPoints[0].y + dy < 0.0)
            dy = -mPoints[0].y;
        else if (mPoints[1].y + dy >= maxY)
            dy = maxY - mPoints[1].y;
    }
    for (int i = 0; i < mPoints.Size(); ++i)
        mPoints[i].Offset(dx, dy);
    _UpdatePoint();
    _SaveDefault();
}

void ScaleInfo::UpdateSize()
{
    const sizef size = mText.UpdateSize(*static_cast<const IFontProperty*>(mProperty.Get()));
    _FitBox(size);
    _UpdateTracker();
}

tools::string ScaleInfo::LengthText(double value, int divisions, IUnit::eType unit)
{
    const IUnit* units = IUnit::Instance();
    const tools::string name = units ? units->Name(unit) : tools::string();
    const double whole = divisions * value;
    // The test is on one division, not the total: 10 divisions of 0.2 give "2.000".
    if (value < 1.0)
        return tools::string::Formatter(L"%.3f %s", whole, name.Safe());
    // A converted length is seldom whole (20 μm in mil); a length in nm may pass the range
    // of an int. The product stays a floating-point number either way.
    if (std::fabs(whole - std::round(whole)) < 1e-9 * std::max(1.0, std::fabs(whole)))
        return tools::string::Formatter(L"%.0f %s", std::round(whole), name.Safe());
    return tools::string::Formatter(L"%.2f %s", whole, name.Safe());
}

void ScaleInfo::SetLength(double value, int divisions, IUnit::eType unit)
{
    mText.mText = LengthText(value, divisions, unit);
    // Text and flag are set before UpdateSize, which fits the box to the new string.
    mText.mNeedsSize = true;
    UpdateSize();
}

}  // namespace zel::shape::system
