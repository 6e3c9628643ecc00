#include "measure/main/MainFrame.h"

#include "measure/main/DesktopKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <map>

#include "control/custom/CMFCRibbonRadio.h"
#include "control/custom/CommandIds.h"
#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "control/custom/RibbonButtonsGroup.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonCheckBox.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonGallery.h"
#include "control/custom/RibbonLabel.h"
#include "control/custom/RibbonPanel.h"
#include "control/custom/RibbonSlider.h"
#include "control/window/Dialog.h"
#include "control/window/ToolBar.h"
#include "interface/IApplication.h"
#include "interface/ICalibrationManager.h"
#include "interface/ICameraView.h"
#include "interface/IDocking.h"
#include "interface/IDockingPane.h"
#include "interface/IEnvironment.h"
#include "interface/IFactory.h"
#include "interface/IFileList.h"
#include "interface/IFolderTree.h"
#include "interface/IMeasureSetting.h"
#include "interface/IOutputList.h"
#include "interface/IProperties.h"
#include "interface/IServerConnector.h"
#include "interface/IShapeController.h"
#include "interface/IUnit.h"
#include "interface/IZoomNavi.h"
#include "interface/LockEvent.h"
#include "tools/thread/handoff.h"
#include "measure/main/Document.h"
#include "measure/main/FrameLooks.h"
#include "measure/main/ImageView.h"
#include "measure/main/LocalRibbonPanel.h"
#include "measure/main/RecentFilesMenu.h"
#include "measure/main/RibbonDescription.h"
#include "measure/main/ToolIcons.h"

namespace zel::measure::main {

using namespace control::custom;
using namespace control::command;

namespace {

// Pane ids (the dock widgets' object names).
constexpr unsigned kZoomNaviPane = 220;
constexpr unsigned kFileListPane = 221;
constexpr unsigned kFolderTreePane = 222;
constexpr unsigned kMeasureListPane = 223;
constexpr unsigned kStatisticsListPane = 224;
constexpr unsigned kPropertiesPane = 225;

// WM_APP+5: the server connector tells the folder-tree window that the connection began or
// ended; the connector's state has changed when it is posted.
constexpr int kConnectionMessage = 0x8000 + 5;

constexpr IShape::eType kAutoCount = IShape::eMeasureACount;
constexpr IShape::eType kPickupCount = IShape::eMeasureACountPickup;

// The cursor colours by their index in the measure setting, as the view draws them:
// red, green, blue, yellow, cyan, magenta, black, white (0x00BBGGRR). The palette of the
// cursor-colour button uses the same order, so the chosen palette entry is the index.
constexpr uint32_t kCursorColours[8] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                        0xFFFF00, 0xFF00FF, 0x000000, 0xFFFFFF};

constexpr const wchar_t* kSelectMenuKey = L"LOCAL/INITIALIZE/SELECTMENU";
constexpr const wchar_t* kFontSizeKey = L"LOCAL/INITIALIZE/FONTSIZE";
constexpr const wchar_t* kWindowPlaceKey = L"LOCAL/INITIALIZE/INIT_WINDOW_PLACE";
constexpr const wchar_t* kBackFullScreenKey = L"LOCAL/TOOLBAR/BACKFULLSCREEN";

IEnvironment* Environment() { return IEnvironment::Instance(); }

QString ProgramName()
{
    return QString::fromWCharArray(Environment() ? Environment()->ApplicationName() : L"Vistrel");
}


QString ToQt(const tools::string& text) { return QString::fromWCharArray(text.Safe(), text.Length()); }

IMeasureSetting* Setting() { return IMeasureSetting::Instance(); }

// The font-size selection 0, 1 or 2; anything else is the default 1.
int BoundFontSize(int selection) { return selection >= 0 && selection <= 2 ? selection : 1; }

// A decimal whole number in [lo, hi] (the whole text, spaces around allowed), or false.
bool WholeNumber(const QString& text, int lo, int hi, int& value)
{
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok, 10);
    if (!ok || parsed < lo || parsed > hi)
        return false;
    value = parsed;
    return true;
}

QMdiSubWindow* SubWindowOf(QWidget* view)
{
    for (QWidget* at = view; at; at = at->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(at))
            return child;
    return nullptr;
}

ICameraView* CameraViewOf(QWidget* view)
{
    if (auto* image = qobject_cast<ImageView*>(view))
        return image->CameraView();
    return nullptr;
}

// The lens menu as the calibration manager lays it out: lenses, their adapters, the adapters'
// magnifications, each item with its command id (the manager's key for the entry).
void AddLensItems(RibbonButton& menu, const std::vector<ICalibrationManager::LensMenuItem>& items)
{
    for (const ICalibrationManager::LensMenuItem& item : items) {
        RibbonButton* added = menu.AddSubItem(item.command, control::ToQString(item.name), item.command);
        AddLensItems(*added, item.items);
    }
}

void FillLensMenu(ICalibrationManager& manager, RibbonButton& menu)
{
    manager.SetCombo(&menu);
    menu.RemoveAllSubItems();
    AddLensItems(menu, manager.LensMenu());
}

IShapeController* ControllerOf(ICameraView* camera) { return camera ? camera->ShapeController() : nullptr; }

const char* const kLockedProperty = "zelLocked";

}  // namespace

struct MainFrame::Private {
    QMdiArea* mdi = nullptr;
    RibbonBar* ribbon = nullptr;
    QLabel* statusMain = nullptr;
    QLabel* statusExtended = nullptr;
    bool loaded = false;

    IFolderTree* folderTree = nullptr;
    QPointer<QWidget> folderTreeWindow;  // watched for the connection's events
    IFileList* fileList = nullptr;
    IOutputList* statisticsList = nullptr;
    IOutputList* measureList = nullptr;
    IProperties* properties = nullptr;
    IZoomNavi* zoomNavi = nullptr;
    std::map<unsigned, QPointer<QDockWidget>> panes;  // by pane id

    // Visibility of ribbon, status bar and the six panes before full screen hid them.
    bool barsVisible[8] = {};
    std::vector<control::window::ToolBar*> toolbars;
    struct Saved {
        bool visible = false;
        QRect rect;
    } saved[6];

