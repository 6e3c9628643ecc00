/*
 * Drives the real main frame through its commands, events and settings, and checks what its
 * widgets show and what the recording fakes were asked to do. A test first writes what it needs to
 * local.xml or picks a language, then calls Make, since the frame takes both while it is made and
 * loaded. Most tests then show the frame, because Qt reports no child widget as visible while its
 * window is hidden. The document tests start from Open, which does all this and adds two tabs.
 * Settings go back to local.xml when the frame is destroyed, so tests that check them call Close
 * before reading.
 */
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "control/custom/CommandIds.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonElement.h"
#include "control/custom/RibbonPanel.h"
#include "control/window/Dialog.h"
#include "interface/LockEvent.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "tests/measure/MainFrameFixture.h"

namespace zel::test {
namespace {

using namespace control::command;

using control::custom::CommandState;
using control::custom::RibbonComboBox;

// Adds nothing to FrameWorld; it gives the tests that need no open document a suite name of their
// own.
class GuiMainFrame : public FrameWorld {};

TEST_F(GuiMainFrame, PanesStandWithTheirIdsCaptionsAndPlacesAtFirstStart)
{
    ASSERT_TRUE(Make());
    struct Pane {
        unsigned command;
        const char* id;
        const char* caption;
        Qt::DockWidgetArea area;
        bool shown;
    };
    // Captions are Japanese because Make falls back to language 1 when a test chose none. The id
    // column is the dock's object name, a different number from the command that finds the pane.
    const Pane panes[] = {
        {kCmdShowFolderTree, "222", "フォルダツリー", Qt::LeftDockWidgetArea, true},
        {kCmdShowFileList, "221", "ファイルリスト", Qt::LeftDockWidgetArea, true},
        {kCmdShowMeasureList, "223", "計測リスト", Qt::RightDockWidgetArea, true},
        {kCmdShowStatisticsList, "224", "統計リスト", Qt::RightDockWidgetArea, true},
        {kCmdShowProperties, "225", "プロパティ", Qt::LeftDockWidgetArea, false},
        {kCmdShowZoomNavi, "220", "リアルタイムデジタルズーム", Qt::RightDockWidgetArea, false},
    };
    // Needed for the shown column: before this call even the panes marked true would report that
    // they are not visible.
    mFrame->show();
    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.id);
        QDockWidget* dock = mFrame->PaneFromId(pane.command);
        ASSERT_NE(nullptr, dock);
        // Qt's saveState and restoreState recognise a dock by its object name, so a changed name
        // would orphan layouts saved under the old one.
        EXPECT_EQ(Q(pane.id), dock->objectName());
        EXPECT_EQ(Q(pane.caption), dock->windowTitle());
        EXPECT_EQ(pane.area, mFrame->dockWidgetArea(dock));
        EXPECT_EQ(pane.shown, dock->isVisible());
    }
    EXPECT_EQ(nullptr, mFrame->PaneFromId(kCmdShowStatusBar));  // the status bar is no pane
    // The file list hangs below the folder tree.
    EXPECT_LT(mFrame->PaneFromId(kCmdShowFolderTree)->geometry().top(), mFrame->PaneFromId(kCmdShowFileList)->geometry().top());
    // The frame is visible by now, so a false here means that the toolbar itself is hidden.
    for (unsigned id : {594u, 592u, 597u, 593u, 595u, 596u}) {
        ASSERT_NE(nullptr, mFrame->ToolBarFromId(id)) << id;
        EXPECT_FALSE(mFrame->ToolBarFromId(id)->isVisible()) << id;
    }
    EXPECT_EQ(Q("画像処理"), mFrame->ToolBarFromId(kCmdToolbarImaging)->windowTitle());
    // The server connector got the controls and the folder tree its file list.
    EXPECT_EQ((std::vector<std::string>{"Control(device)", "Control(shell)", "FolderTree"}), mConnector.Calls());
    // The same pointer that the factory handed out must arrive through SetFileList, not a second
    // file list.
    EXPECT_EQ(mFileList, mFolderTree->mFileList);
}

