/*
 * Builds the application, runner, steps and dialog as locals of one call, in the order in which
 * they depend on each other, and runs the event loop until the dialog has finished.
 */
#include "source/SETUP/SetupApp.h"

#include "source/SETUP/CommandRunner.h"
#include "source/SETUP/InstallSteps.h"
#include "source/SETUP/SetupDlg.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

int CSetupApp::InitInstance(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QApplication::applicationDirPath() + QStringLiteral("/measure.png")));

    const QString language = QLocale::system().language() == QLocale::Japanese
                                 ? QStringLiteral("Japanese")
                                 : QStringLiteral("English");
    setup::ProcessRunner runner;
    setup::InstallSteps steps(runner, QApplication::applicationDirPath(), language);
    CSetupDlg dialog(steps);
    // Not exec(): a modal run would end when the dialog hides itself for the package step.
    QObject::connect(&dialog, &QDialog::finished, &app, &QApplication::quit);
    dialog.show();
    app.exec();
    // The dialog finishes as accepted after a failure too, so the exit code comes from the
    // message, which only a failed step sets.
    return steps.Message().isEmpty() ? 0 : 1;
}
