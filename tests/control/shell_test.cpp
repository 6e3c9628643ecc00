// The shell tree and list: paths of display names, new folders, pictures only, thumbnails
// made on the worker and dropped when their folder is gone.

#include <fstream>
#include <map>
#include <memory>
#include <set>

#include <QFileSystemModel>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QListView>
#include <QScrollBar>
#include <QThread>
#include <QTreeView>

#include "control/custom/BrowseSupport.h"
#include "control/custom/QtText.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellListIcons.h"
#include "control/custom/ShellTree.h"
#include "tests/control/control_fixture.h"

namespace zel::test::shell_test {
namespace {

using control::custom::ShellList;
using control::custom::ShellTree;
using control::ToQString;

QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// The bytes are JPEG whatever the extension says, which lets tests tell a file's name from its
// content. A failed ASSERT here only leaves this helper; the calling test goes on.
void WritePicture(const fs::path& path, int size = 16)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(Q(path), "JPG"));
}

// Each test works in its own folder below mRoot, so the base class's SetUp has to run before the
// path is put together.
class GuiShell : public SettingsWorld {
protected:
    void SetUp() override
    {
        SettingsWorld::SetUp();
        mFolder = mRoot / "shell";
        fs::create_directories(mFolder);
    }
    fs::path mFolder;
};

TEST_F(GuiShell, MakePathAndSetPathRoundTrip)
{
    fs::create_directories(mFolder / "one" / "two");
    ShellTree tree;
    tree.show();
    // The tree's paths carry no leading slash, so mid(1) cuts it off; SelectedFolder gives the
    // full path with the slash.
    const tools::string path = control::FromQString(Q(mFolder / "one" / "two").mid(1));
    tree.SetPath(path.Safe());
    EXPECT_EQ(Q(mFolder / "one" / "two"), tree.SelectedFolder());
    const tools::string made = tree.MakePath();
    EXPECT_EQ(ToQString(path), ToQString(made));

    // Clearing the selection first makes the second SetPath find the folder again, so the old
    // selection can't pass for a result.
    tree.setCurrentIndex(QModelIndex());
    tree.SetPath(made.Safe());
    EXPECT_EQ(Q(mFolder / "one" / "two"), tree.SelectedFolder());

    // A level that is gone selects nothing new.
    tree.setCurrentIndex(QModelIndex());
    // Only the last level is removed and "one" still exists. The tree must not settle for that
    // parent.
    fs::remove(mFolder / "one" / "two");
    tree.SetPath(made.Safe());
    EXPECT_TRUE(tree.SelectedFolder().isEmpty());
    // An empty path and paths with a .. level leave the selection empty, so .. is not followed to
    // a parent folder.
    for (const wchar_t* hostile : {L"", L"..", L"tmp/../etc"}) {
        tree.SetPath(hostile);
        EXPECT_TRUE(tree.SelectedFolder().isEmpty());
    }
}