    // The bar that leads back out of full screen, and where it stood.
    QWidget* fullScreenBar = nullptr;
    QPoint fullScreenBarPosition;
    bool fullScreen = false;
    bool wasMaximized = false;

    QPointer<QDialog> dialog;
    IShape::eType type = IShape::eNone;
    // Set while a panel is built or the mode changes: the selection cleared on the way makes
    // the controller report its mode of before, which must not change the mode again.
    bool changingMode = false;

    std::vector<Document*> documents;
    bool locked = false;
    QPointer<QWidget> lockedView;

    unsigned look = kCmdLookDark;
    int fontSelection = 1;
};

MainFrame::MainFrame() : d(new Private)
{
    // The look is read at construction, as the application's start-up expects it here.
    QSettings profile(QStringLiteral("TERVANE"), QStringLiteral("Measure"));
    bool ok = false;
    const unsigned look = profile.value(QStringLiteral("ApplicationLook"), kCmdLookDark).toUInt(&ok);
    d->look = ok && FrameLooks::IsLook(look) ? look : kCmdLookDark;
    setAcceptDrops(true);
    InstallDesktopKeys(*this);
}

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
        delete mdi;
    }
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
    d->mdi->setViewMode(QMdiArea::TabbedView);
    setCentralWidget(d->mdi);
    _ApplyTabs();
    connect(d->mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        // While locked the active tab stays the locked view's.
        if (!d->locked || !child)
            return;
        QMdiSubWindow* keep = SubWindowOf(d->lockedView);
        if (keep && child != keep)
            QTimer::singleShot(0, this, [this, keep = QPointer<QMdiSubWindow>(keep)] {
                if (keep && d->locked)
                    d->mdi->setActiveSubWindow(keep);
            });
    });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            if (!SessionMayEnd(manager.allowsInteraction()))
                manager.cancel();
        });

    ToolIcons::Install();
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
    if (!restoreGeometry(profile.value(QStringLiteral("MainFrame/Geometry")).toByteArray())) {
        // The first start: most of the screen, so that the ribbon's labels and the panes fit.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            const QSize size(std::max(free.width() * 9 / 10, std::min(free.width(), 1280)),
                             std::max(free.height() * 9 / 10, std::min(free.height(), 800)));
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, free));
        }
    }
    restoreState(profile.value(QStringLiteral("MainFrame/State")).toByteArray());
    _LoadSettings();

    if (IApplication* application = IApplication::Instance()) {
        if (IServerConnector* connector = application->ServerConnector()) {
            connector->Control(&d->folderTree->TreeCtrl(), &d->fileList->ListCtrl());
            connector->Control(&d->folderTree->ShellTree(), &d->fileList->ShellList());
            connector->FolderTree(d->folderTree);
        }
    }
    d->folderTree->SetFileList(d->fileList);
    // The ribbon's Connect/Disconnect follows the connection at once, not at its next refresh.
    if (QWidget* window = d->folderTree->QueryInterfaceWindow()) {
        d->folderTreeWindow = window;
        window->installEventFilter(this);
    }
    d->loaded = true;
    return true;
}

bool MainFrame::_CreateRibbon()
{
    d->ribbon = new RibbonBar(this);
    d->ribbon->setObjectName(QStringLiteral("59398"));
    if (!RibbonDescription::Load(*d->ribbon, RibbonDescription::DefaultPath())) {
        if (IEnvironment* environment = Environment())
            environment->Log(L"The ribbon description could not be read");
    }
    d->ribbon->SetCommandTarget(this);
    setMenuWidget(d->ribbon);
    return true;
}

void MainFrame::_InitRibbon()
{
    RibbonBar* ribbon = d->ribbon;
    static const int sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    for (unsigned id : {kCmdCommentFontSize, kCmdLabelFontSize, kCmdOverlayFontSize})
        if (auto* combo = ribbon->Find<RibbonComboBox>(id)) {
            combo->RemoveAllItems();
            for (int size : sizes)
                combo->AddItem(QString::number(size));
        }
    if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdGridStyle)) {
        combo->RemoveAllItems();
        for (const wchar_t* key : {L"メッシュ", L"XY軸", L"同心円", L"クロスヘア"})
            combo->AddItem(control::Lookup(key));
    }
    if (const IUnit* units = IUnit::Instance()) {
        for (auto [id, withoutPixel] : {std::pair{kCmdGridUnit, false}, std::pair{kCmdScaleUnit, true}})
            if (auto* combo = ribbon->Find<RibbonComboBox>(id)) {
                combo->RemoveAllItems();
                auto names = units->Names(withoutPixel);
                for (int i = 0; i < names.Size(); ++i)
                    combo->AddItem(ToQt(names[i]));
            }
    }
    if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdDateStampStyle)) {
        combo->RemoveAllItems();
        for (const wchar_t* key : {L"時刻", L"日付", L"日付 + 時刻"})
            combo->AddItem(control::Lookup(key));
    }
    for (unsigned id : {kCmdMeasureLineColor, kCmdMeasureFillColor, kCmdLabelLineColor, kCmdLabelBackColor,
                        kCmdLabelTextColor, kCmdCommentLineColor, kCmdCommentFillColor, kCmdCommentTextColor,
                        kCmdOverlayLineColor, kCmdOverlayBackColor, kCmdOverlayTextColor})
        if (auto* button = ribbon->Find<RibbonColorButton>(id)) {
            button->EnableAutomaticButton(QString(), 0);
            button->EnableOtherButton(control::Lookup(L"その他"));
        }
    if (auto* cursor = ribbon->Find<RibbonColorButton>(kCmdCursorColor)) {
        cursor->RemoveAllColors();
        cursor->EnableOtherButton(QString());
        cursor->EnableAutomaticButton(QString(), 0);
        for (uint32_t colour : kCursorColours)
            cursor->AddColor(colour);
    }
    if (IApplication* application = IApplication::Instance())
        if (ICalibrationManager* manager = application->CalibrationManager())
            if (auto* lens = ribbon->Find<RibbonButton>(kCmdLensMenu))
                FillLensMenu(*manager, *lens);
    RecentFilesMenu::Attach(ribbon->Find<RibbonButton>(RecentFilesMenu::kOpen));
    if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultLabel)) {
        combo->RemoveAllItems();
        for (const wchar_t* key : {L"表示しない", L"ラベル名 + 結果", L"ラベル名", L"結果"})
            combo->AddItem(control::Lookup(key));
    }
    // The capture command stands in the device panel of the description for the toolbar's
    // tooltip, but the ribbon offers no capture of its own.
    if (RibbonElement* capture = ribbon->FindByID(kCmdCapture))
        if (RibbonPanel* panel = capture->Panel())
            panel->Remove(0);
    for (unsigned id : {kCmdCommentLineStyle, kCmdCommentStartCap, kCmdCommentEndCap, kCmdMeasureLineStyle,
                        kCmdMeasureStartCap, kCmdMeasureEndCap, kCmdLabelLineStyle, kCmdOverlayLineStyle})
        if (auto* gallery = ribbon->Find<RibbonGallery>(id))
            gallery->SetItemSize(QSize(32, 32));
}

