/*
 * Checks that the file list and folder tree panes keep their state across a restart and follow the
 * connection, with no microscope behind them. Settings travel through local.xml: a first window is
 * changed and destroyed, Restart saves and reloads the file, and a second window must show the
 * same. The connection is played by posting ConnectionEvent to the folder tree, which in turn
 * switches the file list it was given. Only the right-click test fills the device tree, from a
 * fake telegram with prepared answers.
 */
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include "application/window/ConnectionEvent.h"
#include "application/window/FileList.h"
#include "application/window/FolderTree.h"
#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellTree.h"
#include "control/window/StatusBar.h"
#include "tests/application/ServerConnectorFixture.h"
#include "tests/fakes/FakeTelegram.h"

namespace zel::test::server_connector_windows_test {
namespace {

using application::window::ConnectionEvent;
using application::window::FileList;
using application::window::FolderTree;

// No command of the program has this id.
constexpr unsigned kNoSuchCommand = 9999;

class GuiServerWindows : public RestartableSettings {};

// The file list holds two lists, one for the device and one for the local folders; this header
// belongs to the device's.
QHeaderView* DeviceHeader(FileList& window)
{
    return window.ListCtrl().ReportView()->header();
}
QHeaderView* ShellHeader(FileList& window)
{
    return window.ShellList().ReportView()->header();
}

// A user's drag on a header: the button goes down, the section changes, the button comes up.
void DragColumn(QHeaderView* header, int column, int width)
{
    // The mouse button around the change is what makes the width count as the user's: the bare
    // resizeSection calls in the test below are not carried over to the other list.
    Mouse(header->viewport(), QEvent::MouseButtonPress, QPoint(2, 2));
    header->resizeSection(column, width);
    Mouse(header->viewport(), QEvent::MouseButtonRelease, QPoint(2, 2));
}

TEST_F(GuiServerWindows, FileListViewAndColumnWidthsSurviveARestart)
{
    {
        FileList window;
        window.resize(500, 300);
        window.show();
        EXPECT_TRUE(window.ListCtrl().ReportMode());
        EXPECT_TRUE(window.ShellList().ReportMode());
        EXPECT_EQ(200, ShellHeader(window)->sectionSize(0));
        EXPECT_EQ(120, DeviceHeader(window)->sectionSize(3));

        // One command switches both lists, also the one that is not on show.
        EXPECT_TRUE(window.OnCommand(FileList::kIcon));
        EXPECT_FALSE(window.ListCtrl().ReportMode());
        EXPECT_FALSE(window.ShellList().ReportMode());
        control::custom::CommandState state;
        ASSERT_TRUE(window.OnUpdateCommand(FileList::kIcon, state));
        EXPECT_EQ(std::optional<bool>(true), state.checked);
        ASSERT_TRUE(window.OnUpdateCommand(FileList::kReport, state));
        // The same state object is used again, so true must have been overwritten. An unset
        // optional does not equal false, so the window has to answer explicitly.
        EXPECT_EQ(std::optional<bool>(false), state.checked);
        EXPECT_FALSE(window.OnCommand(kNoSuchCommand));

        // A width the program sets is not the user's: nothing follows.
        ShellHeader(window)->resizeSection(2, 90);
        // Column 2 of the device list keeps its 100 although the local list now has 90.
        EXPECT_EQ(100, DeviceHeader(window)->sectionSize(2));
        // The user's drag on the visible list's header resizes the hidden list's column too.
        ShellHeader(window)->resizeSection(2, 100);
        DragColumn(ShellHeader(window), 1, 150);
        EXPECT_EQ(150, DeviceHeader(window)->sectionSize(1));
        EXPECT_EQ((std::vector<int>{200, 150, 100, 120}), window.ColumnWidths());
    }
    // The first window went out of scope above, so what it stores is in the settings before
    // Terminate saves them.
    Restart();
    EXPECT_EQ("0", Text(L"LOCAL/FILELIST/REPORT"));
    // Each width is followed by a comma, the last one too.
    EXPECT_EQ("200,150,100,120,", Text(L"LOCAL/FILELIST/WIDTH"));
    FileList window;
    EXPECT_FALSE(window.ListCtrl().ReportMode());
    EXPECT_FALSE(window.ShellList().ReportMode());
    // There is one stored set of widths, and both lists take it.
    EXPECT_EQ(150, ShellHeader(window)->sectionSize(1));
    EXPECT_EQ(150, DeviceHeader(window)->sectionSize(1));
}

TEST_F(GuiServerWindows, WidthSettingsAreReadWithTheirDefaults)
{
    struct Case {
        const wchar_t* stored;
        std::vector<int> widths;
    };
    // A part that is no number counts like 0, so "x,60" gives 100 and 60, and the last width needs
    // no comma after it. ColumnWidths has as many entries as the setting names.
    const Case cases[] = {
        {L"50,0,70,", {50, 100, 70}},  // 0 stands for 100; columns not named keep theirs
        {L"", {}},
        {L"x,60", {100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.stored));
        // Set before the window is made, as the widths are expected right after construction.
        Env().SetLocalXmlStr(L"LOCAL/FILELIST/WIDTH", c.stored);
        FileList window;
        EXPECT_EQ(c.widths, window.ColumnWidths());
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(c.widths[i], ShellHeader(window)->sectionSize(int(i)));
    }
}

// postEvent takes ownership, hence the event on the heap. sendPostedEvents delivers it before
// returning, so the caller can check the window on its next line.
void Post(FolderTree& window, bool connected, bool requested)
{
    QCoreApplication::postEvent(&window, new ConnectionEvent(connected, requested));
    QCoreApplication::sendPostedEvents(&window);
}

TEST_F(GuiServerWindows, FolderTreeFollowsTheConnectionAndSwitchesTheFileList)
{
    FileList files;
    FolderTree window;
    window.SetFileList(&files);
    window.resize(300, 400);
    window.show();
    files.show();
    struct Step {
        const char* name;
        bool connected, requested;
        bool deviceTab, bar;
    };
    // The steps run on the same two windows, each starting from what the one before left. The bar
    // appears only when the connection is gone and nobody requested it; the last step needs the
    // bar that the fourth put up.
    const Step steps[] = {
        {"connected", true, false, true, false},
        {"disconnected by command", false, true, false, false},
        {"connected again", true, false, true, false},
        {"lost without a command", false, false, false, true},
        {"a new connection clears the bar", true, false, true, false},
    };
    EXPECT_FALSE(window.Tabs()->isTabVisible(1));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Post(window, s.connected, s.requested);
        EXPECT_EQ(s.deviceTab, window.Tabs()->isTabVisible(1));
        // Tab 1 is the device's and tab 0 the local one, which takes over whenever the device tab
        // is hidden.
        EXPECT_EQ(s.deviceTab ? 1 : 0, window.Tabs()->currentIndex());
        EXPECT_EQ(s.deviceTab, !files.ListCtrl().isHidden());
        EXPECT_EQ(!s.deviceTab, !files.ShellList().isHidden());
        EXPECT_EQ(s.bar, window.IsBarShown());
        EXPECT_EQ(s.bar, window.DisconnectionBar()->isVisible());
    }
    // The user clicks the bar away.
    Post(window, false, false);
    // Without a visible bar the click below would prove nothing.
    ASSERT_TRUE(window.DisconnectionBar()->isVisible());
    EXPECT_FALSE(window.DisconnectionBar()->TextLabel()->text().isEmpty());
    // The press alone dismisses the bar; no release is sent.
    Mouse(window.DisconnectionBar(), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_FALSE(window.IsBarShown());
    EXPECT_FALSE(window.DisconnectionBar()->isVisible());
}

TEST_F(GuiServerWindows, TheLocalFolderChosenAtExitIsSelectedAtTheNextStart)
{
    const QString folder = QString::fromStdString((mRoot / "pictures").string());
    // The folder must exist before the model is asked for its index, as a missing path has no
    // valid index to select.
    fs::create_directories(mRoot / "pictures");
    {
        FolderTree window;
        control::custom::ShellTree& tree = window.ShellTree();
        tree.setCurrentIndex(tree.Model()->index(folder));
        ASSERT_EQ(folder, tree.SelectedFolder());
    }
    Restart();
    EXPECT_FALSE(Text(L"LOCAL/INITIALIZE/LOCALPATH").empty());
    FolderTree window;
    // The folder is selected by construction alone; the window is not shown first.
    EXPECT_EQ(folder, window.ShellTree().SelectedFolder());
}

TEST_F(GuiServerWindows, RightClickOnTheDeviceTreeSelectsTheItem)
{
    // The answers are keyed by request and must be in place before Login, which fills the tree
    // from them.
    auto telegram = std::make_shared<fakes::FakeTelegram>();
    telegram->mAnswers[L"DIRFOLDER,Public/"] = L"";
    telegram->mAnswers[L"DIR,Public/"] = L"";
    telegram->mAnswers[L"DIRFOLDER,Private/"] = L"";
    telegram->mAnswers[L"DIR,Private/"] = L"";
    FolderTree window;
    window.resize(300, 400);
    window.show();
    // The device tab stays hidden until a connection is reported, so this puts the tree on screen
    // before an item's position is taken from it.
    Post(window, true, false);
    control::custom::FolderTree& tree = window.TreeCtrl();
    tree.Login(true, telegram);
    QTreeWidgetItem* root = tree.MicroscopeRoot();
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(2, root->childCount());
    // Starts from the root, so that the target can only become current through the click.
    tree.setCurrentItem(root);
    QTreeWidgetItem* target = root->child(1);
    // The rectangle is in viewport coordinates, which is why the event goes to the viewport and
    // not to the tree.
    const QPoint at = tree.visualItemRect(target).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &menu);
    EXPECT_EQ(target, tree.currentItem());
    // From the keyboard the selection stays.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    // The position (-1, -1) lies on no item, so the window must keep the current one and not look
    // for an item there.
    QApplication::sendEvent(tree.viewport(), &key);
    EXPECT_EQ(target, tree.currentItem());
}

}  // namespace
}  // namespace zel::test::server_connector_windows_test
