#pragma once

#include <QApplication>
#include <QByteArray>

// The one QApplication of a test process, made on first use. Tests whose suite names start
// with "Gui" run on the offscreen platform; set it here too so the binary also runs by hand.
inline QApplication& CoreifApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ZelInterfaceTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
