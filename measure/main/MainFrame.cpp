/*
 * Builds the main window and keeps its state in one private block, d, which the methods share.
 * LoadFrame makes the document area, the ribbon, the bars and the panes in that order, then
 * restores the stored layout and sets loaded, which lets the destructor save again. From then on
 * ActivateView and RemoveDocument carry the current picture to the lists, the properties and the
 * navigator, while Lock, _FullScreen and _Layout disable, hide or rearrange the same widgets.
 * Toolbars and panes carry their ids as object names, by which the saved window state finds them.
 */
#include "measure/main/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonElement.h"
#include "control/window/Dialog.h"
#include "interface/IDocking.h"
#include "interface/IDockingPane.h"
#include "interface/IFactory.h"
#include "interface/IFileList.h"
#include "interface/IFolderTree.h"
#include "interface/IOutputList.h"
#include "interface/IProperties.h"
#include "interface/IServerConnector.h"
#include "interface/IZoomNavi.h"
#include "interface/LockEvent.h"
#include "measure/main/DesktopKeys.h"
#include "measure/main/Document.h"
#include "measure/main/FrameLooks.h"
#include "measure/main/MainFramePrivate.h"
#include "measure/main/ToolIcons.h"
#include "tools/thread/handoff.h"

// The frame itself: its panes and bars, the documents it shows, locking, drops, full screen
// and the layouts. The ribbon it builds is in MainFrameRibbon.cpp, its commands in
// MainFrameCommands.cpp.

namespace zel::measure::main {

using namespace control::custom;
using namespace control::command;
using namespace frame;

namespace {

// Pane ids (the dock widgets' object names).
constexpr unsigned kZoomNaviPane = 220;
// QMainWindow's saved state finds a dock by this name, so a changed number loses the pane's place
// in a stored layout.
constexpr unsigned kFileListPane = 221;
constexpr unsigned kFolderTreePane = 222;
constexpr unsigned kMeasureListPane = 223;
constexpr unsigned kStatisticsListPane = 224;
constexpr unsigned kPropertiesPane = 225;

// WM_APP+5: the server connector tells the folder-tree window that the connection began or
// ended; the connector's state has changed when it is posted.
constexpr int kConnectionMessage = 0x8000 + 5;

// These keys are read and written through the environment, apart from the QSettings profile that
// holds the look, the geometry and the dock state.
constexpr const wchar_t* kSelectMenuKey = L"LOCAL/INITIALIZE/SELECTMENU";
// A one-time flag: _ResetWindowPlace stores 1, and the next _CreateDockingPanes queues the
// standard layout and writes 0 back.
constexpr const wchar_t* kWindowPlaceKey = L"LOCAL/INITIALIZE/INIT_WINDOW_PLACE";
constexpr const wchar_t* kBackFullScreenKey = L"LOCAL/TOOLBAR/BACKFULLSCREEN";

// Climbs from the view itself through its parents to the nearest sub-window. A null view gives
// null, which Lock relies on when it unlocks.
QMdiSubWindow* SubWindowOf(QWidget* view)
{
    for (QWidget* at = view; at; at = at->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(at))
            return child;
    return nullptr;
}

// Lock sets this property on sub-windows, and eventFilter refuses to close an object on which it
// is true.
const char* const kLockedProperty = "zelLocked";

}  // namespace

MainFrame::MainFrame() : d(new Private)
{
    // The look is read at construction, as the application's start-up expects it here.
    QSettings profile(QStringLiteral("TERVANE"), QStringLiteral("Measure"));
    bool ok = false;
    const unsigned look = profile.value(QStringLiteral("ApplicationLook"), kCmdLookDark).toUInt(&ok);
    // A stored text that is no number, or a number that is no look, becomes the dark look.
    d->look = ok && FrameLooks::IsLook(look) ? look : kCmdLookDark;
    setAcceptDrops(true);
    InstallDesktopKeys(*this);
}

// The settings are saved first, while the ribbon and the docks still hold their state. The private
// block is deleted last, because handlers that run during the teardown still read it.
MainFrame::~MainFrame()
{
    if (d->loaded)
        _SaveSettings();
    _DestroyDialog();
    // No dialog of the frame outlives what it reaches through the frame.
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        delete dialog;
    // The children Qt deletes after this body would still signal and filter into a frame
    // that is gone: they are taken apart while the frame is whole.
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::disconnect(application, nullptr, this, nullptr);
    if (QMdiArea* mdi = d->mdi) {
        mdi->disconnect(this);
        for (QMdiSubWindow* child : mdi->subWindowList())
            child->removeEventFilter(this);
        // Documents still open leave the frame while their area is taken down.
        d->mdi = nullptr;
        // With d->mdi already null, a RemoveDocument called from here takes its branch for nothing
        // open instead of asking a half-destroyed area for its current child.
        delete mdi;
    }
    // The toolbars and the full-screen bar are children of the frame. Deleting a child takes it
    // out of its parent's list, so Qt does not delete it a second time.
    for (control::window::ToolBar* toolbar : d->toolbars)
        delete toolbar;
    delete d->fullScreenBar;
    delete d;
}

// --- creation ---------------------------------------------------------------------------

bool MainFrame::LoadFrame()
{
    d->mdi = new QMdiArea(this);
    d->mdi->setObjectName(QStringLiteral("mdi"));
    // The tabbed mode creates the tab bar that _ApplyTabs looks for, so it is set before that
    // call.
    d->mdi->setViewMode(QMdiArea::TabbedView);
    setCentralWidget(d->mdi);
    _ApplyTabs();
    connect(d->mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        // While locked the active tab stays the locked view's.
        if (!d->locked || !child)
            return;
        QMdiSubWindow* keep = SubWindowOf(d->lockedView);
        // The switch back waits for the event loop, because the area is still in the middle of its
        // own activation change. By then the sub-window may be gone or the lock ended, so both are
        // tested again.
        if (keep && child != keep)
            QTimer::singleShot(0, this, [this, keep = QPointer<QMdiSubWindow>(keep)] {
                if (keep && d->locked)
                    d->mdi->setActiveSubWindow(keep);
            });
    });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            // While locked the end of the session is refused; the user gets a message about it if
            // the session manager allows interaction.
            if (!SessionMayEnd(manager.allowsInteraction()))
                manager.cancel();
        });

    ToolIcons::Install();
    // The look is applied before the ribbon, bars and panes exist, so they are created under it.
    // The call also writes the look to the profile.
    OnApplicationLook(d->look);
    if (!_CreateRibbon())
        return false;
    _InitRibbon();
    UpdateRibbon();
    _CreateStatusBar();
    _CreateToolBar();
    if (!_CreateDockingPanes())
        return false;
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);

    // The layout the user left, then what local.xml says on top of it.
    QSettings profile(QStringLiteral("TERVANE"), QStringLiteral("Measure"));
    // A missing entry reads as an empty array, for which restoreGeometry returns false; data it
    // cannot decode ends in the same branch.
    if (!restoreGeometry(profile.value(QStringLiteral("MainFrame/Geometry")).toByteArray())) {
        // The first start: most of the screen, so that the ribbon's labels and the panes fit.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            // Nine tenths of the free area, but at least 1280 by 800 where the screen has that
            // much. A free area of 1920 by 1040 gives 1728 by 936; one of 1366 by 728 gives 1280
            // by 728.
            const QSize size(std::max(free.width() * 9 / 10, std::min(free.width(), 1280)),
                             std::max(free.height() * 9 / 10, std::min(free.height(), 800)));
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, free));
        }
    }
    // Toolbars and docks are matched by object name, so they all have to exist by now. An empty
    // array changes nothing and leaves the placement made above.
    restoreState(profile.value(QStringLiteral("MainFrame/State")).toByteArray());
    _LoadSettings();

    if (IApplication* application = IApplication::Instance()) {
        if (IServerConnector* connector = application->ServerConnector()) {
            // Each tree goes to the connector together with its list. Both windows exist here,
            // since _CreateDockingPanes returns true only when every pane has its window.
            connector->Control(&d->folderTree->TreeCtrl(), &d->fileList->ListCtrl());
            connector->Control(&d->folderTree->ShellTree(), &d->fileList->ShellList());
            connector->FolderTree(d->folderTree);
        }
    }
    d->folderTree->SetFileList(d->fileList);
    // The ribbon's Connect/Disconnect follows the connection at once, not at its next refresh.
    if (QWidget* window = d->folderTree->QueryInterfaceWindow()) {
        // Kept so that eventFilter can recognise this window by its pointer alone, before it reads
        // anything from the event.
        d->folderTreeWindow = window;
        window->installEventFilter(this);
    }
    // From here on the destructor saves the settings. A frame whose creation failed earlier leaves
    // the stored layout as it was.
    d->loaded = true;
    return true;
}


