#pragma once

#include "interface/container/array.h"
#include "tools/direct2d/types.h"
#include "tools/string.h"

namespace zel {
class IFontProperty;
class IPainter;
}  // namespace zel

namespace zel::shape::base {

// A two-column table of titles and values in a framed box. The values are not held: the
// owner passes them (one per title, in the titles' order) to Layout and Render. A row counts
// when it is visible and its value is not empty; the others are neither measured, drawn nor
// separated. Sizes in pixels of the painter.
class TextList {
public:
    TextList() = default;
    virtual ~TextList() = default;

    // Takes the rows (sharing the caller's array), every one visible, and the spacing above
    // and below each row's text.
    void Set(const tools::container::array<tools::string>& titles, float spacing);
    // Column widths (at least 40 each) and row heights from the style's font; size is the
    // table's, (80, 0) with no counting rows. values needs one entry per title.
    void Layout(tools::direct2d::sizef& size, const IFontProperty& style,
                const tools::container::array<tools::string>& values);
    // Background, the frame and row lines aliased, then the texts. Nothing for a box of no
    // width or height.
    void Render(IPainter* painter, const IFontProperty& style, const tools::direct2d::rectf& box,
                const tools::container::array<tools::string>& values);

    tools::container::array<bool>& RowVisible() noexcept { return mVisible; }
    const tools::container::array<float>& RowHeights() const noexcept { return mHeights; }
    float TitleWidth() const noexcept { return mTitleWidth; }
    float ValueWidth() const noexcept { return mValueWidth; }

private:
    bool _Counts(int row, const tools::container::array<tools::string>& values) const;

    float mSpacing = 0.0f;
    tools::container::array<tools::string> mTitles;
    tools::container::array<bool> mVisible;
    tools::container::array<float> mHeights;
    float mTitleWidth = 0.0f;
    float mValueWidth = 0.0f;
};

}  // namespace zel::shape::base