void MainFrame::UpdateRibbon()
{
    RibbonBar* ribbon = d->ribbon;
    IMeasureSetting* setting = Setting();
    if (!ribbon)
        return;
    if (setting) {
        if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultLabel))
            combo->SelectItem(setting->LabelDisp());
        if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultDecimals)) {
            const QString decimals = QString::number(setting->Decimal());
            if (!combo->SelectItem(decimals))
                combo->SetEditText(decimals);
        }
        const IUnit* units = IUnit::Instance();
        if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultUnit); combo && units) {
            // Filled afresh each time: a second update must not add the names again.
            combo->RemoveAllItems();
            auto names = units->Names(true);
            for (int i = 0; i < names.Size(); ++i)
                combo->AddItem(ToQt(names[i]));
            combo->SelectItem(ToQt(units->Name(setting->Unit())));
        }
        if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdResultOrder)) {
            combo->RemoveAllItems();
            combo->AddItem(control::Lookup(L"作成順"));
            combo->AddItem(control::Lookup(L"ラベル名順"));
            combo->SelectItem(setting->Order());
        }
        if (auto* gallery = ribbon->Find<RibbonGallery>(kCmdCursorShape))
            gallery->SelectItem(setting->CursorType());
        if (auto* cursor = ribbon->Find<RibbonColorButton>(kCmdCursorColor)) {
            const int index = setting->CursorColor();
            cursor->SetColor(kCursorColours[index >= 0 && index < 8 ? index : 0]);
        }
        if (auto* edit = ribbon->Find<RibbonEdit>(kCmdEdgeDistance))
            edit->SetEditText(QString::number(setting->EdgeDistance()));
        if (auto* edit = ribbon->Find<RibbonEdit>(kCmdEdgeThreshold))
            edit->SetEditText(QString::number(setting->EdgeThreshold()));
    }
    if (auto* combo = ribbon->Find<RibbonComboBox>(kCmdTextSize)) {
        IEnvironment* environment = Environment();
        combo->SelectItem(BoundFontSize(environment ? environment->GetLocalXmlInt(kFontSizeKey) : 1));
    }
    ribbon->update();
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
    bar->addPermanentWidget(d->statusExtended);
}

void MainFrame::_CreateToolBar()
{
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
    for (const Pane& pane : panes)
        made = made && _CreateDockingPane(pane.caption, pane.rect, pane.id, pane.area, pane.window);
    if (!made) {
        // Windows that got no pane are nobody's child yet.
        for (const Pane& pane : panes)
            if (pane.window && !pane.window->Pane())
                delete pane.window;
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
    splitDockWidget(folder, files, Qt::Vertical);
    addDockWidget(Qt::RightDockWidgetArea, statistics);
    splitDockWidget(statistics, measures, Qt::Vertical);
    addDockWidget(Qt::LeftDockWidgetArea, d->panes[kPropertiesPane]);
    addDockWidget(Qt::RightDockWidgetArea, d->panes[kZoomNaviPane]);
    _PaneWidths();

    if (IEnvironment* environment = Environment(); environment && environment->GetLocalXmlInt(kWindowPlaceKey) != 0) {
        QMetaObject::invokeMethod(this, [this] { OnCommand(kCmdStandardLayout); }, Qt::QueuedConnection);
        environment->SetLocalXmlInt(kWindowPlaceKey, 0);
    }
    d->panes[kPropertiesPane]->hide();
    d->panes[kZoomNaviPane]->hide();
    return true;
}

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
        delete pane;
        return false;
    }
    dock->setParent(this);
    dock->setObjectName(QString::number(id));
    dock->setWindowTitle(control::Lookup(caption));
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    dock->setGeometry(rect);
    dock->setProperty("zelArea", static_cast<int>(area));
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
    if (menu >= 0 && menu < d->ribbon->CategoryCount())
        d->ribbon->SetActiveCategory(menu);
    const int font = BoundFontSize(environment->GetLocalXmlInt(kFontSizeKey));
    d->fontSelection = font;
    if (font != 1)
        ChangeFontSize(font);

    // "left,top" of the full-screen bar; a position off every screen is not taken.
    const QStringList tokens = ToQt(environment->GetLocalXmlStr(kBackFullScreenKey)).split(u',');
    bool okLeft = false, okTop = false;
    const int left = tokens.value(0).trimmed().toInt(&okLeft, 10);
    const int top = tokens.value(1).trimmed().toInt(&okTop, 10);
    const QPoint position(left, top);
    if (okLeft && okTop && QGuiApplication::screenAt(position))
        d->fullScreenBarPosition = position;
}

void MainFrame::_SaveSettings()
{
    if (IEnvironment* environment = Environment()) {
        environment->SetLocalXmlInt(kSelectMenuKey, std::max(0, d->ribbon->ActiveCategoryIndex()));
        auto* combo = d->ribbon->Find<RibbonComboBox>(kCmdTextSize);
        environment->SetLocalXmlInt(kFontSizeKey, BoundFontSize(combo ? combo->GetCurSel() : d->fontSelection));
        const QString position = QStringLiteral("%1,%2").arg(d->fullScreenBarPosition.x()).arg(d->fullScreenBarPosition.y());
        environment->SetLocalXmlStr(kBackFullScreenKey, position.toStdWString().c_str());
    }
    QSettings profile(QStringLiteral("TERVANE"), QStringLiteral("Measure"));
    profile.setValue(QStringLiteral("MainFrame/Geometry"), saveGeometry());
    profile.setValue(QStringLiteral("MainFrame/State"), saveState());
}

