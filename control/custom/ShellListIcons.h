#pragma once

// The icons and type texts of the local file views, one per kind: every folder gets the one
// folder icon, every file the icon and the type text of its extension, each looked up once
// and kept. The file system model asks for both of every entry it lists, on the GUI thread;
// the desktop's own lookup reads the first bytes of each file and searches the icon theme for
// it, which held the window for seconds on a folder of a few thousand entries. By extension a
// file's kind is what its name says, as file lists on the desktop show it too.
//
// One instance serves every view of the process (Shared) and lives until the process ends.
// Threads: the kept icons and texts are locked, so any thread may ask.

#include <functional>
#include <mutex>

#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QString>

namespace zel::control::custom {

class ShellListIcons : public QAbstractFileIconProvider {
public:
    ShellListIcons() = default;

    static ShellListIcons& Shared();

    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // By the extension of the name alone (without case); no file is looked at.
    QIcon FileIcon(const QString& name) const;
    QString FileType(const QString& name) const;
    QIcon FolderIcon() const;
    // The icon theme's icon of that name, or the desktop's icon of the kind when the theme has
    // none.
    QIcon ThemeIcon(const QString& name, IconType fallback) const;

    // How many kinds were looked up so far (each once).
    int Lookups() const;

private:
    struct Kind {
        QIcon icon;
        QString type;
    };
    // The kind kept under key (a lower-case extension, "/" for a folder, "/" and a name for a
    // theme icon: no extension holds a "/"), made by look the first time.
    Kind _Kind(const QString& key, const std::function<Kind()>& look) const;
    Kind _Kind(const QString& key) const;
    static QString _Key(const QString& name);

    mutable std::mutex mLock;
    mutable QHash<QString, Kind> mKinds;
};

}  // namespace zel::control::custom
