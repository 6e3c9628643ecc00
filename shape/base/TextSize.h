#pragma once

#include "tools/direct2d/font.h"
#include "tools/direct2d/types.h"
#include "tools/string.h"

namespace zel::shape::algorithm {

// The layout box every caller measures text in.
constexpr tools::direct2d::sizef kTextBox{1440.0f, 1080.0f};

// The size of a text laid out in the font within the box, in pixels: (0, 0) for no text;
// otherwise one pixel wider than the layout, and wider by size / 72 x 14 more for an oblique
// font, whose glyphs lean out of their advance. Needs the QGuiApplication (an empty size
// without it); any thread.
tools::direct2d::sizef TextSize(tools::direct2d::font& font, const tools::string& text,
                                const tools::direct2d::sizef& box);

}  // namespace zel::shape::algorithm