// --- accessors --------------------------------------------------------------------------

QMdiArea* MainFrame::MdiArea() const { return d->mdi; }

QWidget* MainFrame::ActiveView() const
{
    // The tab in front, also while another program has the focus (the area then has no
    // active child, and every command of the view would be refused).
    QMdiSubWindow* child = d->mdi ? d->mdi->currentSubWindow() : nullptr;
    // The area also forgets its active child when the frame is activated while disabled (a
    // dialog that holds it): the tab in front is still the picture the user works on.
    if (!child && d->mdi && d->mdi->viewMode() == QMdiArea::TabbedView) {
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

QString MainFrame::ToolTipFor(unsigned id) const
{
    RibbonElement* element = d->ribbon ? d->ribbon->FindByID(id, true) : nullptr;
    return element ? WithKey(element->Text(), id) : QString();
}

const std::vector<Document*>& MainFrame::Documents() const { return d->documents; }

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
            if (shapes.Size() > 0)
                d->properties->Update(shapes);
            else
                d->properties->Update(camera);
        }
        if (IApplication* application = IApplication::Instance())
            application->UpdateRibbonProperty();
    }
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
    if (!d->mdi || !d->mdi->currentSubWindow()) {
        // The title would go on naming the picture just closed: it goes back to the one of
        // the start, which the windowing system fills with the program's name.
        setWindowTitle(QString());
        SelectShapePanel(0);
        if (d->properties)
            d->properties->Update(static_cast<ICameraView*>(nullptr));
        _DestroyDialog();
        d->type = IShape::eNone;
        if (d->zoomNavi)
            d->zoomNavi->Update();
    }
    auto& all = d->documents;
    all.erase(std::remove(all.begin(), all.end(), document), all.end());
}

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
    const QByteArray zoomText = control::Lookup(L"表示倍率").toUtf8();
    const QByteArray sizeText = control::Lookup(L"画像サイズ").toUtf8();
    const QByteArray pointText = control::Lookup(L"座標").toUtf8();
    const QString text = QString::asprintf("%s(%.0f%%) %s(%d,%d) %s(%d,%d) %s(%d,%d,%d)", zoomText.constData(),
                                           zoom * 100.0, sizeText.constData(), size[0], size[1],
                                           pointText.constData(), point[0], point[1], "RGB",
                                           int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    d->statusExtended->setText(text);
    statusBar()->update();
}

void MainFrame::ChangeFontSize(int selection)
{
    selection = BoundFontSize(selection);
    d->fontSelection = selection;
    IEnvironment* environment = Environment();
    const bool japanese = environment && environment->Language() &&
                          environment->Language()->SelectLanguage() == ILanguage::JPN;
    static const int ribbonHeight[3] = {0, 11, 10};
    static const int windows[3] = {-14, -12, -11};
    static const int properties[3] = {2, 0, -2};
    static const int dialogs[3] = {20, 18, 16};
    const int height = selection == 0 ? (japanese ? 14 : 12) : ribbonHeight[selection];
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
    control::window::Dialog::FontSize(dialogs[selection]);
}

// --- the property panel and option dialogs ----------------------------------------------

void MainFrame::_DestroyDialog()
{
    // Taken out first: its teardown reaches the mode change, which must not hand it out.
    QDialog* dialog = d->dialog.data();
    d->dialog = nullptr;
    delete dialog;
}

void MainFrame::_ShowDialog(QDialog* dialog)
{
    d->dialog = dialog;
    if (!dialog)
        return;
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    dialog->setModal(false);
    dialog->show();
}

void MainFrame::SelectShapePanel(int command)
{
    if (!d->ribbon)
        return;
    const bool countCommand = command == int(kCmdMeasureAutoCount) || command == int(kCmdMeasureColorCount);
    if (d->fullScreen && !countCommand)
        return;
    const QScopedValueRollback<bool> changing(d->changingMode, true);
    const QString properties = control::Lookup(L"プロパティ");
    for (int c = 0; c < d->ribbon->CategoryCount(); ++c) {
        RibbonCategory* category = d->ribbon->Category(c);
        for (int p = category->PanelCount() - 1; p >= 0; --p)
            if (category->Panel(p)->Name().contains(properties))
                category->RemovePanel(p);
    }
    // The dialog of the count being chosen again stays open.
    const bool keep = (command == int(kCmdMeasureAutoCount) && d->type == kAutoCount && d->dialog) ||
                      (command == int(kCmdMeasureColorCount) && d->type == kPickupCount && d->dialog);
    if (!keep) {
        _DestroyDialog();
        d->type = IShape::eNone;
    }
    if (command >= int(kCmdMeasureLength) && command <= int(kCmdMeasureColorCount))
        _BuildShapePanel(command);
    d->ribbon->Update();
}