TEST_F(GuiMainFrame, TheEnglishBundleGivesAnEnglishFrame)
{
    // Has to come before Make, which would otherwise load the Japanese bundle and build every
    // caption from it.
    Language(2);
    ASSERT_TRUE(Make());
    EXPECT_EQ(QStringLiteral("Length"), mFrame->ToolTipFor(kCmdMeasureLength));
    EXPECT_EQ(QStringLiteral("Automatic count"), mFrame->ToolTipFor(kCmdMeasureAutoCount));
    EXPECT_EQ(QStringLiteral("Measure"), mFrame->Ribbon()->Category(1)->Name());
    EXPECT_EQ(QStringLiteral("Measure list"), mFrame->PaneFromId(kCmdShowMeasureList)->windowTitle());
    EXPECT_EQ(QStringLiteral("Real-time digital zoom"), mFrame->PaneFromId(kCmdShowZoomNavi)->windowTitle());
    EXPECT_EQ(QStringLiteral("Image processing"), mFrame->ToolBarFromId(kCmdToolbarImaging)->windowTitle());
    // The angle elements enter the ribbon with their property panel, so the panel is selected
    // before one of them is looked up and followed to its panel's name.
    mFrame->SelectShapePanel(kCmdMeasureAngle);
    EXPECT_EQ(QStringLiteral("Angle - Properties"), mFrame->Ribbon()->FindByID(kCmdAngleThreePoints)->Panel()->Name());
}

TEST_F(GuiMainFrame, APaneThatCannotBeMadeFailsTheCreation)
{
    // CreateDockingPane now returns null, and LoadFrame must pass the failure on as false. The
    // frame object exists all the same, and TearDown deletes it.
    mFactory->mNoPanes = true;
    EXPECT_FALSE(Make());
}

TEST_F(GuiMainFrame, InitialLayoutRunsOnceAtTheStartAfterItWasAskedFor)
{
    // A request for one start: 1 asks for the initial layout, and loading the frame sets it back
    // to 0.
    ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/INITIALIZE/INIT_WINDOW_PLACE", 1));
    ASSERT_TRUE(Make());
    // Read before the frame is shown or closed, which proves that loading clears the request and
    // not the writing of settings at the end.
    EXPECT_EQ("0", Local(L"LOCAL/INITIALIZE/INIT_WINDOW_PLACE"));
    mFrame->show();
    // Lets pending layout events run, so that the positions compared below are final.
    QCoreApplication::processEvents();
    // Layout 143: the four main toolbars in one row, edit and view hidden, the lists on the
    // right with the statistics below the measures, properties and zoom hidden.
    for (auto [id, shown] : {std::pair{594u, true}, {592u, true}, {597u, true}, {593u, true}, {595u, false}, {596u, false}})
        EXPECT_EQ(shown, mFrame->ToolBarFromId(id)->isVisible()) << id;
    // Equal y puts the first and a later toolbar in one row; the x comparison then checks their
    // order within it.
    EXPECT_EQ(mFrame->ToolBarFromId(kCmdToolbarFile)->y(), mFrame->ToolBarFromId(kCmdToolbarComment)->y());
    EXPECT_LT(mFrame->ToolBarFromId(kCmdToolbarFile)->x(), mFrame->ToolBarFromId(kCmdToolbarMeasure)->x());
    EXPECT_LT(mFrame->PaneFromId(kCmdShowMeasureList)->geometry().top(), mFrame->PaneFromId(kCmdShowStatisticsList)->geometry().top());
    EXPECT_FALSE(mFrame->PaneFromId(kCmdShowProperties)->isVisible());
    EXPECT_FALSE(mFrame->PaneFromId(kCmdShowZoomNavi)->isVisible());
    EXPECT_TRUE(mFrame->statusBar()->isVisible());
}