// At start the folder tree is given the stored folder before it is shown and before the list
// is linked to it: the list then shows that folder, and until then nothing.
TEST_F(GuiShell, TheFolderChosenBeforeTheListIsLinkedIsTheOneTheListShows)
{
    fs::create_directories(mFolder / "kept");
    WritePicture(mFolder / "kept" / "a.jpg");
    ShellTree tree;
    ShellList list;
    list.show();
    EXPECT_EQ(list.Count(), 0) << "a list without a folder shows nothing";
    tree.SetPath(control::FromQString(Q(mFolder / "kept").mid(1)).Safe());
    EXPECT_EQ(Q(mFolder / "kept"), tree.SelectedFolder());
    // The folder was selected before this call, so no later selection change will tell the list
    // about it. Linking has to pass on the current folder itself.
    tree.SetRelatedList(&list);
    tree.show();
    EXPECT_EQ(Q(mFolder / "kept"), list.Folder());
    // The listing arrives through the event loop, which therefore has to run between checks. The
    // loop waits about 5 seconds at most, 500 rounds of 10 ms, and ends as soon as the picture is
    // there.
    for (int i = 0; i < 500 && list.Count() != 1; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(Q(mFolder / "kept" / "a.jpg"), list.FilePath(0));
}

// The folder a path chooses stays in view while the levels above it are still being listed
// (each listing puts rows above it) and while folders above it come and go, also when the tree
// is shown only afterwards, until the user scrolls the tree himself.
TEST_F(GuiShell, TheFolderOfAPathIsScrolledIntoViewOnceItsLevelsAreListed)
{
    // 150 folders above the chosen one's parent and 150 below it.
    for (int i = 0; i < 150; ++i) {
        // The names a100 to a249 sort before zz, and zz100 to zz249 sort after it.
        fs::create_directories(mFolder / ("a" + std::to_string(100 + i)));
        fs::create_directories(mFolder / ("zz" + std::to_string(100 + i)));
    }
    fs::create_directories(mFolder / "zz" / "target");
    const QString target = Q(mFolder / "zz" / "target");
    // shownFirst decides whether the tree is visible before the path is set, userScrolls moves the
    // bar to the top after that, and removeAbove deletes folders once the listing is complete.
    struct Case {
        const char* name;
        bool shownFirst;
        bool userScrolls;
        bool removeAbove;
    };
    for (const Case c : {Case{"shown", true, false, false}, Case{"shown later", false, false, false},
                         Case{"user scrolls", true, true, false}, Case{"folders above removed", true, false, true}}) {
        SCOPED_TRACE(c.name);
        ShellTree tree;
        tree.resize(300, 200);
        if (c.shownFirst)
            tree.show();
        tree.SetPath(control::FromQString(target.mid(1)).Safe());
        // The selection is already in place here, before the wait for the full listing below.
        ASSERT_EQ(target, tree.SelectedFolder());
        // triggerAction emits actionTriggered, as the bar does for a user's own step; setValue
        // would not.
        if (c.userScrolls)
            tree.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        if (!c.shownFirst)
            tree.show();
        const QModelIndex folder = tree.Model()->index(Q(mFolder));
        // 150 folders before zz, zz itself and 150 after it make 301 rows.
        ASSERT_TRUE(SpinUntil([&] { return tree.Model()->rowCount(folder) == 301; }, 10000));
        // Gives scrolling that follows the last listing time to happen before the position is
        // checked.
        Pump(300);
        if (c.removeAbove) {
            // Deleting 120 of the rows above the target leaves 301 - 120 = 181 and shifts the
            // target upwards.
            for (int i = 0; i < 120; ++i)
                fs::remove(mFolder / ("a" + std::to_string(100 + i)));
            ASSERT_TRUE(SpinUntil([&] { return tree.Model()->rowCount(folder) == 181; }, 10000));
            Pump(100);
        }
        // Kept only for the failure message. The check below asks for the rectangle anew on each
        // round, because the row can still move.
        const QRect shown = tree.visualRect(tree.currentIndex());
        if (c.userScrolls) {
            EXPECT_EQ(0, tree.verticalScrollBar()->value()) << "the listing took the user's scrolling back";
            // Once the user has scrolled, the tree no longer holds a folder to bring back into
            // view.
            EXPECT_FALSE(tree.Revealed().isValid());
        } else {
            // Other programs' folders coming and going above it move it; each time it is brought back.
            EXPECT_TRUE(SpinUntil([&] { return tree.viewport()->rect().contains(tree.visualRect(tree.currentIndex())); }, 2000))
                << shown.y() << " of " << tree.viewport()->height();
        }
    }
}

TEST_F(GuiShell, NewFolderTwiceNumbersTheSecond)
{
    ShellTree tree;
    tree.SetPath(control::FromQString(Q(mFolder).mid(1)).Safe());
    ASSERT_EQ(Q(mFolder), tree.SelectedFolder());
    tree.NewFolder();
    // The second folder is made beside the first and not inside it, as the checks on mFolder show.
    tree.NewFolder();
    // The expected name is looked up and not written out, so the test doesn't depend on its
    // wording.
    const QString base = control::Lookup(L"BROWSER_新規フォルダ");
    EXPECT_TRUE(fs::is_directory(mFolder / base.toStdString()));
    EXPECT_TRUE(fs::is_directory(mFolder / (base + "(1)").toStdString()));
    EXPECT_FALSE(fs::exists(mFolder / (base + "(2)").toStdString()));
}

TEST_F(GuiShell, TreeSelectionShowsTheFolderInTheList)
{
    fs::create_directories(mFolder / "pics");
    WritePicture(mFolder / "pics" / "a.jpg");
    ShellTree tree;
    ShellList list;
    // Here the list is linked first and the folder chosen afterwards, so it is the selection
    // change that reaches the list.
    tree.SetRelatedList(&list);
    tree.SetPath(control::FromQString(Q(mFolder / "pics").mid(1)).Safe());
    EXPECT_EQ(Q(mFolder / "pics"), list.Folder());
}

TEST_F(GuiShell, ListShowsPicturesOnlyAndOpensThem)
{
    WritePicture(mFolder / "a.jpg");
    // An upper-case extension has to count as a picture too.
    WritePicture(mFolder / "B.PNG");
    std::ofstream(mFolder / "c.txt") << "text";
    // A folder whose name ends like a picture's must not be listed.
    fs::create_directories(mFolder / "sub.jpg");
    ShellList list;
    list.resize(500, 400);
    list.show();
    std::vector<QString> opened;
    QObject::connect(&list, &ShellList::OpenDocument, [&](const QString& path) { opened.push_back(path); });
    list.DisplayFolder(Q(mFolder));
    ASSERT_TRUE(SpinUntil([&] { return list.Count() == 2; }, 5000)) << list.Count();
    // A set, because the order of the rows is not what is tested.
    std::set<QString> names;
    for (int row = 0; row < list.Count(); ++row)
        names.insert(QFileInfo(list.FilePath(row)).fileName());
    EXPECT_EQ((std::set<QString>{"a.jpg", "B.PNG"}), names);
    list.OnDoubleClick(0);
    ASSERT_EQ(1u, opened.size());
    // Which picture is in row 0 is left open, so only the folder part of the path is checked.
    EXPECT_TRUE(opened[0].startsWith(Q(mFolder)));
}

TEST_F(GuiShell, FiveHundredPicturesListAtOnceAndGetThumbnails)
{
    for (int i = 0; i < 500; ++i)
        WritePicture(mFolder / ("p" + std::to_string(1000 + i) + ".jpg"), 8);
    ShellList list;
    list.resize(600, 400);
    list.show();
    list.DisplayFolder(Q(mFolder));
    // The rows must all be there without waiting for thumbnails, which get a longer limit of their
    // own below.
    ASSERT_TRUE(SpinUntil([&] { return list.Count() == 500; }, 10000));
    // Thumbnails are expected for all 500 files, also for those outside the small window.
    EXPECT_TRUE(SpinUntil([&] { return list.ThumbnailCount() == 500; }, 30000)) << list.ThumbnailCount();
    // The rows of the folder lie below the view's root index, so the parent has to be given. The
    // pixmap is 80x60 although the picture is 8x8.
    const QPixmap shown = list.IconView()->model()->index(0, 0, list.IconView()->rootIndex()).data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(QSize(80, 60), shown.size());
}

// A big folder lists with each file's type by its name, the desktop asked once per kind.
TEST_F(GuiShell, ABigFolderIsTypedByNameWithOneLookupPerKind)
{
    // Odd numbers become .jpg and even ones .bmp, 150 of each. With the two png files that makes
    // 302 rows.
    for (int i = 0; i < 300; ++i)
        WritePicture(mFolder / ("p" + std::to_string(1000 + i) + (i % 2 ? ".jpg" : ".bmp")), 8);
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::green);
    ASSERT_TRUE(png.save(Q(mFolder / "true.png"), "PNG"));
    WritePicture(mFolder / "named.png");  // JPEG bytes under a png name
    // The icon store is shared with lists made earlier in the same run, so only the increase is
    // counted.
    const int before = control::custom::ShellListIcons::Shared().Lookups();
    ShellList list;
    list.ReportMode(true);
    list.resize(600, 400);
    list.show();
    list.DisplayFolder(Q(mFolder));
    ASSERT_TRUE(SpinUntil([&] { return list.Count() == 302; }, 20000)) << list.Count();
    QTreeView* report = list.ReportView();
    std::map<QString, QString> types;
    for (int row = 0; row < list.Count(); ++row) {
        const QModelIndex type = report->model()->index(row, 2, report->rootIndex());
        // The type text can arrive after the row itself, so each row is waited for.
        ASSERT_TRUE(SpinUntil([&] { return !type.data().toString().isEmpty(); }, 5000)) << row;
        types[QFileInfo(list.FilePath(row)).fileName()] = type.data().toString();
    }
    // Both end in .png but only one holds PNG bytes; the equal type shows that the name decides.
    // p1001 is odd and therefore a .jpg.
    EXPECT_EQ(types["true.png"], types["named.png"]);
    EXPECT_NE(types["true.png"], types["p1001.jpg"]);
    // At most and not exactly 4, since a kind that was already looked up earlier needs no new
    // lookup.
    EXPECT_LE(control::custom::ShellListIcons::Shared().Lookups() - before, 4) << "the folder and three extensions";
}