void MainFrame::_BuildShapePanel(int command)
{
    IApplication* application = IApplication::Instance();
    ICameraView* camera = CameraViewOf(ActiveView());
    if (!camera && application)
        camera = application->ActiveCameraView();
    IShapeController* controller = ControllerOf(camera);

    if (command == int(kCmdMeasureAutoCount) || command == int(kCmdMeasureColorCount)) {
        if (controller)
            controller->CancelSelect();
        const IShape::eType type = command == int(kCmdMeasureAutoCount) ? kAutoCount : kPickupCount;
        if (d->dialog && d->type == type)
            return;
        IFactory* factory = IFactory::Instance();
        QDialog* dialog = factory ? (command == int(kCmdMeasureAutoCount) ? factory->CreateMeasureAutoCountUI()
                                                    : factory->CreateMeasurePickupColorUI())
                                  : nullptr;
        _ShowDialog(dialog);
        d->type = type;
        return;
    }

    RibbonElement* element = d->ribbon->FindByID(command, false);
    RibbonPanel* holder = element ? element->Panel() : nullptr;
    RibbonCategory* category = holder ? holder->Category() : nullptr;
    if (!category)
        return;

    auto label = [](const wchar_t* key) { return new RibbonLabel(control::Lookup(key)); };
    auto radio = [](unsigned id, const wchar_t* key) { return new CMFCRibbonRadio(id, control::Lookup(key)); };
    auto check = [](unsigned id, const wchar_t* key) { return new RibbonCheckBox(id, control::Lookup(key)); };
    auto slider = [](unsigned id, int hi, int value) {
        auto* made = new RibbonSlider(id, 100);
        made->SetRange(0, hi);
        made->SetPos(value);
        return made;
    };
    IMeasureSetting* setting = Setting();
    using Group = std::vector<RibbonElement*>;
    std::vector<Group> groups;
    std::vector<RibbonElement*> loose;
    switch (command) {
    case kCmdMeasureCircle:
        groups = {{label(L"計測方法"), radio(kCmdCircleThreePoints, L"円周3点"), radio(kCmdCircleCenterPoint, L"中心と円周")},
                  {label(L"表示設定"), check(kCmdCircleShowCenter, L"中心表示")}};
        break;
    case kCmdMeasureArc:
        groups = {{label(L"表示設定"), check(kCmdArcShowCenter, L"中心表示")}, {label(L"動作設定"), check(kCmdArcClose, L"クローズ")}};
        break;
    case kCmdMeasureAngle:
        groups = {{label(L"計測方法"), radio(kCmdAngleThreePoints, L"3点"), radio(kCmdAngleTwoSides, L"2辺")},
                  {label(L"表示角度"), radio(kCmdAngleWide, L"広い"), radio(kCmdAngleNarrow, L"狭い")}};
        break;
    case kCmdMeasurePolyline:
        groups = {{label(L"動作設定"), check(kCmdPolylineClose, L"クローズ")}};
        break;
    case kCmdMeasureCircleDistance:
        groups = {{label(L"計測方法"), radio(kCmdCircleDistanceCenters, L"中心距離"), radio(kCmdCircleDistanceEdges, L"円間距離")},
                  {label(L"表示設定"), check(kCmdCircleDistanceShowCenter, L"中心表示")}};
        break;
    case kCmdMeasureAutoArea: {
        const int gradation = setting ? setting->AutoAreaGradation() : 0;
        const int smooth = setting ? setting->AutoAreaSmooth() : 0;
        groups = {{label(L"階調濃度"), slider(kCmdAutoAreaGradation, 255, gradation), new RibbonLabel(QString::number(gradation), kCmdAutoAreaGradationValue)},
                  {label(L"平滑化"), slider(kCmdAutoAreaSmoothing, 9, smooth), new RibbonLabel(QString::number(smooth), kCmdAutoAreaSmoothingValue)}};
        break;
    }
    case kCmdMeasureAutoWidth: {
        const int gradation = setting ? setting->AutoWidthGradataion() : 0;
        groups = {{label(L"計測方法"), radio(kCmdAutoWidthX, L"X軸"), radio(kCmdAutoWidthY, L"Y軸"), radio(kCmdAutoWidthAxis, L"軸指定")},
                  {label(L"階調濃度"), slider(kCmdAutoWidthGradation, 255, gradation), new RibbonLabel(QString::number(gradation), kCmdAutoWidthGradationValue)}};
        break;
    }
    case kCmdMeasureManualCount: {
        auto* groupsCombo = new RibbonComboBox(kCmdManualCountGroup, false, -1, control::Lookup(L"グループ"));
        groupsCombo->AddItem(control::Lookup(L"新規"));
        const int count = controller ? controller->ManualCountGroup() : 0;
        const QString format = control::Lookup(L"G%d");
        for (int k = 1; k <= count && k <= 10000; ++k)
            groupsCombo->AddItem(QString(format).replace(QStringLiteral("%d"), QString::number(k)));
        auto* kinds = new RibbonComboBox(kCmdManualCountStyle, false, -1, control::Lookup(L"種別"));
        for (const wchar_t* key : {L"○", L"□", L"＋", L"×"})
            kinds->AddItem(control::Lookup(key));
        loose = {groupsCombo, kinds, check(kCmdManualCountShowNumber, L"番号表示")};
        break;
    }
    default:
        return;
    }

    auto* panel = new LocalRibbonPanel(element->Text() + QStringLiteral(" - ") + control::Lookup(L"プロパティ"));
    int position = 0;
    for (Group& members : groups) {
        auto* group = new RibbonButtonsGroup(33000 + position++);
        for (RibbonElement* member : members)
            group->Add(member);
        panel->Add(group);
    }
    for (RibbonElement* member : loose)
        panel->Add(member);
    category->AddPanel(panel);
    // The panel stands second, right after the tools it belongs to.
    category->MovePanel(category->IndexOf(panel), 1);
}

QDialog* MainFrame::ChangeMode(IShape::eType type)
{
    if (d->changingMode)
        return d->dialog;
    const QScopedValueRollback<bool> changing(d->changingMode, true);
    if (type != d->type) {
        _DestroyDialog();
        int panel = 0;
        switch (type) {
        case IShape::eMeasureCircle: panel = kCmdMeasureCircle; break;
        case IShape::eMeasureArc: panel = kCmdMeasureArc; break;
        case IShape::eMeasureAngle: panel = kCmdMeasureAngle; break;
        case IShape::eMeasurePolyline: panel = kCmdMeasurePolyline; break;
        case IShape::eMeasureCircleDistance: panel = kCmdMeasureCircleDistance; break;
        case IShape::eMeasureAutoArea: panel = kCmdMeasureAutoArea; break;
        case IShape::eMeasureAutoWidth: panel = kCmdMeasureAutoWidth; break;
        case IShape::eMeasureMCount:
        case IShape::eMeasureMCountChild: panel = kCmdMeasureManualCount; break;
        default: break;
        }
        SelectShapePanel(panel);
        if (type == kAutoCount || type == kPickupCount) {
            IFactory* factory = IFactory::Instance();
            _ShowDialog(factory ? (type == kAutoCount ? factory->CreateMeasureAutoCountUI()
                                                      : factory->CreateMeasurePickupColorUI())
                                : nullptr);
        }
    }
    d->type = type;
    return d->dialog;
}

