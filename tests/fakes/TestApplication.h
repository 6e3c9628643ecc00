#pragma once

#include <QApplication>

namespace zel::fakes {

// The one QApplication of a test process, made on first use and kept to the end of the
// process (Qt's own objects outlive the tests). Without a platform named in QT_QPA_PLATFORM
// the offscreen one is used, so a binary also runs by hand without a display. A test or
// fixture that needs fonts, the clipboard, widgets or an event loop calls it first; call it
// on the thread that runs the tests.
QApplication& TestApplication();

}  // namespace zel::fakes