void MainFrame::_CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("59393"));
    d->statusMain = new QLabel(bar);
    d->statusMain->setObjectName(QStringLiteral("120"));
    d->statusExtended = new QLabel(bar);
    d->statusExtended->setObjectName(QStringLiteral("121"));
    bar->addWidget(d->statusMain, 1);
    // A permanent widget stays visible while a temporary message covers the label on the left.
    // SetStatusText writes into this one.
    bar->addPermanentWidget(d->statusExtended);
}

// Makes one hidden toolbar for each row of the table; the stored window state or a layout shows
// them later. The order of the rows matters: ResetToolBars lines the bars up in it, and
// SaveToolBars pairs its records with it by index.
void MainFrame::_CreateToolBar()
{
    // The id becomes the toolbar's object name, which ToolBarFromId and ResetToolBars compare or
    // turn back into a number; the resource selects the buttons, and the caption is a key for the
    // text lookup.
    struct Bar {
        unsigned id;
        unsigned resource;
        const wchar_t* caption;
    };
    static const Bar bars[] = {
        {kCmdToolbarFile, 336, L"ファイル"},         {kCmdToolbarMeasure, 335, L"計測"},
        {kCmdToolbarImaging, 339, L"TOPMENU_画像処理"}, {kCmdToolbarComment, 333, L"コメント"},
        {kCmdToolbarEdit, 337, L"編集"},             {kCmdToolbarView, 338, L"MENU_表示"},
    };
    for (const Bar& bar : bars) {
        auto* toolbar = new control::window::ToolBar(false, this);
        toolbar->setObjectName(QString::number(bar.id));
        // The buttons come from this call, so it has to run before the loop that puts the event
        // filter on them.
        toolbar->LoadToolBar(bar.resource);
        // The file type's text ("JPG" + " file") serves as the File bar's caption too.
        toolbar->setWindowTitle(control::Lookup(bar.caption).trimmed());
        toolbar->setAllowedAreas(Qt::AllToolBarAreas);
        toolbar->setIconSize(QSize(16, 16));
        // The tooltip of a button is the text of its ribbon element (see eventFilter).
        for (QAction* action : toolbar->actions())
            if (QWidget* button = toolbar->widgetForAction(action))
                button->installEventFilter(this);
        addToolBar(Qt::TopToolBarArea, toolbar);
        toolbar->hide();
        d->toolbars.push_back(toolbar);
    }
}

