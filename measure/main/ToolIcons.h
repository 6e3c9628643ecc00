#pragma once

// Where the icons of the ribbon and the toolbars come from: the desktop's icon theme by
// freedesktop names, with a full-colour theme as the fallback where the desktop names none,
// and the program's own tool icons (program folder "resource/image/icons/hicolor") behind
// both. GUI thread, before the first icon is made.

namespace zel::measure::main {

class ToolIcons {
public:
    // The theme used when the desktop has none, or only its bare base theme.
    static const char* FallbackTheme() { return "Tango"; }
    // Sets the theme and the search path once; further calls do nothing.
    static void Install();
};

}  // namespace zel::measure::main
