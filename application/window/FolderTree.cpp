/*
 * Shows local folders and the device's folders as two tabs, with quick-access buttons above and a
 * warning bar below. A connection event shows or hides the device tab and selects the matching
 * one; the tab change then decides which list of the file-list window is visible and whether the
 * buttons are. The bar follows mShowBar, which takes effect through AdjustLayout. The local path
 * is kept without its leading slash, taken from the setting at construction and written back at
 * destruction.
 */
#include "application/window/FolderTree.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QHBoxLayout>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "application/window/ConnectionEvent.h"
#include "application/window/DockingFrame.h"
#include "control/custom/CommandTarget.h"
#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellTree.h"
#include "control/window/StatusBar.h"
#include "control/window/ToolBar.h"
#include "interface/IEnvironment.h"
#include "interface/IFileList.h"
#include "tools/thread/handoff.h"

namespace zel::application::window {

using control::Lookup;

FolderTree::FolderTree(QWidget* parent) : ToolbarWnd(parent)
{
    mArea = FramedArea(this);
    auto* area = static_cast<QVBoxLayout*>(mArea->layout());

    // The places a user starts from, one click away however deep the tree is opened.
    mPlaces = new QWidget(mArea);
    auto* places = new QHBoxLayout(mPlaces);
    places->setContentsMargins(2, 2, 2, 0);
    places->setSpacing(2);
    // Makes one button; the location is captured by value because the click comes long after the
    // constructor has returned.
    const auto place = [this, places](const char* name, const wchar_t* key, const char* icon, QStyle::StandardPixmap fallback,
                                      QStandardPaths::StandardLocation location) {
        auto* button = new QToolButton(mPlaces);
        button->setObjectName(QLatin1String(name));
        button->setText(Lookup(key));
        button->setToolTip(Lookup(key));
        button->setIcon(QIcon::fromTheme(QLatin1String(icon), style()->standardIcon(fallback)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, location] { GoTo(location); });
        places->addWidget(button);
        return button;
    };
    mHome = place("GoHome", L"ホーム", "user-home", QStyle::SP_DirHomeIcon, QStandardPaths::HomeLocation);
    mPictures = place("GoPictures", L"ピクチャ", "folder-pictures", QStyle::SP_DirIcon, QStandardPaths::PicturesLocation);
    places->addStretch(1);
    area->addWidget(mPlaces);

    mTabs = new QTabWidget(mArea);
    mTabs->setObjectName("1054");
    mTabs->setTabPosition(QTabWidget::South);
    mTabs->setTabsClosable(false);
    mTabs->setDocumentMode(true);
    area->addWidget(mTabs);

    mShellTree = new control::custom::ShellTree(mTabs);
    mShellTree->Create(mTabs, 1005);
    mTree = new control::custom::FolderTree(mTabs);
    mTree->Create(mTabs, 1004);
    // The order matters: index 0 is the local tree and index 1 the device tree wherever tabs are
    // switched or tested.
    mTabs->addTab(mShellTree, Lookup(L"デスクトップ"));
    mTabs->addTab(mTree, Lookup(L"5169"));
    mTabs->setTabVisible(1, false);
    // A context-menu event can reach the viewport or the tree itself, so both are filtered.
    mTree->viewport()->installEventFilter(this);
    mTree->installEventFilter(this);

    CreateToolBar(316, true);

    mBar = new control::window::StatusBar(*this, this);
    mBar->CreateStausBar(this);
    mBar->setFixedHeight(kBarHeight);
    mBar->Message(L"IDI_WARNING", Lookup(L"MX-5169との接続が切断されました").toStdWString().c_str());
    layout()->addWidget(mBar);
    AdjustLayout();

    // WM_APP+2: the main frame exists only once the window has been docked.
    QMetaObject::invokeMethod(this, [this] { _OnInitWindow(); }, Qt::QueuedConnection);

    IEnvironment* environment = IEnvironment::Instance();
    const QString kept = environment ? control::ToQString(environment->GetLocalXmlStr(L"LOCAL/INITIALIZE/LOCALPATH")) : QString();
    mShellTree->SetPath(StartFolder(kept).toStdWString().c_str());
    // Connected last, so tab changes during construction are not handled; SetFileList applies the
    // current tab once there is a list to switch.
    connect(mTabs, &QTabWidget::currentChanged, this, [this](int tab) { _OnChangeActiveTab(tab); });
}

QString FolderTree::StartFolder(const QString& kept)
{
    // The folder the user left, while it can still be read; else the user's pictures, else
    // the home folder: never the file system's top, where nothing of theirs is.
    const auto readable = [](const QString& folder) {
        const QFileInfo info(folder);
        return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
    };
    // The setting lacks the leading slash: "home/user/data" becomes "/home/user/data". An empty
    // setting must stay empty, as it would otherwise become "/", a readable folder.
    QString folder = kept.isEmpty() ? QString() : u'/' + kept;
    if (!readable(folder))
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!readable(folder))
        folder = QDir::homePath();
    // Returned in the form SetPath is given here, cleaned and without the first slash:
    // "/home/user/" becomes "home/user".
    return QDir::cleanPath(folder).mid(1);
}