TEST_F(GuiMainFrame, TheMeasuringLayoutStacksTheBrowsingPanesAndHidesTheStatusBar)
{
    ASSERT_TRUE(Make());
    mFrame->show();
    mFrame->OnCommand(kCmdMeasuringLayout);
    QCoreApplication::processEvents();
    // Qt lists here the docks that share a tab group with the given one, so containing the file
    // list means the two are stacked as tabs.
    EXPECT_TRUE(mFrame->tabifiedDockWidgets(mFrame->PaneFromId(kCmdShowFolderTree)).contains(mFrame->PaneFromId(kCmdShowFileList)));
    EXPECT_EQ(Qt::RightDockWidgetArea, mFrame->dockWidgetArea(mFrame->PaneFromId(kCmdShowMeasureList)));
    EXPECT_LT(mFrame->PaneFromId(kCmdShowMeasureList)->geometry().top(), mFrame->PaneFromId(kCmdShowStatisticsList)->geometry().top());
    EXPECT_FALSE(mFrame->statusBar()->isVisible());
    EXPECT_FALSE(mFrame->PaneFromId(kCmdShowProperties)->isVisible());
    // Going back must undo both changes: the status bar returns and the tab group is split again.
    mFrame->OnCommand(kCmdStandardLayout);
    EXPECT_TRUE(mFrame->statusBar()->isVisible());
    EXPECT_FALSE(mFrame->tabifiedDockWidgets(mFrame->PaneFromId(kCmdShowFolderTree)).contains(mFrame->PaneFromId(kCmdShowFileList)));
}

// A hidden pane shown beside panes that keep their sizes opens with room for its contents,
// not as its title bar alone: when the program asks for the properties, and by the panes'
// ribbon commands, also when shown a second time.
TEST_F(GuiMainFrame, AHiddenPaneOpensWithRoomForItsContents)
{
    // The way of showing is a plain function pointer; the lambdas below capture nothing and
    // therefore convert to it.
    struct Case {
        const char* how;
        unsigned pane;
        void (*show)(measure::main::MainFrame&);
    };
    // The order matters: the third case reopens the properties pane that the first one already
    // opened, which covers showing a pane a second time.
    const Case cases[] = {
        {"properties asked for", kCmdShowProperties, [](measure::main::MainFrame& frame) { frame.ShowProperties(true); }},
        {"zoom navigator by command", kCmdShowZoomNavi, [](measure::main::MainFrame& frame) { frame.OnCommand(kCmdShowZoomNavi); }},
        {"properties by command, again", kCmdShowProperties, [](measure::main::MainFrame& frame) { frame.OnCommand(kCmdShowProperties); }},
    };
    ASSERT_TRUE(Make());
    mFrame->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QDockWidget* dock = mFrame->PaneFromId(c.pane);
        // The commands toggle, so each case must start from a hidden pane or it would close it
        // instead. Processing events afterwards lets the neighbours take over the freed space,
        // which is the situation under test.
        dock->hide();
        QCoreApplication::processEvents();
        c.show(*mFrame);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dock->isVisible());
        EXPECT_FALSE(dock->isFloating());
        // Measures the widget inside the dock, not the dock, so the height of the title bar cannot
        // make up for missing contents.
        EXPECT_GE(dock->widget()->height(), 150);
        // The panes beside it keep room for theirs too.
        for (unsigned other : {138u, 139u, 135u, 136u})
            EXPECT_GE(mFrame->PaneFromId(other)->widget()->height(), 100) << other;
    }
}

TEST_F(GuiMainFrame, SettingsComeBackAsTheyWereLeft)
{
    // All three values differ from the fallbacks 0, 1 and "0,0" that the range test expects, so a
    // frame that ignored them would fail here.
    ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/INITIALIZE/SELECTMENU", 2));
    ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/INITIALIZE/FONTSIZE", 0));
    ASSERT_TRUE(Env().SetLocalXmlStr(L"LOCAL/TOOLBAR/BACKFULLSCREEN", L"40,60"));
    ASSERT_TRUE(Make());
    EXPECT_EQ(2, mFrame->Ribbon()->ActiveCategoryIndex());
    EXPECT_EQ(0, mFrame->Ribbon()->Find<RibbonComboBox>(423)->GetCurSel());
    // Font size 0 in Japanese: ribbon 14 px, the lists -14, properties 2, dialogs 20.
    EXPECT_EQ(14, mFrame->Ribbon()->font().pixelSize());
    // Exactly one call: loading applies the font size once to each window, not once as a default
    // and again as the stored value.
    EXPECT_EQ(1, mMeasureList->Count("FontSize(-14)"));
    EXPECT_EQ(1, mFolderTree->Count("FontSize(-14)"));
    EXPECT_EQ(1, mProperties->Count("FontSize(2)"));
    EXPECT_EQ(20, control::window::Dialog::FontSize());

    // Changes one setting and leaves the others, so the file must show the new category 1 beside
    // the untouched font size 0 and position.
    mFrame->Ribbon()->SetActiveCategory(1);
    // The frame writes its settings while it is destroyed; read earlier, SELECTMENU would still be
    // 2.
    Close();
    EXPECT_EQ("1", Local(L"LOCAL/INITIALIZE/SELECTMENU"));
    EXPECT_EQ("0", Local(L"LOCAL/INITIALIZE/FONTSIZE"));
    EXPECT_EQ("40,60", Local(L"LOCAL/TOOLBAR/BACKFULLSCREEN"));
    // The dialog font size is static and outlives the frame, so the 20 set by this test is
    // replaced before other tests run.
    control::window::Dialog::FontSize(18);
}

