#include "tests/fakes/TestApplication.h"

#include <QByteArray>
#include <QCoreApplication>

namespace zel::fakes {

QApplication& TestApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ZelTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace zel::fakes

// Fontconfig keeps its configuration caches for the life of the process, the desktop bus its
// connection state, and the application is never destroyed; LeakSanitizer reports them as
// leaks as soon as a test draws or shows text. They are not ours. Here, so that every binary
// that makes the application has it; one definition per binary, read by LeakSanitizer at start.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