bool FolderTree::GoTo(QStandardPaths::StandardLocation location)
{
    const QString folder = QDir::cleanPath(location == QStandardPaths::HomeLocation ? QDir::homePath()
                                                                                   : QStandardPaths::writableLocation(location));
    const QFileInfo info(folder);
    // A missing folder leaves the tab and the selection as they are.
    if (folder.isEmpty() || !info.isDir())
        return false;
    mTabs->setCurrentIndex(0);
    mShellTree->SetPath(folder.mid(1).toStdWString().c_str());
    mShellTree->setFocus(Qt::OtherFocusReason);
    // True only if the tree really ended up on the folder; the comparison needs the full path with
    // its slash.
    return mShellTree->SelectedFolder() == folder;
}

FolderTree::~FolderTree()
{
    if (IEnvironment* environment = IEnvironment::Instance())
        environment->SetLocalXmlStr(L"LOCAL/INITIALIZE/LOCALPATH", mShellTree->MakePath().Safe());
}

void FolderTree::_OnInitWindow()
{
    if (Bar())
        Bar()->SetOwner(control::custom::MainWindow());
}

void FolderTree::SetFileList(IFileList* list)
{
    mFileList = list;
    mFileListWidget = list ? list->QueryInterfaceWindow() : nullptr;
    // Applied at once, so the lists match the tab in front without waiting for the next tab
    // change. A null list makes this call do nothing.
    _OnChangeActiveTab(mTabs->currentIndex());
}

void FolderTree::AdjustLayout()
{
    if (Bar())
        Bar()->setFixedHeight(Bar()->sizeHint().height());
    mBar->setVisible(mShowBar);
    layout()->activate();
    update();
}

void FolderTree::FontSize(int height)
{
    if (!FontOfHeight(mTree->font(), height, mFont))
        return;
    mTree->setFont(mFont);
    // The path is read before the font change and set again after it, so the tree ends on the
    // folder it was on.
    const tools::string path = mShellTree->MakePath();
    mShellTree->setFont(mFont);
    mShellTree->SetPath(path.Safe());
}

void FolderTree::OnConnect5169(bool connected, bool requested)
{
    // The device tab must be visible before it can be brought to the front. The index change below
    // reaches _OnChangeActiveTab through the tab widget's signal.
    mTabs->setTabVisible(1, connected);
    mTabs->setCurrentIndex(connected ? 1 : 0);
    // The warning is for a lost connection: an end the user asked for and a new connection both
    // hide it.
    mShowBar = !connected && !requested;
    AdjustLayout();
}

void FolderTree::OnChangeControlValue(QWidget* sender)
{
    if (sender != mBar)
        return;
    mShowBar = false;
    AdjustLayout();
}

void FolderTree::_OnChangeActiveTab(int tab)
{
    // The window's widget is checked beside the interface pointer, before either list is reached
    // through it.
    if (!mFileList || !mFileListWidget)
        return;
    // The buttons lead to local folders, so they disappear together with the local list while the
    // device tab is in front.
    const bool device = tab == 1;
    mPlaces->setVisible(!device);
    mFileList->ListCtrl().setVisible(device);
    mFileList->ShellList().setVisible(!device);
}

bool FolderTree::event(QEvent* event)
{
    // The connection events come from the link's thread: even their type is read after this.
    tools::thread::Received();
    if (event->type() == ConnectionEvent::EventType()) {
        const auto* connection = static_cast<ConnectionEvent*>(event);
        OnConnect5169(connection->Connected(), connection->Requested());
        return true;
    }
    return ToolbarWnd::event(event);
}

bool FolderTree::eventFilter(QObject* watched, QEvent* event)
{
    // The event is consumed here: the item under the mouse becomes current and the tree takes the
    // focus, but no menu is opened.
    if (event->type() == QEvent::ContextMenu && (watched == mTree || watched == mTree->viewport())) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // A menu asked for by key concerns the current item, so its position must not change the
        // selection.
        if (menu->reason() != QContextMenuEvent::Keyboard) {
            // itemAt expects viewport coordinates; an event sent to the tree itself carries the
            // tree's own and is mapped first.
            const QPoint at = watched == mTree ? mTree->viewport()->mapFrom(mTree, menu->pos()) : menu->pos();
            if (QTreeWidgetItem* item = mTree->itemAt(at))
                mTree->setCurrentItem(item);
        }
        mTree->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return ToolbarWnd::eventFilter(watched, event);
}

void FolderTree::paintEvent(QPaintEvent* event)
{
    ToolbarWnd::paintEvent(event);
    PaintFrame(this, mArea);
}

void FolderTree::focusInEvent(QFocusEvent* event)
{
    ToolbarWnd::focusInEvent(event);
    // Focus given to the window is passed on to the tree of the tab in front, so keys work there
    // at once.
    if (mTabs->currentIndex() == 1)
        mTree->setFocus();
    else
        mShellTree->setFocus();
}

}  // namespace zel::application::window