// Sizes and dates are written in the interface's language (the default locale, which the
// language sets at start), not the system's.
TEST_F(GuiShell, SizesAndDatesSpeakTheDefaultLocale)
{
    // Creates a file of 0 bytes; the stream closes it at the end of the statement.
    std::ofstream(mFolder / "empty.png").flush();
    // A default-constructed QLocale is the current default, kept here to be put back.
    const QLocale before;
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // The test can only tell the two locales apart if they write the size differently, so it stops
    // where the system's text equals the Japanese one.
    ASSERT_NE(QLocale::system().formattedDataSize(0), japanese.formattedDataSize(0));
    QLocale::setDefault(japanese);
    // The destructor puts the old locale back even when an ASSERT below leaves the test early;
    // otherwise later tests would run with the Japanese default.
    struct Restore {
        QLocale locale;
        ~Restore() { QLocale::setDefault(locale); }
    } restore{before};
    ShellList list;
    list.ReportMode(true);
    list.resize(600, 400);
    list.show();
    list.DisplayFolder(Q(mFolder));
    ASSERT_TRUE(SpinUntil([&] { return list.Count() == 1; }, 5000)) << list.Count();
    QTreeView* report = list.ReportView();
    const QModelIndex size = report->model()->index(0, 1, report->rootIndex());
    const QModelIndex date = report->model()->index(0, 3, report->rootIndex());
    // The date can come after the row, so the texts are compared only once it is there.
    ASSERT_TRUE(SpinUntil([&] { return !date.data().toString().isEmpty(); }, 5000));
    EXPECT_EQ(japanese.formattedDataSize(0), size.data().toString());
    const QDateTime modified = QFileInfo(Q(mFolder / "empty.png")).lastModified();
    EXPECT_EQ(japanese.toString(modified, QLocale::ShortFormat), date.data().toString());
}