TEST_F(GuiMainFrame, SettingsOutsideTheirRangeAreNotTaken)
{
    struct Case {
        int menu;
        int font;
        const wchar_t* back;
    };
    // Each row breaks all three settings at once: values too high, values below zero, and the near
    // misses -1 and 3. The position is in turn no number, a pair far too large, and a single
    // number without its partner.
    for (const Case& c : {Case{99, 7, L"nonsense"}, Case{-5, -3, L"999999,999999"}, Case{-1, 3, L"12"}}) {
        SCOPED_TRACE(c.font);
        ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/INITIALIZE/SELECTMENU", c.menu));
        ASSERT_TRUE(Env().SetLocalXmlInt(L"LOCAL/INITIALIZE/FONTSIZE", c.font));
        ASSERT_TRUE(Env().SetLocalXmlStr(L"LOCAL/TOOLBAR/BACKFULLSCREEN", c.back));
        // Make overwrites the frame pointer, so each pass has to end with Close. The docking
        // windows are new each time, and their call counts start at zero.
        ASSERT_TRUE(Make());
        EXPECT_EQ(0, mFrame->Ribbon()->ActiveCategoryIndex());
        EXPECT_EQ(1, mFrame->Ribbon()->Find<RibbonComboBox>(423)->GetCurSel());
        // Index 1 gives the lists neither of these two sizes; a sum of zero rules out both in one
        // check.
        EXPECT_EQ(0, mMeasureList->Count("FontSize(-14)") + mMeasureList->Count("FontSize(-11)"));
        Close();
        // What is written back is the fallback in use, not the rejected value: a stored 99 becomes
        // 0, and the next start finds a valid file.
        EXPECT_EQ("0", Local(L"LOCAL/INITIALIZE/SELECTMENU"));
        EXPECT_EQ("1", Local(L"LOCAL/INITIALIZE/FONTSIZE"));
        EXPECT_EQ("0,0", Local(L"LOCAL/TOOLBAR/BACKFULLSCREEN"));
    }
}

TEST_F(GuiMainFrame, StatusTextShowsZoomSizePointAndColour)
{
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        // Language registers a bundle and makes a language object, so the second pass needs a
        // fresh world. The test framework still calls TearDown once more at the end, for this
        // second world.
        if (lang == 2) {
            TearDown();
            SetUp();
        }
        Language(lang);
        ASSERT_TRUE(Make());
        const int size[2] = {2048, 1536};
        const int point[2] = {12, -3};
        // The zoom is a factor, so 1.26 reads 126%. The colour holds red in its lowest byte:
        // 0x00332211 gives red 0x11 = 17, green 0x22 = 34 and blue 0x33 = 51. The negative y must
        // keep its sign.
        mFrame->SetStatusText(1.26, size, point, 0x00332211);
        EXPECT_EQ(Q(lang == 1 ? "表示倍率(126%) 画像サイズ(2048,1536) 座標(12,-3) RGB(17,34,51)"
                              : "Zoom(126%) Image size(2048,1536) Position(12,-3) RGB(17,34,51)"),
                  mFrame->StatusText());
    }
}

