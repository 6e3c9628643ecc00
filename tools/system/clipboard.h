#pragma once

class QWindow;

namespace zel::tools::direct2d {
class wic;
}

namespace zel::tools::system {

// The desktop clipboard. GUI thread only, with a QGuiApplication; every operation returns
// false (and changes nothing) without one or when called from another thread.
class clipboard {
public:
    // Puts Unicode text on the clipboard (null counts as empty).
    static bool Text2(const wchar_t* text);
    // Puts a picture on the clipboard.
    static bool Image(const direct2d::wic& picture);
    // Puts a picture of a window's contents on the clipboard; false when the window system
    // cannot capture it.
    static bool Image(QWindow* window);
};

}  // namespace zel::tools::system
