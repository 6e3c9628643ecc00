/*
 * Runs a program to its end and returns its exit code and standard output; error output goes
 * straight to the installer's own error stream.
 */
#include "source/SETUP/CommandRunner.h"

#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

namespace setup {

CommandResult ProcessRunner::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments, QIODevice::ReadOnly);
    CommandResult result;
    if (!process.waitForStarted(-1)) {
        // A program that could not be started leaves the result at its defaults.
        return result;
    }
    // An installation can take many minutes; the installer waits as long as it takes.
    process.waitForFinished(-1);
    result.output = process.readAllStandardOutput();
    // After a crash the exit code is meaningless, so the default stays.
    if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    return result;
}

QString ProcessRunner::FindProgram(const QString& name) const
{
    return QStandardPaths::findExecutable(name);
}

bool ProcessRunner::IsAdministrator() const
{
    return ::geteuid() == 0;
}

}  // namespace setup
