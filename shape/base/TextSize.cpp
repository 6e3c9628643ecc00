/*
 * Measures a text by laying it out in the given box and reading the layout's metrics.
 */
#include "shape/base/TextSize.h"

namespace zel::shape::algorithm {

tools::direct2d::sizef TextSize(tools::direct2d::font& font, const tools::string& text,
                                const tools::direct2d::sizef& box)
{
    if (text.IsEmpty())
        return {};
    const auto metrics = font.CreateLayout(text.Safe(), box.width, box.height).Metrics();
    tools::direct2d::sizef size(metrics.width + 1.0f, metrics.height);
    // An oblique font of size 36 adds 36 / 72 x 14 = 7 pixels of width.
    if (font.Style() == tools::direct2d::font_style::oblique)
        size.width += font.Size() / 72.0f * 14.0f;
    return size;
}

}  // namespace zel::shape::algorithm