// Two documents in the tabbed area, each with its image view.
class GuiMainFrameDocuments : public FrameWorld {
protected:
    // Leaves the frame shown with scan0.png and scan1.png open and the first tab in front; the
    // tests count on that starting point.
    void Open()
    {
        ASSERT_TRUE(Make());
        mFrame->show();
        for (int i = 0; i < 2; ++i) {
            mDocuments[i] = std::make_unique<measure::main::Document>(QStringLiteral("/pictures/scan%1.png").arg(i));
            mViews[i] = new measure::main::ImageView(mDocuments[i].get());
            mDocuments[i]->SetView(mViews[i]);
            // The sub-window takes over the view, so deleting a child also deletes its view, while
            // the document stays with the fixture.
            mChildren[i] = mFrame->MdiArea()->addSubWindow(mViews[i]);
            mChildren[i]->show();
            mFrame->AddDocument(mDocuments[i].get());
        }
        // Showing the children one after the other can leave the last in front, so the first is
        // made active explicitly.
        mFrame->MdiArea()->setActiveSubWindow(mChildren[0]);
    }
    // Unlocks first, so that a test which stopped at a failed assertion while locked does not
    // leave the frame to be destroyed in that state.
    void TearDown() override
    {
        if (mFrame)
            mFrame->Lock(nullptr);
        FrameWorld::TearDown();
    }
    // Released only with the fixture, after TearDown has deleted the frame, so no view outlives
    // its document.
    std::unique_ptr<measure::main::Document> mDocuments[2];
    measure::main::ImageView* mViews[2] = {};
    // Not owned here: the frame's tabbed area deletes them, and a test that deletes one itself
    // must not use the pointer again.
    QMdiSubWindow* mChildren[2] = {};
};

TEST_F(GuiMainFrameDocuments, WhileLockedOnlyTheLockedViewWorksAndNothingCloses)
{
    Open();
    mFrame->Lock(mViews[0]);
    EXPECT_TRUE(mFrame->IsLocked());
    EXPECT_FALSE(mFrame->Ribbon()->isEnabled());
    // The casts give the list one element type, as the fakes share no common class that could be
    // deduced.
    for (QWidget* window : {static_cast<QWidget*>(mFolderTree), static_cast<QWidget*>(mFileList),
                            static_cast<QWidget*>(mMeasureList), static_cast<QWidget*>(mStatisticsList)})
        EXPECT_FALSE(window->isEnabled());
    EXPECT_FALSE(mFrame->ToolBarFromId(kCmdToolbarFile)->isEnabled());
    EXPECT_TRUE(mViews[0]->isEnabled());
    EXPECT_FALSE(mViews[1]->isEnabled());
    EXPECT_FALSE(mFrame->MdiArea()->tabsClosable());

    // Every way of closing is refused: the child frames (the active one included), the main
    // window's close box or Alt+F4, and the end of the desktop session.
    EXPECT_FALSE(mChildren[0]->close());
    // The refusal covers the disabled view's tab too, not only the locked one.
    EXPECT_FALSE(mChildren[1]->close());
    EXPECT_FALSE(mFrame->close());
    EXPECT_FALSE(mFrame->SessionMayEnd(false));
    mFrame->OnCommand(kCmdExit);  // Exit
    // Gives an exit that was merely queued the chance to run, so that the visible frame proves a
    // refusal and not a delay.
    QCoreApplication::processEvents();
    EXPECT_TRUE(mFrame->isVisible());

    // Another tab cannot become active.
    mFrame->MdiArea()->setActiveSubWindow(mChildren[1]);
    QCoreApplication::processEvents();
    // The second round delivers what handling the first may have posted, so the active tab is read
    // after things have settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(mChildren[0], mFrame->MdiArea()->activeSubWindow());

    // A null view lifts the lock. The same questions are asked again, to show that the refusals
    // above came from the lock and nothing else.
    mFrame->Lock(nullptr);
    EXPECT_TRUE(mFrame->Ribbon()->isEnabled());
    EXPECT_TRUE(mViews[1]->isEnabled());
    EXPECT_TRUE(mFrame->MdiArea()->tabsClosable());
    EXPECT_TRUE(mFrame->SessionMayEnd(false));
    EXPECT_TRUE(mChildren[1]->close());
}

TEST_F(GuiMainFrameDocuments, TheLockMessageLocksToTheActiveViewAndUnlocks)
{
    Open();
    // The event carries only on or off, so the frame has to choose the view itself: the active
    // one, which is the first after Open.
    LockEvent on(true);
    QCoreApplication::sendEvent(mFrame, &on);
    EXPECT_TRUE(mFrame->IsLocked());
    EXPECT_TRUE(mViews[0]->isEnabled());
    EXPECT_FALSE(mViews[1]->isEnabled());
    LockEvent off(false);
    QCoreApplication::sendEvent(mFrame, &off);
    EXPECT_FALSE(mFrame->IsLocked());
}