// Creates the six windows, wraps each in a dock and then places the docks. When it fails, the
// window pointers in d are null again, so the methods that test them skip the windows.
bool MainFrame::_CreateDockingPanes()
{
    IFactory* factory = IFactory::Instance();
    if (!factory)
        return false;
    d->folderTree = factory->CreateFolderTree();
    d->fileList = factory->CreateFileList();
    d->measureList = factory->CreateMeasureList();
    d->statisticsList = factory->CreateStatisticsList();
    d->properties = factory->CreateProperties();
    d->zoomNavi = factory->CreateZoomNavi();

    // The rectangle gives the dock its first geometry and its wanted height. The area is only
    // noted on the dock; the addDockWidget calls further down decide where it goes.
    struct Pane {
        IDocking* window;
        const wchar_t* caption;
        unsigned id;
        QRect rect;
        Qt::DockWidgetArea area;
    };
    const Pane panes[] = {
        {d->folderTree, L"フォルダツリー", kFolderTreePane, QRect(QPoint(0, 200), QPoint(300, 500)), Qt::LeftDockWidgetArea},
        {d->fileList, L"ファイルリスト", kFileListPane, QRect(QPoint(0, 400), QPoint(300, 700)), Qt::LeftDockWidgetArea},
        {d->measureList, L"TOOL_コメント 計測リスト", kMeasureListPane, QRect(QPoint(400, 400), QPoint(700, 700)), Qt::RightDockWidgetArea},
        {d->statisticsList, L"TOOL_コメント 統計リスト", kStatisticsListPane, QRect(QPoint(600, 400), QPoint(900, 700)), Qt::RightDockWidgetArea},
        {d->properties, L"プロパティ", kPropertiesPane, QRect(QPoint(600, 200), QPoint(900, 500)), Qt::LeftDockWidgetArea},
        {d->zoomNavi, L"リアルタイムデジタルズーム", kZoomNaviPane, QRect(QPoint(500, 300), QPoint(800, 600)), Qt::RightDockWidgetArea},
    };
    bool made = true;
    // After the first failure && skips the remaining calls, so the windows that follow stay
    // without a pane and are deleted below.
    for (const Pane& pane : panes)
        made = made && _CreateDockingPane(pane.caption, pane.rect, pane.id, pane.area, pane.window);
    if (!made) {
        // Windows that got no pane are nobody's child yet.
        for (const Pane& pane : panes)
            if (pane.window && !pane.window->Pane())
                delete pane.window;
        // Cleared also for the windows that did get a pane: those now belong to their docks and
        // are no longer reached through d.
        d->folderTree = nullptr;
        d->fileList = nullptr;
        d->measureList = nullptr;
        d->statisticsList = nullptr;
        d->properties = nullptr;
        d->zoomNavi = nullptr;
        return false;
    }

    QDockWidget* folder = d->panes[kFolderTreePane];
    QDockWidget* files = d->panes[kFileListPane];
    QDockWidget* statistics = d->panes[kStatisticsListPane];
    QDockWidget* measures = d->panes[kMeasureListPane];
    addDockWidget(Qt::LeftDockWidgetArea, folder);
    // A dock can be split only once it is placed, so each side adds one dock first and then puts
    // the second below it.
    splitDockWidget(folder, files, Qt::Vertical);
    addDockWidget(Qt::RightDockWidgetArea, statistics);
    splitDockWidget(statistics, measures, Qt::Vertical);
    addDockWidget(Qt::LeftDockWidgetArea, d->panes[kPropertiesPane]);
    addDockWidget(Qt::RightDockWidgetArea, d->panes[kZoomNaviPane]);
    _PaneWidths();

    if (IEnvironment* environment = Environment(); environment && environment->GetLocalXmlInt(kWindowPlaceKey) != 0) {
        // Queued, because LoadFrame restores the stored state after this method returns and would
        // overwrite a layout made now. The call runs once the event loop turns, after that
        // restore.
        QMetaObject::invokeMethod(this, [this] { OnCommand(kCmdStandardLayout); }, Qt::QueuedConnection);
        environment->SetLocalXmlInt(kWindowPlaceKey, 0);
    }
    // These two are docked before they are hidden, so they have a place to appear in when they are
    // asked for.
    d->panes[kPropertiesPane]->hide();
    d->panes[kZoomNaviPane]->hide();
    return true;
}

// Wraps one window in a dock named after id and enters it in d->panes. It returns false without a
// factory, a window or a dock; until the pane takes the window near the end, the window stays the
// caller's to delete.
bool MainFrame::_CreateDockingPane(const wchar_t* caption, const QRect& rect, unsigned id,
                                   Qt::DockWidgetArea area, IDocking* docking)
{
    IFactory* factory = IFactory::Instance();
    QWidget* window = docking ? docking->QueryInterfaceWindow() : nullptr;
    if (!factory || !window)
        return false;
    IDockingPane* pane = factory->CreateDockingPane();
    QDockWidget* dock = pane ? pane->QueryInterfaceDockablePane() : nullptr;
    if (!dock) {
        // The pane may be null here, and deleting null does nothing.
        delete pane;
        return false;
    }
    // The frame becomes the owner of the dock, so Qt deletes it with the frame.
    dock->setParent(this);
    dock->setObjectName(QString::number(id));
    dock->setWindowTitle(control::Lookup(caption));
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    dock->setGeometry(rect);
    dock->setProperty("zelArea", static_cast<int>(area));
    // A QRect made from two corner points counts both ends: y from 200 to 500 gives 301. _ShowPane
    // reads this height when it brings the pane back.
    dock->setProperty("zelHeight", rect.height());
    window->setGeometry(rect);
    window->setObjectName(QString::number(id));
    pane->Child(docking);
    d->panes[id] = dock;
    return true;
}

// --- settings ---------------------------------------------------------------------------

