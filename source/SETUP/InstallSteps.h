#pragma once

#include "source/SETUP/CommandRunner.h"

#include <QString>
#include <QStringList>

namespace setup {

// The installer's steps, one after another:
//   1 the OpenGL driver (skipped when installed), 2 the runtime packages the program needs
//   (skipped when all are installed), 3 the program's package for the user's language and the
//   machine's architecture, 4 end, 5 show the message, then end.
// Every step that installs checks the exit code of what it started; a failure stops the
// sequence with its message (step 5). Packages are installed by apt-get, through pkexec when
// the installer does not run as root.
//
// Threads: FirstStep and View on the GUI thread; Run on the installer's worker, one step at a
// time. Message() is read by the GUI thread only after Run returned 5.
class InstallSteps {
public:
    enum Step { kOpenGl = 1, kRuntime = 2, kApplication = 3, kEnd = 4, kError = 5 };

    // What the dialog shows while a step runs.
    struct View {
        int progress = -1;     // -1: leave the bar where it is
        QString japanese;      // the upper line
        QString english;       // the lower line
        bool hideDialog = false;
    };

    // installerFolder: the folder of the running installer, which holds the packages.
    // language: "Japanese" or "English".
    InstallSteps(ICommandRunner& runner, QString installerFolder, QString language);

    // 1, or 5 with the administrator message when the installer can neither run as root nor
    // become it through pkexec.
    int FirstStep();
    static View ViewOf(int step);
    // Does the work of step 1, 2 or 3 and returns the step to go on with.
    int Run(int step);
    const QString& Message() const { return message_; }

    // The package file of the user's language and the machine's architecture, e.g.
    // "Japanese-amd64.deb"; empty (and the message set) when the architecture is unknown.
    QString PackageFileName();

    static const QStringList& OpenGlPackages();
    static const QStringList& RuntimePackages();

private:
    int _InstallMissing(const QStringList& packages, int next, const QString& what);
    int _InstallApplication();
    QStringList _Missing(const QStringList& packages);
    // apt-get install of the given names or files, as root; the exit code (-1 not started).
    int _AptInstall(const QStringList& what);
    int _Fail(const QString& message);

    ICommandRunner& runner_;
    QString folder_;
    QString language_;
    QString message_;
};

}  // namespace setup
