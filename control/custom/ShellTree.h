#pragma once

// ShellTree: the folders of the local file system as a tree, from the file system's root. A
// folder path of display names (the item texts from a top item down, joined by "/") is what
// the host stores and restores; NewFolder makes a folder in the selected one. The related
// shell list shows the selected folder. GUI thread only.

#include <QPersistentModelIndex>
#include <QString>
#include <QTreeView>

#include "interface/container/array.h"
#include "tools/string.h"

class QFileSystemModel;

namespace zel::control::custom {

class ShellList;

class ShellTree : public QTreeView {
    Q_OBJECT
public:
    explicit ShellTree(QWidget* parent = nullptr);
    ~ShellTree() override;

    void Create(QWidget* parent, unsigned id);
    // The list that shows the selected folder (not owned).
    // The list shows the folder selected now at once (the one kept from the last run), and
    // every folder selected later.
    void SetRelatedList(ShellList* list);

    tools::string MakePath() const;
    // Selects the folder of such a path and shows it in the related list; nothing when a level
    // of it is missing. The folder is kept in view while the levels above it are still being
    // listed (the file system model lists each folder later, on its own thread, and each new
    // row above moves it down), until the user scrolls, clicks or types in the tree.
    void SetPath(const wchar_t* path);
    // Makes "New folder", or "New folder(1)", "(2)"... while the name is taken, in the selected
    // folder.
    void NewFolder();

    // The file-system folder of the selected item; empty without one.
    QString SelectedFolder() const;
    QFileSystemModel* Model() const { return mModel; }

    // The folder SetPath keeps in view, invalid when none.
    QModelIndex Revealed() const { return mReveal; }

protected:
    QModelIndex _Find(const QModelIndex& first, const tools::container::array<tools::string>& names, int index);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Scrolls to the kept folder once the model's changes of this turn are laid out.
    void _QueueReveal();
    void _StopRevealing() { mReveal = QPersistentModelIndex(); }

    QFileSystemModel* mModel;
    ShellList* mList = nullptr;
    QPersistentModelIndex mReveal;
    bool mRevealQueued = false;
    QString mRefused;  // the unreadable folder last told about, told once in a row
};

}  // namespace zel::control::custom