void MainFrame::_LoadSettings()
{
    IEnvironment* environment = Environment();
    if (!environment)
        return;
    const int menu = environment->GetLocalXmlInt(kSelectMenuKey);
    // An index outside the present categories is ignored, and the ribbon stays on the category it
    // has.
    if (menu >= 0 && menu < d->ribbon->CategoryCount())
        d->ribbon->SetActiveCategory(menu);
    const int font = BoundFontSize(environment->GetLocalXmlInt(kFontSizeKey));
    d->fontSelection = font;
    // Selection 1 is not applied: the widgets keep the sizes they were created with.
    if (font != 1)
        ChangeFontSize(font);

    // "left,top" of the full-screen bar; a position off every screen is not taken.
    const QStringList tokens = ToQt(environment->GetLocalXmlStr(kBackFullScreenKey)).split(u',');
    bool okLeft = false, okTop = false;
    // A missing part reads as an empty string, which is no number, so "12" alone fails the test
    // below instead of standing for "12,0". Negative positions pass as long as a screen lies
    // there.
    const int left = tokens.value(0).trimmed().toInt(&okLeft, 10);
    const int top = tokens.value(1).trimmed().toInt(&okTop, 10);
    const QPoint position(left, top);
    if (okLeft && okTop && QGuiApplication::screenAt(position))
        d->fullScreenBarPosition = position;
}

void MainFrame::_SaveSettings()
{
    if (IEnvironment* environment = Environment()) {
        // An index below zero, with no category active, is stored as 0.
        environment->SetLocalXmlInt(kSelectMenuKey, std::max(0, d->ribbon->ActiveCategoryIndex()));
        // The combo box has the last word on the size; fontSelection stands in when the ribbon has
        // none. Both are brought into range before they are stored.
        auto* combo = d->ribbon->Find<RibbonComboBox>(kCmdTextSize);
        environment->SetLocalXmlInt(kFontSizeKey, BoundFontSize(combo ? combo->GetCurSel() : d->fontSelection));
        // This is the position SaveToolBars recorded last, or the one _LoadSettings took over, in
        // the "left,top" form that is split there.
        const QString position = QStringLiteral("%1,%2").arg(d->fullScreenBarPosition.x()).arg(d->fullScreenBarPosition.y());
        environment->SetLocalXmlStr(kBackFullScreenKey, position.toStdWString().c_str());
    }
    QSettings profile(QStringLiteral("TERVANE"), QStringLiteral("Measure"));
    // The geometry and the state go to the profile, so they are saved even without an environment.
    profile.setValue(QStringLiteral("MainFrame/Geometry"), saveGeometry());
    profile.setValue(QStringLiteral("MainFrame/State"), saveState());
}

// --- accessors --------------------------------------------------------------------------

QMdiArea* MainFrame::MdiArea() const { return d->mdi; }

// Returns the widget inside the sub-window in front, or null when nothing is open; callers have to
// expect the null.
QWidget* MainFrame::ActiveView() const
{
    // The tab in front, also while another program has the focus (the area then has no
    // active child, and every command of the view would be refused).
    QMdiSubWindow* child = d->mdi ? d->mdi->currentSubWindow() : nullptr;
    // The area also forgets its active child when the frame is activated while disabled (a
    // dialog that holds it): the tab in front is still the picture the user works on.
    if (!child && d->mdi && d->mdi->viewMode() == QMdiArea::TabbedView) {
        // In this order the sub-window activated most recently comes last.
        const QList<QMdiSubWindow*> order = d->mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!order.isEmpty())
            child = order.last();
    }
    return child ? child->widget() : nullptr;
}

IOutputList* MainFrame::MeasureList() const { return d->measureList; }
IOutputList* MainFrame::StatisticsList() const { return d->statisticsList; }
IProperties* MainFrame::Properties() const { return d->properties; }
IZoomNavi* MainFrame::ZoomNavi() const { return d->zoomNavi; }
IFolderTree* MainFrame::FolderTree() const { return d->folderTree; }
IFileList* MainFrame::FileList() const { return d->fileList; }
RibbonBar* MainFrame::Ribbon() const { return d->ribbon; }
QString MainFrame::StatusText() const { return d->statusExtended ? d->statusExtended->text() : QString(); }
QDialog* MainFrame::CurrentDialog() const { return d->dialog; }
IShape::eType MainFrame::ShapeType() const { return d->type; }
bool MainFrame::IsLocked() const { return d->locked; }
bool MainFrame::IsFullScreenMode() const { return d->fullScreen; }
unsigned MainFrame::ApplicationLook() const { return d->look; }

// Takes the id of a show command, not a pane id, and translates it through the table. An unknown
// command, or a pane that was not made, gives null.
QDockWidget* MainFrame::PaneFromId(unsigned id) const
{
    static const std::map<unsigned, unsigned> pane = {
        {kCmdShowMeasureList, kMeasureListPane},   {kCmdShowStatisticsList, kStatisticsListPane},
        {kCmdShowProperties, kPropertiesPane},     {kCmdShowFolderTree, kFolderTreePane},
        {kCmdShowFileList, kFileListPane},         {kCmdShowZoomNavi, kZoomNaviPane},
    };
    auto it = pane.find(id);
    if (it == pane.end())
        return nullptr;
    auto found = d->panes.find(it->second);
    return found == d->panes.end() ? nullptr : found->second.data();
}

QToolBar* MainFrame::ToolBarFromId(unsigned id) const
{
    for (control::window::ToolBar* toolbar : d->toolbars)
        if (toolbar->objectName() == QString::number(id))
            return toolbar;
    return nullptr;
}

// An id that the ribbon does not have gives an empty text, for which eventFilter hides the
// tooltip.
QString MainFrame::ToolTipFor(unsigned id) const
{
    RibbonElement* element = d->ribbon ? d->ribbon->FindByID(id, true) : nullptr;
    return element ? WithKey(element->Text(), id) : QString();
}

const std::vector<Document*>& MainFrame::Documents() const { return d->documents; }

// The list does not own its documents: RemoveDocument merely takes the pointer out, and the
// destructor deletes none. A document added twice is listed twice.
void MainFrame::AddDocument(Document* document) { d->documents.push_back(document); }

// --- documents and views ----------------------------------------------------------------

