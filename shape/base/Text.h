#pragma once

#include "tools/direct2d/types.h"
#include "tools/string.h"

namespace zel {
class IFontProperty;
class IPainter;
}  // namespace zel

namespace zel::shape::base {

// A one-text box with a frame and a background, placed by its owner. Sizes in pixels of the
// painter.
class Text {
public:
    Text() = default;
    virtual ~Text() = default;

    // Measures the text in the style's font: the text's size plus twice the margins plus the
    // line width each way. Clears the needs-size flag; returns the size.
    tools::direct2d::sizef& UpdateSize(const IFontProperty& style);
    // The box with its top-left corner at the point: background and frame aliased, then the
    // text by the alignment, centred vertically, on one line.
    void Render(IPainter* painter, const tools::direct2d::pointf& topLeft, const IFontProperty& style);

    bool mNeedsSize = true;
    int mAlignment = 0;  // 0 leading, 1 trailing, 2 centre
    float mMarginX = 5.0f;
    float mMarginY = 1.0f;
    tools::direct2d::sizef mSize;
    tools::string mText;
};

}  // namespace zel::shape::base
