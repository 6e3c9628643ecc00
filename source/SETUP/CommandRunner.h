#pragma once

#include <QString>
#include <QStringList>

namespace setup {

// What a started program gave back. exitCode is -1 when the program could not be started or
// did not end normally (killed by a signal, crashed).
struct CommandResult {
    int exitCode = -1;
    QByteArray output;  // standard output only; standard error goes to the installer's own
};

// Starts outside programs for the installer. Every program is started from an argument
// vector: nothing passes through a shell, so no file or package name can become a command.
class ICommandRunner {
public:
    virtual ~ICommandRunner() = default;
    // Runs the program and waits for it to end.
    virtual CommandResult Run(const QString& program, const QStringList& arguments) = 0;
    // The full path of a program found on PATH, or empty.
    virtual QString FindProgram(const QString& name) const = 0;
    // True when the installer runs with the administrator's rights.
    virtual bool IsAdministrator() const = 0;
};

// The runner of the real system, on QProcess.
class ProcessRunner final : public ICommandRunner {
public:
    CommandResult Run(const QString& program, const QStringList& arguments) override;
    QString FindProgram(const QString& name) const override;
    bool IsAdministrator() const override;
};

}  // namespace setup