void MainFrame::UpdateManualCountGroup()
{
    auto* combo = d->ribbon ? d->ribbon->Find<RibbonComboBox>(kCmdManualCountGroup) : nullptr;
    IApplication* application = IApplication::Instance();
    ICameraView* camera = CameraViewOf(ActiveView());
    if (!camera && application)
        camera = application->ActiveCameraView();
    IShapeController* controller = ControllerOf(camera);
    if (!combo || !controller)
        return;
    const int n = controller->ManualCountGroup();
    combo->AddItem(control::Lookup(L"G%d").replace(QStringLiteral("%d"), QString::number(n)));
    combo->SelectItem(n);
}

// --- lock -------------------------------------------------------------------------------

void MainFrame::_ApplyTabs()
{
    if (!d->mdi)
        return;
    d->mdi->setTabPosition(QTabWidget::North);
    d->mdi->setTabShape(QTabWidget::Rounded);
    d->mdi->setDocumentMode(true);
    d->mdi->setTabsMovable(!d->locked);
    d->mdi->setTabsClosable(!d->locked);
    if (auto* tabs = d->mdi->findChild<QTabBar*>()) {
        tabs->removeEventFilter(this);
        tabs->installEventFilter(this);
    }
}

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
        if (other != view)
            other->setEnabled(!lock);
        if (QMdiSubWindow* child = SubWindowOf(other)) {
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
    d->locked = lock;
    d->lockedView = view;
    _ApplyTabs();
}

void MainFrame::LockFrame(bool on)
{
    // The frame keeps its caption: new window flags make X give it a new window, which the
    // window manager maps above the dialogs that belong to it, and the calibration dialog
    // would come back behind a frame it keeps disabled. While locked a close is refused
    // (closeEvent), which is what hiding the caption's close button was for.
    SaveToolBars(on);
    update();
}

bool MainFrame::SessionMayEnd(bool ask)
{
    if (!d->locked)
        return true;
    if (ask)
        QMessageBox::warning(this, windowTitle(), control::Lookup(L"MAINFRAME_MSG_LOCKED"));
    return false;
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

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->folderTreeWindow) {
        // The connection's events may come from the link's thread: even their type is read
        // after this.
        tools::thread::Received();
        if (event->type() == QEvent::Type(QEvent::User + kConnectionMessage) && d->ribbon)
            d->ribbon->Update();
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Close && watched->property(kLockedProperty).toBool()) {
        event->ignore();
        return true;
    }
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
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainFrame::event(QEvent* event)
{
    if (event->type() == LockEvent::EventType()) {
        Lock(static_cast<LockEvent*>(event)->Lock() ? ActiveView() : nullptr);
        return true;
    }
    return QMainWindow::event(event);
}

// --- drops --------------------------------------------------------------------------------

void MainFrame::dragEnterEvent(QDragEnterEvent* event)
{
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
    if (OnDropFiles(mapToGlobal(event->position().toPoint()), event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool MainFrame::OnDropFiles(const QPoint& globalPosition, const QList<QUrl>& urls)
{
    std::vector<QWidget*> refusing = {d->ribbon, statusBar()};
    for (auto& [id, pane] : d->panes)
        refusing.push_back(pane);
    for (QWidget* widget : refusing)
        if (widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPosition)))
            return false;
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
        if (save && d->fullScreenBar->isVisible())
            d->fullScreenBarPosition = d->fullScreenBar->pos();
        else if (!save)
            d->fullScreenBar->move(d->fullScreenBarPosition);
    }
}

void MainFrame::HideBars(bool hide)
{
    std::vector<QWidget*> bars = {d->ribbon, statusBar()};
    for (unsigned id : {kFolderTreePane, kFileListPane, kStatisticsListPane, kMeasureListPane, kPropertiesPane, kZoomNaviPane})
        bars.push_back(d->panes.count(id) ? d->panes[id].data() : nullptr);
    for (size_t i = 0; i < bars.size(); ++i) {
        if (!bars[i])
            continue;
        if (hide) {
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
        removeToolBar(toolbar);
        addToolBar(Qt::TopToolBarArea, toolbar);
        toolbar->setVisible(id != kCmdToolbarEdit && id != kCmdToolbarView);
    }
}

void MainFrame::_FullScreen()
{
    const bool entering = !d->fullScreen;
    SetViewsRedraw(false);
    SaveToolBars(true);
    if (entering) {
        d->wasMaximized = isMaximized();
        showFullScreen();
        if (!d->fullScreenBar) {
            d->fullScreenBar = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint);
            d->fullScreenBar->setObjectName(QStringLiteral("fullScreenBar"));
            auto* layout = new QHBoxLayout(d->fullScreenBar);
            layout->setContentsMargins(2, 2, 2, 2);
            auto* button = new QToolButton(d->fullScreenBar);
            button->setObjectName(QString::number(kCmdFullScreen));
            button->setText(control::Lookup(L"全画面表示を終了"));
            button->setIcon(QIcon::fromTheme(QStringLiteral("view-restore")));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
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
    SaveToolBars(false);
    HideBars(entering);
    SetViewsRedraw(true);
    if (IShapeController* controller = ControllerOf(CameraViewOf(ActiveView())))
        controller->Mode(IShape::eNone);
}

void MainFrame::_Layout(unsigned id)
{
    SetViewsRedraw(false);
    ResetToolBars();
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
        removeDockWidget(widget);
        widget->setFloating(false);
        addDockWidget(area, widget);
        widget->show();
    };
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
        if (folder && properties)
            tabifyDockWidget(folder, properties);
        if (folder)
            folder->raise();
    } else {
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
    _PaneWidths();
    SetViewsRedraw(true);
    ICameraView* camera = CameraViewOf(ActiveView());
    if (!camera && IApplication::Instance())
        camera = IApplication::Instance()->ActiveCameraView();
    if (camera)
        camera->Render();
}

void MainFrame::_PaneWidths()
{
    // Docked panes start at their size hint, which for lists and trees is a sliver; they take
    // the width of their initial rectangle instead.
    QList<QDockWidget*> docks;
    QList<int> widths;
    for (unsigned id : {kFolderTreePane, kMeasureListPane})
        if (QDockWidget* dock = d->panes.count(id) ? d->panes[id].data() : nullptr) {
            docks << dock;
            widths << (id == kFolderTreePane ? 300 : 340);
        }
    resizeDocks(docks, widths, Qt::Horizontal);
}

void MainFrame::_ShowPane(QDockWidget* pane)
{
    pane->show();
    pane->raise();
    layout()->activate();
    // A pane docked beside panes that keep their sizes would come back as its title bar alone,
    // with no room for what it shows: it gets the height of its first rectangle, as far as the
    // panes beside it can give it. A pane in a tab group has the group's height already.
    if (pane->isFloating() || dockWidgetArea(pane) == Qt::NoDockWidgetArea || !tabifiedDockWidgets(pane).isEmpty())
        return;
    const int wanted = pane->property("zelHeight").toInt();
    if (wanted > 0 && pane->height() < wanted)
        resizeDocks({pane}, {wanted}, Qt::Vertical);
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
        connect(action, &QAction::triggered, this, [this, child = QPointer<QMdiSubWindow>(child)] {
            if (child && d->mdi)
                d->mdi->setActiveSubWindow(child);
        });
    }
    menu.exec(QCursor::pos());
}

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
        if (show)
            _ShowPane(pane);
        else
            pane->hide();
    }
}