TEST_F(GuiMainFrameDocuments, DropsOnTheRibbonOrAPaneOpenNothing)
{
    Open();
    QStringList opened;
    // Collects the paths the frame announces, so a refused drop can be told from one that returns
    // false but still opens the file.
    QObject::connect(mFrame, &measure::main::MainFrame::OpenFile, [&opened](const QString& path) { opened << path; });
    const QList<QUrl> files = {QUrl::fromLocalFile("/pictures/new.png")};
    // OnDropFiles takes a point on the screen, so the widget's centre is mapped to global
    // coordinates.
    auto centre = [](QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); };
    EXPECT_FALSE(mFrame->OnDropFiles(centre(mFrame->Ribbon()), files));
    EXPECT_FALSE(mFrame->OnDropFiles(centre(mFrame->PaneFromId(kCmdShowFileList)), files));
    EXPECT_FALSE(mFrame->OnDropFiles(centre(mFrame->statusBar()), files));
    EXPECT_EQ(0, opened.count());
    // The same file over the tabbed area is accepted, so the refusals above depend on the place
    // and not on the file.
    EXPECT_TRUE(mFrame->OnDropFiles(centre(mFrame->MdiArea()), files));
    ASSERT_EQ(1, opened.count());
    EXPECT_EQ(QStringLiteral("/pictures/new.png"), opened[0]);
}

TEST_F(GuiMainFrameDocuments, ActivatingAViewNamesItsDocumentInTheTitle)
{
    Open();
    // The document's path is /pictures/scan1.png; the title takes only the file name from it.
    mFrame->ActivateView(mViews[1]);
    EXPECT_EQ(QStringLiteral("scan1.png - Vistrel"), mFrame->windowTitle());
    // One call each, although Open has already shown and activated tabs: this activation alone is
    // announced, and only once.
    EXPECT_EQ(1, mMeasureList->Count("Active"));
    EXPECT_EQ(1, mStatisticsList->Count("Active"));
    EXPECT_EQ(1, mZoomNavi->Count("Update"));
}

// The title names the picture in front, and goes back to the title of the start (the
// program's name, filled in by the windowing system) once the last picture closed.
TEST_F(GuiMainFrameDocuments, TheTitleNamesThePictureInFrontAndNoneOnceAllAreClosed)
{
    Open();
    mFrame->ActivateView(mViews[1]);
    EXPECT_EQ(QStringLiteral("scan1.png - Vistrel"), mFrame->windowTitle());
    // The tab goes first, and its view with it; then the frame is told to drop the document, which
    // itself still exists.
    delete mChildren[1];
    mFrame->RemoveDocument(mDocuments[1].get());
    mFrame->ActivateView(mViews[0]);
    EXPECT_EQ(QStringLiteral("scan0.png - Vistrel"), mFrame->windowTitle());
    delete mChildren[0];
    mFrame->RemoveDocument(mDocuments[0].get());
    // The frame's own title must be empty, not the bare program name, for the windowing system to
    // fill it in.
    EXPECT_EQ(QString(), mFrame->windowTitle());
}

// The ribbon routes its commands to the frame's active view: it stays the view of the tab in
// front while another program has the focus (its refresh would grey out every view command).
TEST_F(GuiMainFrameDocuments, TheViewInFrontStaysActiveWhileAnotherProgramHasTheFocus)
{
    Open();
    mFrame->MdiArea()->setActiveSubWindow(mChildren[1]);
    ASSERT_EQ(mViews[1], mFrame->ActiveView());

    // Sent by hand, this is the event Qt delivers when the program loses the focus, so the test
    // needs no second program.
    QEvent away(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &away);
    EXPECT_EQ(mViews[1], mFrame->ActiveView());
    QEvent back(QEvent::ApplicationActivate);
    // Ends the simulated absence, so the shared application object is not left deactivated for
    // later tests.
    QCoreApplication::sendEvent(qApp, &back);
}

