#include "measure/main/ToolIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>

#include "interface/IEnvironment.h"

namespace zel::measure::main {

void ToolIcons::Install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The program's own icons sit in a "hicolor" folder, the base every theme falls back to,
    // so that a name the themes lack is still found there.
    QString folder;
    if (IEnvironment* environment = IEnvironment::Instance())
        folder = QString::fromWCharArray(environment->ImageFolder().Safe()) + QStringLiteral("icons");
    else
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/resource/image/icons");
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths.append(QStringLiteral("/usr/share/icons"));
    paths.append(QDir::cleanPath(folder));
    QIcon::setThemeSearchPaths(paths);

    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QStringLiteral("hicolor"))
        QIcon::setThemeName(QString::fromLatin1(FallbackTheme()));
    QIcon::setFallbackThemeName(QString::fromLatin1(FallbackTheme()));
}

}  // namespace zel::measure::main