void MainFrame::OnApplicationLook(unsigned id)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!FrameLooks::IsLook(id))
        id = kCmdLookDark;
    d->look = id;
    FrameLooks::Apply(id);
    QSettings profile(QStringLiteral("TERVANE"), QStringLiteral("Measure"));
    profile.setValue(QStringLiteral("ApplicationLook"), id);
    update();
    QApplication::restoreOverrideCursor();
}

// --- commands -------------------------------------------------------------------------------

void MainFrame::_Refresh()
{
    for (Document* document : d->documents)
        if (IShapeController* controller = ControllerOf(document->CameraView()))
            controller->UpdateMeasureView();
}

bool MainFrame::OnCommand(unsigned id)
{
    if (auto* view = dynamic_cast<CommandTarget*>(ActiveView()))
        if (view->OnCommand(id))
            return true;
    if (_OwnCommand(id))
        return true;
    if (auto* application = dynamic_cast<CommandTarget*>(QCoreApplication::instance()))
        return application->OnCommand(id);
    return false;
}

bool MainFrame::OnUpdateCommand(unsigned id, CommandState& state)
{
    if (auto* view = dynamic_cast<CommandTarget*>(ActiveView()))
        if (view->OnUpdateCommand(id, state))
            return true;
    if (_OwnUpdate(id, state))
        return true;
    if (auto* application = dynamic_cast<CommandTarget*>(QCoreApplication::instance()))
        return application->OnUpdateCommand(id, state);
    return false;
}

bool MainFrame::_OwnCommand(unsigned id)
{
    IApplication* application = IApplication::Instance();
    IServerConnector* connector = application ? application->ServerConnector() : nullptr;
    RibbonBar* ribbon = d->ribbon;

    switch (id) {
    case kCmdCapture:
        if (connector)
            connector->Capture();
        return true;
    case kCmdBackup:
        if (connector)
            connector->Backup();
        return true;
    case kCmdConnect:
        if (connector) {
            if (connector->IsConnect())
                connector->Disconnect();
            else
                connector->Connect();
        }
        return true;
    case kCmdServerSetting:
        if (connector)
            connector->Setting();
        return true;
    case kCmdFullScreen:
        _FullScreen();
        return true;
    case kCmdWindows:
        _WindowsMenu();
        return true;
    case kCmdExit:
        // Through the close event, so a lock or an unsaved document still has its say.
        QTimer::singleShot(0, this, [this] { close(); });
        return true;
    case kCmdResetWindowPlace:
        _ResetWindowPlace();
        return true;
    case kCmdMeasuringLayout:
    case kCmdStandardLayout:
        _Layout(id);
        return true;
    case kCmdTextSize:
        if (auto* combo = ribbon ? ribbon->Find<RibbonComboBox>(kCmdTextSize) : nullptr)
            ChangeFontSize(combo->GetCurSel());
        return true;
    case kCmdLookMenu:
    case kCmdLensMenu:
        return true;  // menus: their items carry the commands
    case kCmdCalibration: {
        ICameraView* camera = CameraViewOf(ActiveView());
        if (!camera && application)
            camera = application->ActiveCameraView();
        if (IShapeController* controller = ControllerOf(camera)) {
            controller->Mode(IShape::eNone);
            controller->ChangeCalibration();
        }
        if (IFactory* factory = IFactory::Instance())
            if (QDialog* dialog = factory->CreateCalibrationUI()) {
                dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->show();
            }
        return true;
    }
    case kCmdRefillLensMenu:
        if (ICalibrationManager* manager = application ? application->CalibrationManager() : nullptr)
            if (auto* lens = ribbon ? ribbon->Find<RibbonButton>(kCmdLensMenu) : nullptr)
                FillLensMenu(*manager, *lens);
        return true;
    default:
        break;
    }
    if (FrameLooks::IsLook(id)) {
        OnApplicationLook(id);
        return true;
    }
    if (id >= kCmdToolbarMeasure && id <= kCmdToolbarImaging) {
        if (QToolBar* toolbar = ToolBarFromId(id))
            toolbar->setVisible(!toolbar->isVisible());
        return true;
    }
    if (id >= kCmdShowMeasureList && id <= kCmdShowStatusBar) {
        if (id == kCmdShowStatusBar) {
            statusBar()->setVisible(!statusBar()->isVisible());
        } else if (QDockWidget* pane = PaneFromId(id)) {
            if (pane->isVisible())
                pane->hide();
            else
                _ShowPane(pane);
            if (id == kCmdShowZoomNavi && pane->isVisible() && d->zoomNavi)
                d->zoomNavi->Update();
        }
        return true;
    }
    return _SettingCommand(id);
}

