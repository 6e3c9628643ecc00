/*
 * Runs an installation as a chain of numbered steps: Run does the work of one step and returns the
 * number of the next, so the caller drives the sequence by feeding that result back in. The two
 * package steps ask dpkg what is absent and hand only that to apt-get; the last step works out the
 * name of a .deb file and installs it from the installer's folder. A failure leaves its text in
 * message_ and comes back as kError. FirstStep belongs before the first Run, because the install
 * command relies on root rights or on pkexec being found.
 */
#include "source/SETUP/InstallSteps.h"

#include <QDir>
#include <QFileInfo>

namespace setup {

namespace {

const QString kAdminMessage = QStringLiteral("管理者権限で実行してください。\n Please exec admin user.");

// Repeated, leading or trailing spaces give no empty names, so "a  b " becomes the two names a and
// b, and a blank text gives an empty list.
QStringList SplitList(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

InstallSteps::InstallSteps(ICommandRunner& runner, QString installerFolder, QString language)
    : runner_(runner), folder_(std::move(installerFolder)), language_(std::move(language))
{
}

const QStringList& InstallSteps::OpenGlPackages()
{
    // The list is split once, on the first call, and lives until the program ends, so the returned
    // reference stays valid.
    static const QStringList packages = SplitList(MEASURE_OPENGL_PACKAGES);
    return packages;
}

const QStringList& InstallSteps::RuntimePackages()
{
    static const QStringList packages = SplitList(MEASURE_RUNTIME_PACKAGES);
    return packages;
}

int InstallSteps::FirstStep()
{
    // pkexec is looked for only when the installer is not already root.
    if (runner_.IsAdministrator() || !runner_.FindProgram(QStringLiteral("pkexec")).isEmpty()) {
        return kOpenGl;
    }
    return _Fail(kAdminMessage);
}

InstallSteps::View InstallSteps::ViewOf(int step)
{
    View view;
    switch (step) {
    case kOpenGl:
        view.progress = 10;
        view.japanese = QStringLiteral("OpenGL インストール中");
        view.english = QStringLiteral("Installing OpenGL");
        break;
    case kRuntime:
        view.progress = 40;
        view.japanese = QStringLiteral("ランタイムライブラリ インストール中");
        view.english = QStringLiteral("Installing Runtime Library");
        break;
    case kApplication:
        view.progress = 60;
        view.japanese = QStringLiteral("計測ソフト インストール中");
        view.english = QStringLiteral("Installing Measure Application");
        view.hideDialog = true;
        break;
    // A step without work of its own keeps the View defaults: progress -1, empty texts and a
    // visible dialog.
    default:
        break;
    }
    return view;
}

int InstallSteps::Run(int step)
{
    switch (step) {
    case kOpenGl:
        return _InstallMissing(OpenGlPackages(), kRuntime, QStringLiteral("OpenGL driver"));
    case kRuntime:
        return _InstallMissing(RuntimePackages(), kApplication, QStringLiteral("runtime library"));
    case kApplication:
        return _InstallApplication();
    default:
        return kEnd;
    }
}

QStringList InstallSteps::_Missing(const QStringList& packages)
{
    // One query for all: a line "name status" per package dpkg knows; an unknown package
    // has no line and counts as missing, as does one removed with its configuration kept.
    QStringList arguments{QStringLiteral("-W"), QStringLiteral("-f=${Package} ${db:Status-Abbrev}\\n")};
    arguments += packages;
    // The exit code is not looked at, since dpkg-query also reports an error when just one name is
    // unknown while still printing the others. With no output at all, the whole list counts as
    // missing.
    const CommandResult result = runner_.Run(QStringLiteral("dpkg-query"), arguments);
    QStringList installed;
    for (const QString& line : QString::fromUtf8(result.output).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A line such as "name ii " splits into the name and "ii", wanted and fully installed;
        // "rc" or a half configured state does not pass.
        if (fields.size() >= 2 && fields[1].startsWith(QLatin1String("ii"))) {
            installed << fields[0];
        }
    }
    QStringList missing;
    for (const QString& p : packages) {
        if (!installed.contains(p)) {
            missing << p;
        }
    }
    return missing;
}

int InstallSteps::_AptInstall(const QStringList& what)
{
    const QString apt = runner_.FindProgram(QStringLiteral("apt-get"));
    if (apt.isEmpty()) {
        return -1;
    }
    // pkexec hands the command a clean environment: the front end is named on the way.
    QStringList arguments{QStringLiteral("DEBIAN_FRONTEND=noninteractive"), apt,
                          QStringLiteral("install"), QStringLiteral("-y"),
                          QStringLiteral("--no-install-recommends")};
    arguments += what;
    QString program = QStringLiteral("/usr/bin/env");
    // Root runs "/usr/bin/env DEBIAN_FRONTEND=noninteractive apt-get install ...". Otherwise env
    // moves to the front of the arguments and pkexec becomes the program, so the variable is set
    // after pkexec has cleared the environment.
    if (!runner_.IsAdministrator()) {
        arguments.prepend(program);
        program = runner_.FindProgram(QStringLiteral("pkexec"));
    }
    return runner_.Run(program, arguments).exitCode;
}

namespace {

QString InstallFailed(const QString& what, int code)
{
    return QStringLiteral("%1 installation failed (exit code %2)").arg(what).arg(code);
}

}  // namespace

int InstallSteps::_InstallMissing(const QStringList& packages, int next, const QString& what)
{
    const QStringList missing = _Missing(packages);
    // With nothing missing, apt-get is not started and no password is asked for.
    if (missing.isEmpty()) {
        return next;
    }
    const int code = _AptInstall(missing);
    if (code != 0) {
        return _Fail(InstallFailed(what, code));
    }
    return next;
}

QString InstallSteps::PackageFileName()
{
    const CommandResult arch = runner_.Run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    // The output ends in a line break, which would otherwise land in the file name: "arm64\n" and
    // "English" give "English-arm64.deb".
    const QString name = QString::fromUtf8(arch.output).trimmed();
    if (arch.exitCode != 0 || name.isEmpty()) {
        _Fail(QStringLiteral("the machine's architecture is unknown"));
        return {};
    }
    return language_ + QLatin1Char('-') + name + QStringLiteral(".deb");
}

int InstallSteps::_InstallApplication()
{
    const QString name = PackageFileName();
    // PackageFileName has already set the message, so kError is returned directly; _Fail would
    // overwrite it.
    if (name.isEmpty()) {
        return kError;
    }
    // Only a package that really lies in the installer's own folder is installed: a link that
    // leads elsewhere counts as missing.
    const QString folder = QFileInfo(folder_).canonicalFilePath();
    const QFileInfo file(QDir(folder_).filePath(name));
    // Both sides of the comparison are canonical, so an installer folder reached through a link
    // still matches. A package that is a link to /tmp/x.deb resolves to the folder /tmp and is
    // refused. A file that does not exist gives an empty path.
    const QString path = file.canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty() || !file.isFile() ||
        QFileInfo(path).absolutePath() != folder) {
        return _Fail(name + QStringLiteral(" not Found !!"));
    }
    // The path is absolute; apt-get takes an argument with a slash as a local file, not as a
    // package name from its sources.
    const int code = _AptInstall({path});
    if (code != 0) {
        return _Fail(InstallFailed(name, code));
    }
    return kEnd;
}

int InstallSteps::_Fail(const QString& message)
{
    message_ = message;
    return kError;
}

}  // namespace setup