void MainFrame::ActivateView(QWidget* view)
{
    if (d->zoomNavi)
        d->zoomNavi->Update();
    if (ICameraView* camera = CameraViewOf(view)) {
        if (d->properties) {
            tools::container::array<IShape*> shapes(10);
            if (IShapeController* controller = ControllerOf(camera))
                controller->SelectShapeForProperty(shapes);
            // Selected shapes take precedence in the properties; with none selected, or without a
            // controller, the picture itself is shown.
            if (shapes.Size() > 0)
                d->properties->Update(shapes);
            else
                d->properties->Update(camera);
        }
        if (IApplication* application = IApplication::Instance())
            application->UpdateRibbonProperty();
    }
    // A camera view of another kind stops here, and the lists and the title stay with the document
    // they had.
    if (auto* image = qobject_cast<ImageView*>(view)) {
        if (Document* document = image->GetDocument()) {
            if (d->statisticsList)
                d->statisticsList->Active(document);
            if (d->measureList)
                d->measureList->Active(document);
            ShowDocumentTitle(document);
        }
    }
}

// The document must not be null; callers test it first.
void MainFrame::ShowDocumentTitle(Document* document)
{
    setWindowTitle(QStringLiteral("%1 - %2").arg(document->ShownTitle(), ProgramName()));
}

void MainFrame::RemoveDocument(Document* document)
{
    if (d->statisticsList)
        d->statisticsList->RemoveDocument(document);
    if (d->measureList)
        d->measureList->RemoveDocument(document);
    // No current sub-window means that the last picture has gone or the area is being taken down,
    // so everything tied to a picture is reset. Otherwise these parts are left alone.
    if (!d->mdi || !d->mdi->currentSubWindow()) {
        // The title would go on naming the picture just closed: it goes back to the one of
        // the start, which the windowing system fills with the program's name.
        setWindowTitle(QString());
        SelectShapePanel(0);
        // Update also has an overload for shapes; the cast selects the one for a camera view,
        // where null stands for no picture.
        if (d->properties)
            d->properties->Update(static_cast<ICameraView*>(nullptr));
        _DestroyDialog();
        d->type = IShape::eNone;
        if (d->zoomNavi)
            d->zoomNavi->Update();
    }
    auto& all = d->documents;
    // The document leaves the list last, after the panes have been told. One that is not listed
    // changes nothing.
    all.erase(std::remove(all.begin(), all.end(), document), all.end());
}

// Calls belong in pairs, off before a rearrangement and on after it, so that the pictures do not
// repaint at each step. They are not counted: a single call with true turns the painting on again.
void MainFrame::SetViewsRedraw(bool on)
{
    for (Document* document : d->documents)
        if (QWidget* view = document->View())
            view->setUpdatesEnabled(on);
}

// --- status -------------------------------------------------------------------------------

