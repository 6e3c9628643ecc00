/*
 * Measures and draws one framed text. Render takes its box from the stored mSize and neither
 * measures nor looks at mNeedsSize, so UpdateSize has to run first after a change of text, margins
 * or style.
 */
#include "shape/base/Text.h"

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/TextSize.h"

namespace zel::shape::base {

using namespace tools::direct2d;

sizef& Text::UpdateSize(const IFontProperty& style)
{
    mNeedsSize = false;
    font f = style.Font();
    const sizef t = algorithm::TextSize(f, mText, algorithm::kTextBox);
    // With the default margins 5 and 1 and a line width of 2, a text of 100 x 20 gives 112 x 24.
    mSize = sizef(t.width + mMarginX * 2.0f + style.mWidth, t.height + mMarginY * 2.0f + style.mWidth);
    return mSize;
}

void Text::Render(IPainter* painter, const pointf& topLeft, const IFontProperty& style)
{
    rectf box(topLeft.x, topLeft.y, topLeft.x + mSize.width, topLeft.y + mSize.height);
    {
        const brush line = painter->Target().CreateSolidBrush(style.mColor);
        const brush back = painter->Target().CreateSolidBrush(style.mBackColor);
        target::antialias aliased(&painter->Target(), antialias_mode::aliased);
        painter->Rectangle(box, line, back, style.mWidth, style.mDash);
    }
    if (mAlignment == 0) {
        // The box is moved, not narrowed, so that the text starts inside the frame: line width 2
        // and margin 5 shift it by 6.
        const float shift = style.mWidth * 0.5f + mMarginX;
        box.left += shift;
        box.right += shift;
    } else if (mAlignment == 2) {
        box.left -= 1.0f;
        box.right -= 1.0f;
    }
    alignment a;
    a.text = static_cast<text_alignment>(mAlignment);
    a.paragraph = paragraph_alignment::center;
    a.wrapping = word_wrapping::no_wrap;
    painter->Text(box, mText, style.Font(), style.mFontColor, a, style.mFontColor.a);
}

}  // namespace zel::shape::base