TEST_F(GuiMainFrameDocuments, ClosingTheLastDocumentRemovesThePanelAndTheOptionDialog)
{
    Open();
    mFactory->mDialog = new QDialog();
    // The QPointer turns null when the dialog is deleted, so the check after the loop proves
    // deletion; a dialog that was only hidden would fail it.
    QPointer<QDialog> dialog = mFrame->ChangeMode(IShape::eMeasureACount);
    ASSERT_TRUE(dialog);
    for (int i = 0; i < 2; ++i) {
        delete mChildren[i];
        mFrame->RemoveDocument(mDocuments[i].get());
    }
    EXPECT_FALSE(dialog);
    EXPECT_EQ(IShape::eNone, mFrame->ShapeType());
    EXPECT_TRUE(mFrame->Documents().empty());
    // Once for each document, whereas the properties are emptied a single time, when no document
    // is left.
    EXPECT_EQ(2, mMeasureList->Count("RemoveDocument"));
    EXPECT_EQ(1, mProperties->Count("Update(null)"));
}

TEST_F(GuiMainFrame, PaneAndToolbarCommandsToggleAndReportTheirState)
{
    ASSERT_TRUE(Make());
    mFrame->show();
    // The list mixes panes that start hidden with a pane and a status bar that start shown, so
    // toggling is checked in both directions.
    for (unsigned id : {kCmdShowProperties, kCmdShowZoomNavi, kCmdShowFolderTree, kCmdShowStatusBar, kCmdToolbarMeasure,
                        kCmdToolbarView}) {
        SCOPED_TRACE(id);
        CommandState before;
        ASSERT_TRUE(mFrame->OnUpdateCommand(id, before));
        ASSERT_TRUE(mFrame->OnCommand(id));
        CommandState after;
        mFrame->OnUpdateCommand(id, after);
        // The checked state is optional; both must be filled in before they are dereferenced and
        // compared.
        ASSERT_TRUE(before.checked && after.checked);
        EXPECT_NE(*before.checked, *after.checked);
    }
    EXPECT_EQ(1, mZoomNavi->Count("Update"));  // shown by 140
}

TEST_F(GuiMainFrame, DeviceCommandsFollowTheConnection)
{
    ASSERT_TRUE(Make());
    // Starts from a fresh state for every question, so nothing left from an earlier answer can
    // pass for the frame's.
    auto state = [this](unsigned id) {
        CommandState s;
        mFrame->OnUpdateCommand(id, s);
        return s;
    };
    EXPECT_FALSE(state(kCmdCapture).enabled);
    EXPECT_FALSE(state(kCmdBackup).enabled);
    EXPECT_TRUE(state(kCmdServerSetting).enabled);
    // The label names what a click will do, not the present state: connect while there is no link,
    // disconnect once there is one.
    EXPECT_EQ(Q("接続"), state(kCmdConnect).text.value());
    mFrame->OnCommand(kCmdConnect);
    EXPECT_TRUE(mConnector.IsConnect());
    EXPECT_EQ(Q("切断"), state(kCmdConnect).text.value());
    EXPECT_TRUE(*state(kCmdConnect).checked);
    EXPECT_TRUE(state(kCmdCapture).enabled);
    // The server settings work the other way round from capture and backup: they are offered only
    // without a connection.
    EXPECT_FALSE(state(kCmdServerSetting).enabled);
    mFrame->OnCommand(kCmdCapture);
    mFrame->OnCommand(kCmdBackup);
    // The command that connected before now disconnects, as it acts on the connector's current
    // state.
    mFrame->OnCommand(kCmdConnect);
    EXPECT_EQ(1, mConnector.Count("Capture"));
    EXPECT_EQ(1, mConnector.Count("Backup"));
    EXPECT_EQ(1, mConnector.Count("Disconnect"));
}