// The measurement settings of the ribbon.
bool MainFrame::_SettingCommand(unsigned id)
{
    if (id < kCmdListLength || id > kCmdEdgeThreshold)
        return false;
    IMeasureSetting* setting = Setting();
    RibbonBar* ribbon = d->ribbon;
    if (!setting || !ribbon)
        return true;
    auto checked = [ribbon](unsigned element) {
        auto* box = ribbon->Find<RibbonCheckBox>(element);
        return box && box->isChecked();
    };
    if (id <= kCmdListAreaRatio) {
        setting->DispFlg(int(id - kCmdListLength)) = !checked(id);
        _Refresh();
        return true;
    }
    switch (id) {
    case kCmdResultLabel:
        if (auto* combo = ribbon->Find<RibbonComboBox>(id))
            setting->LabelDisp() = combo->GetCurSel();
        _Refresh();
        break;
    case kCmdResultLabelNames:
        setting->LabelName() = !checked(id);
        _Refresh();
        break;
    case kCmdResultLabelEveryParticle:
        setting->LabelAll() = !checked(id);
        _Refresh();
        break;
    case kCmdResultDecimals:
        if (auto* combo = ribbon->Find<RibbonComboBox>(id)) {
            // A text that is no count of decimals a result can show puts the value back.
            int value = 0;
            if (WholeNumber(combo->GetEditText(), 0, 15, value))
                setting->Decimal() = value;
            else if (!combo->SelectItem(QString::number(setting->Decimal())))
                combo->SetEditText(QString::number(setting->Decimal()));
        }
        _Refresh();
        break;
    case kCmdResultUnit:
        if (auto* combo = ribbon->Find<RibbonComboBox>(id); combo && IUnit::Instance()) {
            const IUnit::eType unit = IUnit::Instance()->UnitType(combo->GetItem(combo->GetCurSel()).toStdWString().c_str());
            if (IUnit::IsValid(unit))
                setting->Unit() = unit;
        }
        if (d->statisticsList)
            d->statisticsList->ChangeUnit();
        _Refresh();
        break;
    case kCmdResultOrder:
        if (auto* combo = ribbon->Find<RibbonComboBox>(id))
            setting->Order() = combo->GetCurSel();
        _Refresh();
        break;
    case kCmdCursorShape:
        if (auto* gallery = ribbon->Find<RibbonGallery>(id); gallery && gallery->GetSelectedItem() >= 0)
            setting->CursorType() = gallery->GetSelectedItem();
        break;
    case kCmdCursorColor:
        if (auto* button = ribbon->Find<RibbonColorButton>(id); button && button->GetSelectedIndex() >= 0)
            setting->CursorColor() = button->GetSelectedIndex();
        break;
    case kCmdEdgeSnap:
        setting->Edge() = !checked(id);
        break;
    case kCmdEdgeDistance:
    case kCmdEdgeThreshold:
        if (auto* edit = ribbon->Find<RibbonEdit>(id)) {
            const bool distance = id == kCmdEdgeDistance;
            int& target = distance ? setting->EdgeDistance() : setting->EdgeThreshold();
            int value = 0;
            if (WholeNumber(edit->GetEditText(), 0, distance ? 1000 : 255, value))
                target = value;
            else
                edit->SetEditText(QString::number(target));
        }
        break;
    default:
        return false;
    }
    return true;
}

bool MainFrame::_OwnUpdate(unsigned id, CommandState& state)
{
    IApplication* application = IApplication::Instance();
    IServerConnector* connector = application ? application->ServerConnector() : nullptr;
    const bool connected = connector && connector->IsConnect();
    switch (id) {
    case kCmdCapture:
    case kCmdBackup:
        state.enabled = connected;
        return true;
    case kCmdConnect:
        state.checked = connected;
        state.text = control::Lookup(connected ? L"切断" : L"接続");
        return true;
    case kCmdServerSetting:
        state.enabled = !connected;
        return true;
    case kCmdWindows:
        state.enabled = d->mdi && !d->mdi->subWindowList().isEmpty() && !d->locked;
        return true;
    case kCmdExit:
        state.enabled = !d->locked;
        return true;
    case kCmdFullScreen:
    case kCmdResetWindowPlace:
    case kCmdMeasuringLayout:
    case kCmdStandardLayout:
    case kCmdTextSize:
    case kCmdLookMenu:
    case kCmdLensMenu:
    case kCmdCalibration:
        return true;
    default:
        break;
    }
    if (FrameLooks::IsLook(id)) {
        state.checked = id == d->look;
        return true;
    }
    if (id >= kCmdToolbarMeasure && id <= kCmdToolbarImaging) {
        if (QToolBar* toolbar = ToolBarFromId(id))
            state.checked = toolbar->isVisible();
        return true;
    }
    if (id >= kCmdShowMeasureList && id <= kCmdShowStatusBar) {
        if (id == kCmdShowStatusBar)
            state.checked = statusBar()->isVisible();
        else if (QDockWidget* pane = PaneFromId(id))
            state.checked = pane->isVisible();
        return true;
    }
    return _SettingUpdate(id, state);
}

bool MainFrame::_SettingUpdate(unsigned id, CommandState& state)
{
    if (id < kCmdListLength || id > kCmdEdgeThreshold)
        return false;
    IMeasureSetting* setting = Setting();
    if (!setting)
        return true;
    if (id <= kCmdListAreaRatio) {
        state.checked = setting->DispFlg(int(id - kCmdListLength));
        return true;
    }
    switch (id) {
    case kCmdResultLabel: {
        IApplication* application = IApplication::Instance();
        ICameraView* camera = CameraViewOf(ActiveView());
        if (!camera && application)
            camera = application->ActiveCameraView();
        IShapeController* controller = ControllerOf(camera);
        state.enabled = !(controller && controller->AutoCountMode());
        return true;
    }
    case kCmdResultLabelNames:
        state.checked = setting->LabelName();
        state.enabled = setting->LabelDisp() == 1 || setting->LabelDisp() == 3;
        return true;
    case kCmdResultLabelEveryParticle:
        state.checked = setting->LabelAll();
        state.enabled = setting->LabelDisp() != 0;
        return true;
    case kCmdEdgeSnap:
        state.checked = setting->Edge();
        return true;
    default:
        return true;
    }
}

}  // namespace zel::measure::main
