#pragma once

// FolderTree: the folder-tree docking window. Above the trees, a Home and a Pictures button
// that open the shell tree at those folders. Two tabs at the bottom: "Desktop" with the shell
// tree of the local folders and, while connected, the microscope with the device folder tree;
// above them the toolbar of the device commands (routed to the main frame); below them, after
// a connection the user did not end, a yellow bar saying the link was lost, until the user
// clicks it away or connects again. The active tab decides which list the file-list window
// shows. The shell tree's folder is read from "LOCAL/INITIALIZE/LOCALPATH" when the window is
// made and written back when it is destroyed.
//
// Ownership: the trees, the tab widget and the bar are child widgets; the file-list window
// belongs to the main frame. GUI thread only: the server connector reaches the window by the
// posted ConnectionEvent (WM_APP+5).

#include <QPointer>
#include <QStandardPaths>
#include <QString>

#include "control/custom/Event.h"
#include "control/window/ToolBar.h"
#include "control/window/ToolbarWnd.h"
#include "interface/IFolderTree.h"

class QTabWidget;
class QToolButton;

namespace zel::control::window {
class StatusBar;
}

namespace zel::application::window {

class FolderTree : public control::window::ToolbarWnd, public IFolderTree, public control::custom::Event {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 28;
    // The folder the tree opens at, in its own form (the names below "/" joined by "/"): the
    // kept one when it can still be read, else the user's pictures, else the home folder.
    static QString StartFolder(const QString& kept);

    explicit FolderTree(QWidget* parent = nullptr);
    ~FolderTree() override;

    // IFolderTree
    QWidget* QueryInterfaceWindow() override { return this; }
    void FontSize(int height) override;
    void AdjustLayout() override;
    control::custom::FolderTree& TreeCtrl() override { return *mTree; }
    control::custom::ShellTree& ShellTree() override { return *mShellTree; }
    void SetFileList(IFileList* list) override;

    // Event: the disconnection bar was clicked away.
    void OnChangeControlValue(QWidget* sender) override;

    // WM_APP+5.
    void OnConnect5169(bool connected, bool requested);

    // The Home and Pictures buttons above the tabs: the shell tree opens at that folder (true),
    // or stays where it is when the folder does not exist (false).
    bool GoTo(QStandardPaths::StandardLocation location);
    QToolButton* HomeButton() const { return mHome; }
    QToolButton* PicturesButton() const { return mPictures; }

    QTabWidget* Tabs() const { return mTabs; }
    control::window::StatusBar* DisconnectionBar() const { return mBar; }
    bool IsBarShown() const { return mShowBar; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void _OnInitWindow();
    void _OnChangeActiveTab(int tab);

    control::custom::FolderTree* mTree;
    control::custom::ShellTree* mShellTree;
    QTabWidget* mTabs;
    QWidget* mArea;
    QWidget* mPlaces;  // the Home and Pictures buttons, shown with the shell tree
    QToolButton* mHome;
    QToolButton* mPictures;
    IFileList* mFileList = nullptr;
    QPointer<QWidget> mFileListWidget;  // guards mFileList
    control::window::StatusBar* mBar;
    bool mShowBar = false;
};

}  // namespace zel::application::window
