/*
 * Lays out and draws a table of titles and values. Set takes the titles, Layout measures them with
 * the values and keeps the column widths and row heights, and Render draws from those stored
 * numbers without measuring again. Layout must therefore run after Set, and again when the style,
 * the values or the visible rows change, before the next Render.
 */
#include "shape/base/TextList.h"

#include <algorithm>

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/TextSize.h"

namespace zel::shape::base {

using namespace tools::direct2d;
using tools::container::array;
using tools::string;

// Makes all rows visible again, so hiding rows through RowVisible has to come afterwards. The
// heights only get their count here; Layout gives them their values.
void TextList::Set(const array<string>& titles, float spacing)
{
    mSpacing = spacing;
    mVisible.Size(titles.Size());
    for (int i = 0; i < titles.Size(); ++i)
        mVisible[i] = true;
    mHeights.Size(titles.Size());
    mTitles = titles;
}

bool TextList::_Counts(int row, const array<string>& values) const
{
    // The index is compared with both sizes before either array is read, so a row past the end of
    // a short values array is left out.
    return row < mVisible.Size() && mVisible[row] && row < values.Size() && !values[row].IsEmpty();
}

void TextList::Layout(sizef& size, const IFontProperty& style, const array<string>& values)
{
    const float lw = style.mWidth;
    font f = style.Font();
    mTitleWidth = 40.0f;
    mValueWidth = 40.0f;
    // Cleared first because the loops below skip rows that do not count, which would otherwise
    // keep the height of an earlier layout.
    for (int i = 0; i < mHeights.Size(); ++i)
        mHeights[i] = 0.0f;
    const int rows = std::min(mTitles.Size(), mHeights.Size());
    for (int i = 0; i < rows; ++i) {
        if (!_Counts(i, values))
            continue;
        const sizef t = algorithm::TextSize(f, mTitles[i], algorithm::kTextBox);
        // The 8 is the 4 pixels of padding Render uses, taken on both sides: a title 60 wide with
        // line width 2 needs 70.
        mTitleWidth = std::max(mTitleWidth, t.width + lw + 8.0f);
        mHeights[i] = t.height + mSpacing * 2.0f + lw;
    }
    float height = 0.0f;
    for (int i = 0; i < rows; ++i) {
        if (!_Counts(i, values))
            continue;
        const sizef v = algorithm::TextSize(f, values[i], algorithm::kTextBox);
        mValueWidth = std::max(mValueWidth, v.width + lw + 8.0f);
        // The taller of title and value sets the row. Texts 16 and 20 high with spacing 3 and line
        // width 1 give 23 and 27, so the row is 27; only then is it added to the total.
        mHeights[i] = std::max(mHeights[i], v.height + mSpacing * 2.0f + lw);
        height += mHeights[i];
    }
    size = sizef(mTitleWidth + mValueWidth, height);
}

void TextList::Render(IPainter* painter, const IFontProperty& style, const rectf& box,
                      const array<string>& values)
{
    if (box.Width() == 0.0f || box.Height() == 0.0f)
        return;
    const brush back = painter->Target().CreateSolidBrush(style.mBackColor);
    painter->Rectangle(box, back);
    const int rows = std::min(mTitles.Size(), mHeights.Size());
    {
        const brush line = painter->Target().CreateSolidBrush(style.mColor);
        target::antialias aliased(&painter->Target(), antialias_mode::aliased);
        const float lw = style.mWidth;
        const auto dash = style.mDash;
        auto vertical = [&](float x) {
            painter->Line(pointf(x, box.top), pointf(x, box.bottom), line, lw, dash);
        };
        auto horizontal = [&](float y) {
            painter->Line(pointf(box.left, y), pointf(box.right, y), line, lw, dash);
        };
        // The verticals follow the stored column widths while the horizontals span the box, so
        // they meet only when the box is as wide as the size Layout gave.
        vertical(box.left);
        vertical(box.left + mTitleWidth);
        vertical(box.left + mTitleWidth + mValueWidth);
        horizontal(box.top);
        float y = box.top;
        for (int i = 0; i < rows; ++i) {
            if (!_Counts(i, values))
                continue;
            // The line goes under the row, so the one of the last counting row closes the frame at
            // the bottom.
            y += mHeights[i];
            horizontal(y);
        }
    }
    alignment a;
    a.text = text_alignment::leading;
    a.paragraph = paragraph_alignment::center;
    a.wrapping = word_wrapping::no_wrap;
    const float pad = style.mWidth * 0.5f + 4.0f;
    // Starts again from the top and skips the same rows as the line loop, which keeps the texts
    // between their lines.
    float y = box.top;
    for (int i = 0; i < rows; ++i) {
        if (!_Counts(i, values))
            continue;
        const float bottom = y + mHeights[i];
        painter->Text(rectf(box.left + pad, y, box.left + mTitleWidth + pad, bottom), mTitles[i],
                      style.Font(), style.mFontColor, a, style.mFontColor.a);
        painter->Text(rectf(box.left + mTitleWidth + pad, y, box.left + mTitleWidth + mValueWidth + pad,
                            bottom),
                      values[i], style.Font(), style.mFontColor, a, style.mFontColor.a);
        y = bottom;
    }
}

}  // namespace zel::shape::base
