#pragma once

#include <QApplication>

namespace zel::fakes {

// The one QApplication of a test process, made on first use and kept to the end of the
// process (Qt's own objects outlive the tests). Without a platform named in QT_QPA_PLATFORM
// the offscreen one is used, so a binary also runs by hand without a display. A test or
// fixture that needs fonts, the clipboard, widgets or an event loop calls it first; call it
// on the thread that runs the tests.
QApplication& TestApplication();

// What LeakSanitizer leaves out in every test process: the lifelong caches of libraries that
// are not ours, and Mesa's software driver, which each test process that draws on the X
// server keeps loaded to its end (TestApplication.cpp). A test that starts another program
// hands the same list on to it.
const char* LeakSuppressions();

}  // namespace zel::fakes