void MainFrame::SetStatusText(double zoom, const int size[2], const int point[2], unsigned colour)
{
    if (!d->statusExtended)
        return;
    // asprintf expects UTF-8 for %s, so the translated words are converted first.
    const QByteArray zoomText = control::Lookup(L"表示倍率").toUtf8();
    const QByteArray sizeText = control::Lookup(L"画像サイズ").toUtf8();
    const QByteArray pointText = control::Lookup(L"座標").toUtf8();
    // The lowest byte of the colour is red: 0x336699 prints RGB(153,102,51). The zoom is a factor,
    // so 0.5 prints 50%.
    const QString text = QString::asprintf("%s(%.0f%%) %s(%d,%d) %s(%d,%d) %s(%d,%d,%d)", zoomText.constData(),
                                           zoom * 100.0, sizeText.constData(), size[0], size[1],
                                           pointText.constData(), point[0], point[1], "RGB",
                                           int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    // Asked on every move of the mouse over a picture: while a drag pans it, the pixel under
    // the pointer stays the same, and an unchanged text costs the bar no repaint.
    if (text == d->statusExtended->text())
        return;
    d->statusExtended->setText(text);
    statusBar()->update();
}

void MainFrame::ChangeFontSize(int selection)
{
    // Bounded before anything else, because the value indexes the tables of three entries below.
    selection = BoundFontSize(selection);
    d->fontSelection = selection;
    IEnvironment* environment = Environment();
    const bool japanese = environment && environment->Language() &&
                          environment->Language()->SelectLanguage() == ILanguage::JPN;
    // The tables run from large to small for the selections 0 to 2. The 0 here is a filler:
    // selection 0 takes its height from the language instead.
    static const int ribbonHeight[3] = {0, 11, 10};
    static const int windows[3] = {-14, -12, -11};
    static const int properties[3] = {2, 0, -2};
    static const int dialogs[3] = {20, 18, 16};
    // Selection 0 gives 14 pixels in Japanese and 12 in other languages; selections 1 and 2 give
    // 11 and 10 in each language.
    const int height = selection == 0 ? (japanese ? 14 : 12) : ribbonHeight[selection];
    // The font is set only when its height differs. A font sized in points reports a pixel size of
    // -1 and so counts as different.
    if (d->ribbon && d->ribbon->font().pixelSize() != height) {
        QFont font = d->ribbon->font();
        font.setPixelSize(height);
        d->ribbon->setFont(font);
    }
    for (IDocking* window : std::initializer_list<IDocking*>{d->folderTree, d->fileList, d->measureList, d->statisticsList})
        if (window)
            window->FontSize(windows[selection]);
    if (d->properties)
        d->properties->FontSize(properties[selection]);
    // This call is static, so the size is not tied to a dialog of this frame.
    control::window::Dialog::FontSize(dialogs[selection]);
}

// --- lock -------------------------------------------------------------------------------

void MainFrame::_ApplyTabs()
{
    if (!d->mdi)
        return;
    d->mdi->setTabPosition(QTabWidget::North);
    d->mdi->setTabShape(QTabWidget::Rounded);
    d->mdi->setDocumentMode(true);
    // Tabs can be moved and closed only while unlocked, which is why Lock runs this method again
    // after it has changed d->locked.
    d->mdi->setTabsMovable(!d->locked);
    d->mdi->setTabsClosable(!d->locked);
    if (auto* tabs = d->mdi->findChild<QTabBar*>()) {
        // The method runs again at each lock and unlock; taking the filter off first keeps it
        // installed just once.
        tabs->removeEventFilter(this);
        tabs->installEventFilter(this);
    }
}

// A view locks the frame for that view, and null unlocks it. The properties pane and the zoom
// navigator are not among the widgets switched off.
void MainFrame::Lock(QWidget* view)
{
    const bool lock = view != nullptr;
    if (d->ribbon)
        d->ribbon->setEnabled(!lock);
    for (IDocking* window : std::initializer_list<IDocking*>{d->folderTree, d->fileList, d->statisticsList, d->measureList})
        if (QWidget* widget = window ? window->QueryInterfaceWindow() : nullptr)
            widget->setEnabled(!lock);
    for (control::window::ToolBar* toolbar : d->toolbars)
        toolbar->setEnabled(!lock);
    raise();
    for (Document* document : d->documents) {
        QWidget* other = document->View();
        if (!other)
            continue;
        // The view the lock is for stays usable. When unlocking, view is null and differs from
        // each document's view, so they are all enabled again.
        if (other != view)
            other->setEnabled(!lock);
        if (QMdiSubWindow* child = SubWindowOf(other)) {
            // The locked view's own sub-window is marked as well, so no document can be closed
            // during the lock. The filter stays installed afterwards and has no effect once the
            // mark is false.
            child->setProperty(kLockedProperty, lock);
            child->removeEventFilter(this);
            child->installEventFilter(this);
        }
    }
    // A view that is no document's still keeps its own frame open while locked.
    if (QMdiSubWindow* child = SubWindowOf(view)) {
        child->setProperty(kLockedProperty, lock);
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
    // The picture the lock was for is the active one again, with its commands.
    if (!lock && d->mdi)
        if (QMdiSubWindow* child = SubWindowOf(d->lockedView))
            d->mdi->setActiveSubWindow(child);
    // Stored after the reactivation above, which still needs the old lockedView to find its
    // sub-window, and before _ApplyTabs, which reads d->locked.
    d->locked = lock;
    d->lockedView = view;
    _ApplyTabs();
}

// Locking records which toolbars are visible and unlocking brings that back, so a call with true
// has to come before the one with false.
void MainFrame::LockFrame(bool on)
{
    // The frame keeps its caption: new window flags make X give it a new window, which the
    // window manager maps above the dialogs that belong to it, and the calibration dialog
    // would come back behind a frame it keeps disabled. While locked a close is refused
    // (closeEvent), which is what hiding the caption's close button was for.
    SaveToolBars(on);
    update();
}

// ask decides only whether the user is told the reason; while locked the answer is no either way.
bool MainFrame::SessionMayEnd(bool ask)
{
    if (!d->locked)
        return true;
    if (ask)
        QMessageBox::warning(this, windowTitle(), control::Lookup(L"MAINFRAME_MSG_LOCKED"));
    return false;
}

void MainFrame::keyPressEvent(QKeyEvent* event)
{
    // The frame's own keys come first; a key handled here does not reach QMainWindow.
    if (FrameKey(*this, *event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // While a dialog holds the interface locked, the window is not closed under it.
    if (d->locked) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// One filter serves the folder-tree window, the sub-windows, the tab bar and the toolbar buttons.
// Returning true swallows the event; whatever is not handled goes on to QMainWindow.
bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->folderTreeWindow) {
        // The connection's events may come from the link's thread: even their type is read
        // after this.
        tools::thread::Received();
        // QEvent::User is 1000 and the message 32773, so the type compared is 33773, within the
        // range Qt leaves to programs. The event is only observed: the window still receives it.
        if (event->type() == QEvent::Type(QEvent::User + kConnectionMessage) && d->ribbon)
            d->ribbon->Update();
        return QMainWindow::eventFilter(watched, event);
    }
    // An object without the property reads as false and closes normally. Ignoring the event tells
    // the sender that the close was refused, and returning true keeps it from the sub-window.
    if (event->type() == QEvent::Close && watched->property(kLockedProperty).toBool()) {
        event->ignore();
        return true;
    }
    // These are the mouse events that can change the tab; moves and painting still pass. A change
    // made in another way is undone by the activation handler in LoadFrame.
    if (d->locked && qobject_cast<QTabBar*>(watched) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
         event->type() == QEvent::Wheel))
        return true;
    if (event->type() == QEvent::ToolTip) {
        auto* button = qobject_cast<QToolButton*>(watched);
        QAction* action = button ? button->defaultAction() : nullptr;
        if (action) {
            const QString text = ToolTipFor(action->property("commandId").toUInt());
            auto* help = static_cast<QHelpEvent*>(event);
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, button);
            // The event is consumed even with an empty text, so the button does not show a tooltip
            // of its own instead.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainFrame::event(QEvent* event)
{
    if (event->type() == LockEvent::EventType()) {
        // The event carries only on or off; the view is whichever one is in front on delivery.
        // With nothing open that is null, which Lock takes as unlocking.
        Lock(static_cast<LockEvent*>(event)->Lock() ? ActiveView() : nullptr);
        return true;
    }
    return QMainWindow::event(event);
}

// --- drops --------------------------------------------------------------------------------

void MainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // At this stage any URL will do. Whether it is a local file, and whether the place takes it,
    // is settled at the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event)
{
    // The event's position is relative to the frame; it is made global because OnDropFiles
    // compares it with several widgets.
    if (OnDropFiles(mapToGlobal(event->position().toPoint()), event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Refuses a drop over the ribbon, the status bar or a visible pane; elsewhere it emits OpenFile
// for each local file in order.
bool MainFrame::OnDropFiles(const QPoint& globalPosition, const QList<QUrl>& urls)
{
    std::vector<QWidget*> refusing = {d->ribbon, statusBar()};
    for (auto& [id, pane] : d->panes)
        refusing.push_back(pane);
    for (QWidget* widget : refusing)
        if (widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPosition)))
            return false;
    // One local file is enough for true: with two files and a web address, both files are
    // announced and the address is skipped.
    bool any = false;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) {
            emit OpenFile(url.toLocalFile());
            any = true;
        }
    return any;
}

// --- bars, full screen and layouts ---------------------------------------------------------

void MainFrame::SaveToolBars(bool save)
{
    // Record i belongs to toolbar i, so the order of the toolbars must stay the same between
    // saving and restoring. The limit of 6 matches the toolbars made.
    for (size_t i = 0; i < d->toolbars.size() && i < 6; ++i) {
        control::window::ToolBar* toolbar = d->toolbars[i];
        if (save) {
            d->saved[i].visible = toolbar->isVisible();
            d->saved[i].rect = QRect(toolbar->mapToGlobal(QPoint(0, 0)), toolbar->size());
        } else {
            toolbar->setVisible(d->saved[i].visible);
        }
    }
    if (d->fullScreenBar) {
        // The position is read only from a visible bar, so a hidden one keeps the place recorded
        // for it before.
        if (save && d->fullScreenBar->isVisible())
            d->fullScreenBarPosition = d->fullScreenBar->pos();
        else if (!save)
            d->fullScreenBar->move(d->fullScreenBarPosition);
    }
}

void MainFrame::HideBars(bool hide)
{
    std::vector<QWidget*> bars = {d->ribbon, statusBar()};
    // The position in this list is the index into barsVisible. A missing pane still takes its
    // place as null, so the entries after it keep theirs.
    for (unsigned id : {kFolderTreePane, kFileListPane, kStatisticsListPane, kMeasureListPane, kPropertiesPane, kZoomNaviPane})
        bars.push_back(d->panes.count(id) ? d->panes[id].data() : nullptr);
    for (size_t i = 0; i < bars.size(); ++i) {
        if (!bars[i])
            continue;
        if (hide) {
            // Hiding twice in a row would record everything as hidden, and showing would then
            // bring nothing back; the two calls have to alternate.
            d->barsVisible[i] = bars[i]->isVisible();
            bars[i]->hide();
        } else if (d->barsVisible[i]) {
            bars[i]->show();
        }
    }
}

void MainFrame::ResetToolBars()
{
    // One row from the left in the array's order; the edit and view bars stay hidden.
    for (control::window::ToolBar* toolbar : d->toolbars) {
        const unsigned id = toolbar->objectName().toUInt();
        // Taking a bar out and adding it again puts it at the end, so the loop's order becomes the
        // order of the row. removeToolBar also hides the bar, hence the visibility is set
        // afterwards.
        removeToolBar(toolbar);
        addToolBar(Qt::TopToolBarArea, toolbar);
        toolbar->setVisible(id != kCmdToolbarEdit && id != kCmdToolbarView);
    }
}

void MainFrame::_FullScreen()
{
    const bool entering = !d->fullScreen;
    SetViewsRedraw(false);
    // Comes before the full-screen bar is shown or hidden. On leaving, the bar is still visible
    // here, so its present place is recorded for the next time.
    SaveToolBars(true);
    if (entering) {
        // Asked before the switch, so that leaving full screen can return to a maximized window.
        d->wasMaximized = isMaximized();
        showFullScreen();
        if (!d->fullScreenBar) {
            // Made at the first entry and kept. As a tool window it is a top-level window of its
            // own, so it stays when HideBars takes the ribbon away.
            d->fullScreenBar = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint);
            d->fullScreenBar->setObjectName(QStringLiteral("fullScreenBar"));
            auto* layout = new QHBoxLayout(d->fullScreenBar);
            layout->setContentsMargins(2, 2, 2, 2);
            auto* button = new QToolButton(d->fullScreenBar);
            button->setObjectName(QString::number(kCmdFullScreen));
            button->setText(control::Lookup(L"全画面表示を終了"));
            button->setIcon(QIcon::fromTheme(QStringLiteral("view-restore")));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            // The button sends the full-screen command, which on this second use leads out of the
            // mode again.
            connect(button, &QToolButton::clicked, this, [this] { OnCommand(kCmdFullScreen); });
            layout->addWidget(button);
        }
    } else if (d->wasMaximized) {
        showMaximized();
    } else {
        showNormal();
    }
    d->fullScreen = entering;
    if (d->fullScreenBar) {
        d->fullScreenBar->setVisible(entering);
        if (entering)
            d->fullScreenBar->raise();
    }
    // Puts the toolbars' visibility back after the change of window state and moves the
    // full-screen bar to its recorded place.
    SaveToolBars(false);
    HideBars(entering);
    SetViewsRedraw(true);
    if (IShapeController* controller = ControllerOf(CameraViewOf(ActiveView())))
        controller->Mode(IShape::eNone);
}

// Rebuilds the places of the bars and panes from scratch. kCmdMeasuringLayout gives the tabbed
// arrangement; any other id gives the standard one.
void MainFrame::_Layout(unsigned id)
{
    SetViewsRedraw(false);
    ResetToolBars();
    // The count is asked first because operator[] would add an empty entry for a pane that does
    // not exist.
    auto pane = [this](unsigned paneId) { return d->panes.count(paneId) ? d->panes[paneId].data() : nullptr; };
    QDockWidget* folder = pane(kFolderTreePane);
    QDockWidget* files = pane(kFileListPane);
    QDockWidget* measures = pane(kMeasureListPane);
    QDockWidget* statistics = pane(kStatisticsListPane);
    QDockWidget* properties = pane(kPropertiesPane);
    QDockWidget* zoom = pane(kZoomNaviPane);
    auto dock = [this](QDockWidget* widget, Qt::DockWidgetArea area) {
        if (!widget)
            return;
        // Removing the dock first frees it from its old place or tab group. That also hides it, so
        // show() has to follow once it is placed.
        removeDockWidget(widget);
        widget->setFloating(false);
        addDockWidget(area, widget);
        widget->show();
    };
    // The first dock has to be placed already, since the second takes a part of its space.
    auto below = [this](QDockWidget* first, QDockWidget* second) {
        if (!first || !second)
            return;
        removeDockWidget(second);
        second->setFloating(false);
        splitDockWidget(first, second, Qt::Vertical);
        second->show();
    };
    if (id == kCmdMeasuringLayout) {
        // The browsing panes share one place on the left as tabs, the lists fill the right.
        dock(folder, Qt::LeftDockWidgetArea);
        if (folder && files) {
            tabifyDockWidget(folder, files);
            files->show();
        }
        // The properties join the tabs although they are hidden at the end, so that they return as
        // a tab here when asked for.
        if (folder && properties)
            tabifyDockWidget(folder, properties);
        if (folder)
            folder->raise();
    } else {
        // The navigator is made to float before it is hidden below, so in this layout it returns
        // as a window of its own.
        if (zoom) {
            zoom->setFloating(true);
            zoom->show();
        }
        dock(properties, Qt::LeftDockWidgetArea);
        dock(folder, Qt::LeftDockWidgetArea);
        below(folder, files);
    }
    // Both layouts: the measure list on the right with the statistics below it; the zoom
    // navigator and the properties wait until they are asked for.
    dock(measures, Qt::RightDockWidgetArea);
    below(measures, statistics);
    if (zoom)
        zoom->hide();
    if (properties)
        properties->hide();
    statusBar()->setVisible(id != kCmdMeasuringLayout);
    // Comes once the docks are in place, because resizeDocks shares out the space among docks
    // already laid out.
    _PaneWidths();
    SetViewsRedraw(true);
    ICameraView* camera = ActiveCameraOf(ActiveView());
    if (camera)
        camera->Render();
}

void MainFrame::_ShowPane(QDockWidget* pane)
{
    pane->show();
    pane->raise();
    // Runs the layout now and not with a later event, so that height() below gives the pane's
    // docked height.
    layout()->activate();
    // A pane docked beside panes that keep their sizes would come back as its title bar alone,
    // with no room for what it shows: it gets the height of its first rectangle, as far as the
    // panes beside it can give it. A pane in a tab group has the group's height already.
    if (pane->isFloating() || dockWidgetArea(pane) == Qt::NoDockWidgetArea || !tabifiedDockWidgets(pane).isEmpty())
        return;
    // A dock without the property reads as 0 and is left alone. With 301 wanted, a pane 30 high is
    // enlarged while one 400 high keeps its size.
    const int wanted = pane->property("zelHeight").toInt();
    if (wanted > 0 && pane->height() < wanted)
        resizeDocks({pane}, {wanted}, Qt::Vertical);
}

void MainFrame::_PaneWidths()
{
    // Docked panes start at their size hint, which for lists and trees is a sliver; they take
    // the width of their initial rectangle instead.
    QList<QDockWidget*> docks;
    QList<int> widths;
    // One pane on each side is enough, because the panes stacked with it share the width of the
    // column: 300 on the left, 340 on the right.
    for (unsigned id : {kFolderTreePane, kMeasureListPane})
        if (QDockWidget* dock = d->panes.count(id) ? d->panes[id].data() : nullptr) {
            docks << dock;
            widths << (id == kFolderTreePane ? 300 : 340);
        }
    resizeDocks(docks, widths, Qt::Horizontal);
}

void MainFrame::_WindowsMenu()
{
    // The open documents, to bring one to the front.
    if (!d->mdi || d->locked)
        return;
    QMenu menu(this);
    for (QMdiSubWindow* child : d->mdi->subWindowList()) {
        QAction* action = menu.addAction(child->windowTitle());
        action->setCheckable(true);
        action->setChecked(child == d->mdi->currentSubWindow());
        // The menu runs its own event loop, so a sub-window may close while the menu is open; the
        // guarded pointer is then null and the choice does nothing.
        connect(action, &QAction::triggered, this, [this, child = QPointer<QMdiSubWindow>(child)] {
            if (child && d->mdi)
                d->mdi->setActiveSubWindow(child);
        });
    }
    menu.exec(QCursor::pos());
}

// Moves nothing by itself: a yes only sets the flag that _CreateDockingPanes reads at the next
// start.
void MainFrame::_ResetWindowPlace()
{
    const auto answer = QMessageBox::question(this, windowTitle(), control::Lookup(L"ウィンドウ位置を初期化します。次回起動時に反映されます。"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        if (IEnvironment* environment = Environment())
            environment->SetLocalXmlInt(kWindowPlaceKey, 1);
}

void MainFrame::ShowProperties(bool show)
{
    if (QDockWidget* pane = PaneFromId(kCmdShowProperties)) {
        // Goes through _ShowPane and not a plain show(), so that the pane comes to the front of
        // its tabs and gets a usable height.
        if (show)
            _ShowPane(pane);
        else
            pane->hide();
    }
}

void MainFrame::OnApplicationLook(unsigned id)
{
    // The override cursor is a stack, so each call needs its restore; there is no return between
    // the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!FrameLooks::IsLook(id))
        id = kCmdLookDark;
    d->look = id;
    FrameLooks::Apply(id);
    QSettings profile(QStringLiteral("TERVANE"), QStringLiteral("Measure"));
    // Stored after the correction above, so an unknown id is saved as the dark look.
    profile.setValue(QStringLiteral("ApplicationLook"), id);
    update();
    QApplication::restoreOverrideCursor();
}

}  // namespace zel::measure::main