TEST_F(GuiShell, ThumbnailsOfTheOldFolderNeverLandInTheNewOne)
{
    const fs::path old = mFolder / "old";
    const fs::path fresh = mFolder / "new";
    fs::create_directories(old);
    fs::create_directories(fresh);
    for (int i = 0; i < 300; ++i)
        WritePicture(old / ("o" + std::to_string(i) + ".jpg"), 64);
    WritePicture(fresh / "n.jpg");
    ShellList list;
    list.show();
    list.DisplayFolder(Q(old));
    // Some of the old folder's results are on their way while the folder changes.
    SpinUntil([&] { return list.ThumbnailCount() > 3; }, 5000);
    // msleep blocks this thread without running its event loop, so results that the worker
    // finishes now stay undelivered until after the folder has changed.
    QThread::msleep(30);
    list.DisplayFolder(Q(fresh));
    // The old thumbnails are dropped within the call, before any event is processed.
    EXPECT_EQ(0, list.ThumbnailCount());
    ASSERT_TRUE(SpinUntil([&] { return list.HasThumbnail(Q(fresh / "n.jpg")); }, 5000));
    // Gives late results of the old folder time to arrive; if one were accepted, the count below
    // would exceed 1.
    Pump(200);
    EXPECT_EQ(1, list.ThumbnailCount());
}

TEST_F(GuiShell, CtrlWheelSizesAndKeeps80x60ForTheWayBack)
{
    ShellList list;
    list.show();
    list.DisplayFolder(Q(mFolder));
    auto wheel = [&](int delta) {
        // The active view is asked for on each turn, because a turn can switch between the icon
        // and report views.
        QWidget* viewport = static_cast<QAbstractScrollArea*>(list.ActiveView())->viewport();
        QWheelEvent event(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    EXPECT_FALSE(list.ReportMode());
    wheel(+120);
    EXPECT_EQ(160, list.ThumbnailSize());
    EXPECT_EQ(QSize(160, 120), list.IconView()->iconSize());
    wheel(-120);
    wheel(-120);
    EXPECT_TRUE(list.ReportMode());
    // 160 goes back to 80 with the first turn, and the second opens the report. The size stays at
    // 80, so the next turn up returns to 80x60 icons.
    EXPECT_EQ(80, list.ThumbnailSize());
    wheel(+120);
    EXPECT_FALSE(list.ReportMode());
    EXPECT_EQ(QSize(80, 60), list.IconView()->iconSize());
}

TEST(WheelStep, SizesTable)
{
    using control::custom::ViewSize;
    using control::custom::WheelStep;
    struct Case {
        ViewSize now;
        int delta;
        ViewSize next;
    };
    // The first value of each size is the report flag. Steps are 80 wide, so 400x300 goes down to
    // 320x240. Only the sign of the turn counts: +1 takes 720 to 800 as +120 would. A turn down in
    // the report and a turn up at 800x600 change nothing.
    const Case cases[] = {
        {{true, 80, 60}, +120, {false, 80, 60}},    {{true, 80, 60}, -120, {true, 80, 60}},
        {{false, 80, 60}, +120, {false, 160, 120}}, {{false, 80, 60}, -120, {true, 80, 60}},
        {{false, 720, 540}, +1, {false, 800, 600}}, {{false, 800, 600}, +120, {false, 800, 600}},
        {{false, 400, 300}, -120, {false, 320, 240}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.next, WheelStep(c.now, c.delta)) << c.now.width << " " << c.delta;
}

}  // namespace
}  // namespace zel::test::shell_test
