/*
 * Answers the icon and type queries of the file views from one locked map, filled on demand. Each
 * public lookup turns its folder, file name or theme name into a key, and _Kind returns the kept
 * entry or runs the look function once to make it.
 */
#include "control/custom/ShellListIcons.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace zel::control::custom {

namespace {

// The key of a folder, which no extension can be ("/" is in no file name).
const QString kFolder = QStringLiteral("/");

}  // namespace

ShellListIcons& ShellListIcons::Shared()
{
    // Never destroyed: the views may still ask while the process winds down.
    static ShellListIcons* shared = new ShellListIcons;
    return *shared;
}

QIcon ShellListIcons::icon(const QFileInfo& info) const
{
    return _Kind(info.isDir() ? kFolder : _Key(info.fileName())).icon;
}

QString ShellListIcons::type(const QFileInfo& info) const
{
    return _Kind(info.isDir() ? kFolder : _Key(info.fileName())).type;
}

QIcon ShellListIcons::FileIcon(const QString& name) const
{
    return _Kind(_Key(name)).icon;
}

QString ShellListIcons::FileType(const QString& name) const
{
    return _Kind(_Key(name)).type;
}

QIcon ShellListIcons::FolderIcon() const
{
    return _Kind(kFolder).icon;
}

int ShellListIcons::Lookups() const
{
    std::lock_guard<std::mutex> lock(mLock);
    // Folder and theme icon entries count too, as they share the map.
    return int(mKinds.size());
}

QString ShellListIcons::_Key(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "Photo.JPG" gives "jpg" and "a.tar.gz" gives "gz"; names without a dot share the empty key.
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QIcon ShellListIcons::ThemeIcon(const QString& name, IconType fallback) const
{
    // The fallback is not part of the key, so the first call for a name settles its icon.
    return _Kind(kFolder + name, [&] {
               return Kind{QIcon::fromTheme(name, QFileIconProvider().icon(fallback)), QString()};
           })
        .icon;
}

ShellListIcons::Kind ShellListIcons::_Kind(const QString& key, const std::function<Kind()>& look) const
{
    // Held while look runs, so two threads never look up the same key twice. look must not call
    // _Kind or Lookups, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(mLock);
    auto found = mKinds.constFind(key);
    if (found != mKinds.constEnd())
        return found.value();
    const Kind kind = look();
    mKinds.insert(key, kind);
    return kind;
}

ShellListIcons::Kind ShellListIcons::_Kind(const QString& key) const
{
    return _Kind(key, [&key] {
        const QFileIconProvider desktop;
        if (key == kFolder)
            return Kind{desktop.icon(QFileIconProvider::Folder),
                        QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms")};
        static const QMimeDatabase mimes;
        // By the name alone: the file's contents are not read.
        const QMimeType mime = mimes.mimeTypeForFile(QStringLiteral("x.") + key, QMimeDatabase::MatchExtension);
        // Tried in order: the type's own theme icon, its generic one, the desktop's plain file
        // icon.
        return Kind{QIcon::fromTheme(mime.iconName(),
                                     QIcon::fromTheme(mime.genericIconName(), desktop.icon(QFileIconProvider::File))),
                    mime.comment().isEmpty() ? mime.name() : mime.comment()};
    });
}

}  // namespace zel::control::custom