// The link comes up or goes down later than the click, on its own: the ribbon's label follows
// the connector's announcement (WM_APP+5 to the folder-tree window) at once, not at the
// ribbon's next refresh.
TEST_F(GuiMainFrame, TheConnectLabelFollowsTheAnnouncedConnectionAtOnce)
{
    ASSERT_TRUE(Make());
    control::custom::RibbonElement* connect = mFrame->Ribbon()->FindByID(kCmdConnect, false);
    ASSERT_NE(connect, nullptr);
    // Brings the label up to date first, so that the later changes can only come from the
    // announcements.
    mFrame->Ribbon()->Update();
    ASSERT_EQ(Q("接続"), connect->Text());
    // Sets the fake's field directly, so the link changes without a click and without Connect or
    // Disconnect being called.
    const auto announce = [this](bool connected) {
        mConnector.mConnected = connected;
        // Posted events belong to Qt, which deletes them after delivery, hence the new. The type
        // is 1000 + 32768 + 5 = 33773, inside Qt's range for user events.
        QCoreApplication::postEvent(mFolderTree, new QEvent(QEvent::Type(QEvent::User + 0x8000 + 5)));
        // Delivers only what is queued for this window, so no periodic refresh of the ribbon can
        // slip in and change the label.
        QCoreApplication::sendPostedEvents(mFolderTree);
    };
    announce(true);
    EXPECT_EQ(Q("切断"), connect->Text());
    announce(false);
    EXPECT_EQ(Q("接続"), connect->Text());
    // Other events of the window leave the ribbon alone.
    mConnector.mConnected = true;
    // The connector already reports a link, so any refresh would change the label. It must stay as
    // it is, which shows that the neighbouring event type triggers none.
    QCoreApplication::postEvent(mFolderTree, new QEvent(QEvent::Type(QEvent::User + 0x8000 + 6)));
    QCoreApplication::sendPostedEvents(mFolderTree);
    EXPECT_EQ(Q("接続"), connect->Text());
}

TEST_F(GuiMainFrame, FullScreenHidesTheBarsAndBringsBackWhatWasShown)
{
    ASSERT_TRUE(Make());
    mFrame->show();
    // Both panes are moved away from their starting state, so leaving full screen must restore
    // what was really shown and cannot pass by applying the default layout.
    mFrame->OnCommand(kCmdShowProperties);  // properties shown
    mFrame->OnCommand(kCmdShowFolderTree);  // folder tree hidden
    mFrame->OnCommand(kCmdFullScreen);
    EXPECT_TRUE(mFrame->IsFullScreenMode());
    EXPECT_FALSE(mFrame->Ribbon()->isVisible());
    EXPECT_FALSE(mFrame->PaneFromId(kCmdShowProperties)->isVisible());
    EXPECT_FALSE(mFrame->statusBar()->isVisible());
    // In full screen only the counts change the property panel.
    mFrame->SelectShapePanel(kCmdMeasureCircle);
    // The selection was ignored, so the circle panel's elements never entered the ribbon.
    EXPECT_EQ(nullptr, mFrame->Ribbon()->FindByID(kCmdCircleThreePoints));
    mFrame->OnCommand(kCmdFullScreen);
    EXPECT_FALSE(mFrame->IsFullScreenMode());
    EXPECT_TRUE(mFrame->Ribbon()->isVisible());
    EXPECT_TRUE(mFrame->PaneFromId(kCmdShowProperties)->isVisible());
    EXPECT_FALSE(mFrame->PaneFromId(kCmdShowFolderTree)->isVisible());
    EXPECT_TRUE(mFrame->statusBar()->isVisible());
}

TEST_F(GuiMainFrame, TheLookIsStoredAndMarked)
{
    ASSERT_TRUE(Make());
    mFrame->OnCommand(kCmdLookBlue);
    EXPECT_EQ(215u, mFrame->ApplicationLook());
    // Reads the stored look through separate settings; SetUp has redirected the user's settings
    // path to the test's folder, so both reach the same file.
    EXPECT_EQ(215, QSettings("TERVANE", "Measure").value("ApplicationLook").toInt());
    for (unsigned id : {205u, 215u, 216u}) {
        CommandState state;
        ASSERT_TRUE(mFrame->OnUpdateCommand(id, state));
        // True for 215 alone: marking the new look must also clear the mark from the others.
        EXPECT_EQ(id == 215, *state.checked) << id;
    }
    Close();
    // Only constructed, not loaded: the stored look must already be known at this point.
    mFrame = new measure::main::MainFrame();
    EXPECT_EQ(215u, mFrame->ApplicationLook());
    mFrame->OnApplicationLook(216);
}

}  // namespace
}  // namespace zel::test
