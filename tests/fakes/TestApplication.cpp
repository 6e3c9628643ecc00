#include "tests/fakes/TestApplication.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <dlfcn.h>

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

namespace {

// Mesa's software driver keeps memory for its threads and its loader records for good. Once
// the display closes, the driver is unloaded, and what it kept can no longer be told from a
// leak of ours by its library's name. So every process that draws on the X server (the gl
// suites, the program's and the sessions' children) keeps the driver loaded to its end, and
// the driver's name is among the suppressions below. It runs as each Qt application of a
// test binary is made (the program's application object in a test's child too), before any
// window can make a GL context.
void KeepGlDriverLoaded()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // RTLD_NODELETE: the loader's own dlclose at the display's end leaves it where it is.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(KeepGlDriverLoaded)

namespace zel::fakes {

// Fontconfig keeps its configuration caches for the life of the process, the desktop bus its
// connection state, GLib its per-thread main contexts, the print system its per-thread state,
// the loader its table of thread-local blocks, and the application is never destroyed;
// LeakSanitizer reports them as leaks as soon as a test draws, prints or shows text. Mesa's
// driver is kept loaded (above); a program that unloads it leaves its blocks nameless, but
// under a full unwind they hang below Mesa's GLX library. None of it is ours.
const char* LeakSuppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:swrast_dri.so\nleak:libGLX_mesa.so\nleak:libglib-2.0.so\n"
           "leak:libcups.so\nleak:add_to_global_resize\n";
}

}  // namespace zel::fakes

// Here, so that every test binary has it (cmake/ZelTargets.cmake links this file whole into
// each); one definition per binary, read by LeakSanitizer at start.
extern "C" const char* __lsan_default_suppressions() { return zel::fakes::LeakSuppressions(); }
