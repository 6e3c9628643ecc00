// The file list: sorting with the header mark, the Ctrl + wheel sizes, thumbnails of local
// and microscope pictures, double click, the selection's paths and listing failures.

#include <fstream>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QTreeView>

#include "control/custom/BrowseSupport.h"
#include "control/custom/FileList.h"
#include "control/custom/ShellListIcons.h"
#include "control/custom/QtText.h"
#include "interface/info/I5169RootInfo.h"
#include "tests/control/control_fixture.h"
#include "tests/fakes/FakeNodes.h"
#include "tests/fakes/FakeTelegram.h"
#include "tests/fakes/ModalAnswerer.h"

namespace zel::test {
namespace {

using control::custom::FileList;
using fakes::DiskNode;

// The content is the letter x repeated, so a .jpg written this way has an exact size but cannot be
// decoded as a picture. The thumbnail test relies on that for broken.jpg.
void WriteBytes(const fs::path& path, size_t bytes)
{
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a listing can read its size.
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

// The default 40 × 20 is wider than the 4:3 icon cell, which leaves bands above and below the
// fitted picture. A failed ASSERT returns from this helper alone; the calling test goes on.
void WritePicture(const fs::path& path, int width = 40, int height = 20)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPG"));
}

// Reads the whole log at once. A missing log gives an empty string, so a test that searches it
// fails at its own check instead of here.
std::string LogText(const IEnvironment& environment)
{
    std::ifstream in(fs::path(environment.DocumentFolder().Safe()) / "application.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A ctrl + wheel notch on the view the list shows.
void CtrlWheel(FileList& list, int delta)
{
    // The active view changes with the report mode, so the viewport is looked up again for every
    // notch. Scroll areas get their wheel events through the viewport.
    QWidget* viewport = static_cast<QAbstractScrollArea*>(list.ActiveView())->viewport();
    // The angle delta carries the notch, 120 being one step of an ordinary wheel; the pixel delta
    // stays empty.
    QWheelEvent event(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Sending is synchronous: the list has handled the notch on return, so callers can check sizes
    // at once.
    QApplication::sendEvent(viewport, &event);
}

// Fixture for the list on a temporary disk folder. A test writes its files into mFolder first and
// then calls Show(), because the rows come from what is on disk at that moment.
class GuiFileList : public SettingsWorld {
protected:
    void SetUp() override
    {
        SettingsWorld::SetUp();
        mFolder = mRoot / "pictures";
        // This folder is in mFolder for every test, so in the starting order it takes row 0 and
        // the files begin at row 1.
        fs::create_directories(mFolder / "sub");
        // Some tests write straight into this folder, and neither ofstream nor QImage::save
        // creates missing directories.
        fs::create_directories(fs::path(Env().TempFolder().Safe()) / "thumbnail");
        mList = std::make_unique<FileList>();
        mList->resize(600, 400);
        mList->show();
        // Records the opened paths in order. The connection ends when TearDown destroys the list,
        // while mOpened still exists.
        QObject::connect(mList.get(), &FileList::OpenDocument, [this](const QString& path) { mOpened.push_back(path); });
    }

    // The list received a raw pointer to the node, so it has to be destroyed first; the other way
    // round it would hold a freed node.
    void TearDown() override
    {
        mList.reset();
        mNode.reset();
        SettingsWorld::TearDown();
    }

    void Show()
    {
        mNode = std::make_unique<DiskNode>(mFolder, true);
        mList->Current(mNode.get());
    }

    // Column 0 is read in row order, so comparing the result checks the sort order as well as the
    // content.
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (int row = 0; row < mList->Count(); ++row)
            names.push_back(mList->Text(row, 0).toStdWString());
        return names;
    }

    fs::path mFolder;
    std::unique_ptr<DiskNode> mNode;
    std::unique_ptr<FileList> mList;
    std::vector<QString> mOpened;
};

// The clicks build on one another: the first on a column sorts ascending, the second reverses it,
// and moving to another column starts ascending again.
TEST_F(GuiFileList, ColumnClicksSortReverseAndMoveTheHeaderMark)
{
    // The sizes are chosen so that the two orders differ: by name a, b, c, but by size b (1000), c
    // (2000), a (3000).
    WriteBytes(mFolder / "a.txt", 3000);
    WriteBytes(mFolder / "b.jpg", 1000);
    WriteBytes(mFolder / "c.png", 2000);
    Show();
    // Before any click the order is by name with the folder first: sub, a.txt, b.jpg, c.png. The
    // selection below needs b.jpg at row 2.
    ASSERT_EQ(L"b.jpg", Names()[2]);
    mList->SelectRow(2);  // selected across every sort

    struct Case {
        int column;
        std::vector<std::wstring> names;
        Qt::SortOrder mark;
    };
    // Descending is the full reverse of ascending, so the folder goes to the last row and is not
    // held at the top.
    const Case cases[] = {
        {1, {L"sub", L"b.jpg", L"c.png", L"a.txt"}, Qt::AscendingOrder},
        {1, {L"a.txt", L"c.png", L"b.jpg", L"sub"}, Qt::DescendingOrder},
        {0, {L"sub", L"a.txt", L"b.jpg", L"c.png"}, Qt::AscendingOrder},
        {0, {L"c.png", L"b.jpg", L"a.txt", L"sub"}, Qt::DescendingOrder},
    };
    for (const Case& c : cases) {
        mList->OnColumnClick(c.column);
        EXPECT_EQ(c.names, Names()) << "column " << c.column;
        QHeaderView* header = mList->ReportView()->header();
        EXPECT_EQ(c.column, header->sortIndicatorSection());
        EXPECT_EQ(c.mark, header->sortIndicatorOrder());
        // The selection has to follow the file, not the row number: b.jpg moves through rows 1, 2,
        // 2 and 1 in these four cases.
        int bytes = 0;
        const auto selected = mList->SelectItemsInfo(bytes);
        ASSERT_EQ(1, selected.Size());
        EXPECT_TRUE(control::ToQString(selected[0]).endsWith("b.jpg"));
    }
    // The last case left the names descending, so the folder is at row 3 and row 0 is c.png, a
    // file with a size to show.
    EXPECT_EQ(L"sub", Names()[3]);
    EXPECT_TRUE(mList->Text(3, 1).isEmpty()) << "a folder shows no size";
    EXPECT_FALSE(mList->Text(0, 1).isEmpty());
}

TEST_F(GuiFileList, HeaderClickSortsLikeOnColumnClick)
{
    WriteBytes(mFolder / "a.txt", 3000);
    WriteBytes(mFolder / "b.jpg", 1000);
    Show();
    QHeaderView* header = mList->ReportView()->header();
    // Emitting the header's signal tests its connection to the sort without depending on where the
    // section lies in pixels.
    emit header->sectionClicked(1);
    EXPECT_EQ(1, mList->SortColumn());
    EXPECT_EQ((std::vector<std::wstring>{L"sub", L"b.jpg", L"a.txt"}), Names());
}

TEST_F(GuiFileList, EmptyFolderShowsNoRows)
{
    // SetUp made this folder; without removing it the listing would have one row.
    fs::remove(mFolder / "sub");
    Show();
    EXPECT_EQ(0, mList->Count());
    // The model is asked too, since it is what the view draws from; stale rows there would not
    // show in Count().
    EXPECT_EQ(0, mList->ReportView()->model()->rowCount());
}

TEST_F(GuiFileList, CtrlWheelSizesTheThumbnails)
{
    Show();
    struct Step {
        int delta;
        bool report;
        int width;
        int height;
    };
    // From the report, a notch up opens the icon view at 80 × 60, and further notches add 80 to
    // the width with a height of three quarters: 240 gives 180. A notch down from 80 returns to
    // the report, where the width stays 80 and one more notch down changes nothing.
    const Step steps[] = {
        {+120, false, 80, 60},  {+120, false, 160, 120}, {+120, false, 240, 180},
        {+120, false, 320, 240}, {+120, false, 400, 300}, {-120, false, 320, 240},
        {-120, false, 240, 180}, {-120, false, 160, 120}, {-120, false, 80, 60},
        {-120, true, 80, 60},   {-120, true, 80, 60},
    };
    int i = 0;
    for (const Step& step : steps) {
        CtrlWheel(*mList, step.delta);
        EXPECT_EQ(step.report, mList->ReportMode()) << "step " << i;
        EXPECT_EQ(step.width, mList->ThumbnailSize()) << "step " << i;
        // Icon and grid sizes matter in the icon view alone. The grid cell is 40 larger in both
        // directions, so an 80 × 60 icon gets a 120 × 100 cell.
        if (!step.report) {
            EXPECT_EQ(QSize(step.width, step.height), mList->IconView()->iconSize()) << "step " << i;
            EXPECT_EQ(QSize(step.width + 40, step.height + 40), mList->IconView()->gridSize()) << "step " << i;
        }
        ++i;
    }
}

TEST_F(GuiFileList, CtrlWheelStopsAt800)
{
    Show();
    // Starting at the limit makes one notch enough for the check: another step of 80 would give
    // 880. The expected height is 800 × 3 / 4 = 600, and the cell adds 40 to both.
    mList->ThumbnailSize(800);
    CtrlWheel(*mList, +120);
    EXPECT_EQ(800, mList->ThumbnailSize());
    EXPECT_EQ(QSize(800, 600), mList->IconView()->iconSize());
    EXPECT_EQ(QSize(840, 640), mList->IconView()->gridSize());
}

TEST_F(GuiFileList, WheelWithoutCtrlKeepsTheSize)
{
    Show();
    Wheel(static_cast<QAbstractScrollArea*>(mList->ActiveView())->viewport(), +120);
    // Staying in the report is proof enough, because a notch up with Ctrl would have left it for
    // the icon view.
    EXPECT_TRUE(mList->ReportMode());
}

TEST_F(GuiFileList, LocalPicturesGetThumbnailsBrokenOnesTheIcon)
{
    // Three files for three outcomes: a picture that decodes, a picture name whose content does
    // not, and a file that is no picture at all.
    WritePicture(mFolder / "good.jpg");
    WriteBytes(mFolder / "broken.jpg", 100);
    WriteBytes(mFolder / "note.txt", 10);
    Show();
    mList->ReportMode(false);
    // The row numbers used below depend on this order, so a wrong listing stops the test here.
    ASSERT_EQ((std::vector<std::wstring>{L"sub", L"broken.jpg", L"good.jpg", L"note.txt"}), Names());
    EXPECT_FALSE(mList->HasThumbnail(0));
    EXPECT_FALSE(mList->HasThumbnail(1));
    EXPECT_TRUE(mList->HasThumbnail(2));
    EXPECT_FALSE(mList->HasThumbnail(3));
    // Reads the pixmap through the model's decoration role, the way the view gets it for painting.
    const QPixmap shown = mList->IconView()->model()->index(2, 0).data(Qt::DecorationRole).value<QPixmap>();
    // The pixmap fills the whole icon size whatever the picture's shape.
    EXPECT_EQ(QSize(80, 60), shown.size());
    // 40 × 20 fitted into 80 × 60 is 80 × 40, centred: the top rows stay transparent.
    const QImage pixels = shown.toImage();
    // The fitted height of 40 leaves 20 of the 60 rows, 10 above and 10 below. Row 5 is therefore
    // in the empty upper band and row 30 in the opaque middle.
    EXPECT_EQ(0, qAlpha(pixels.pixel(40, 5)));
    EXPECT_EQ(255, qAlpha(pixels.pixel(40, 30)));
}

// A big folder asks the desktop for one icon per kind, not one per file, in both views.
TEST_F(GuiFileList, ABigFolderLooksUpOneIconPerKind)
{
    // Four suffixes but three kinds, since .CSV and .csv must share an icon. The files take them
    // in turn, 100 of each.
    const char* const kinds[] = {".txt", ".pdf", ".CSV", ".csv"};
    for (int i = 0; i < 400; ++i)
        WriteBytes(mFolder / ("f" + std::to_string(1000 + i) + kinds[i % 4]), 10);
    // The counter belongs to a shared object and may already have counted for other tests, so the
    // test measures the difference.
    const int before = control::custom::ShellListIcons::Shared().Lookups();
    Show();
    ASSERT_EQ(401, mList->Count());
    for (bool report : {true, false}) {
        mList->ReportMode(report);
        auto* view = static_cast<QAbstractItemView*>(mList->ActiveView());
        // Maps a lower-case suffix to the cache key of the first icon seen for it. Copies of one
        // QPixmap share that key, while a pixmap built anew gets another, so equal keys mean a
        // shared icon.
        std::map<QString, qint64> shown;
        // Starts at 1 because row 0 is the folder.
        for (int row = 1; row < mList->Count(); ++row) {
            const QPixmap icon = view->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
            ASSERT_FALSE(icon.isNull()) << row;
            const QString kind = QFileInfo(mList->Text(row, 0)).suffix().toLower();
            // On a suffix already present, emplace keeps the stored key and returns false, so
            // later rows are compared with the first row of their kind.
            const auto [at, fresh] = shown.emplace(kind, icon.cacheKey());
            EXPECT_TRUE(fresh || at->second == icon.cacheKey()) << "row " << row << " made its own " << kind.toStdString();
        }
        EXPECT_EQ(3u, shown.size());
    }
    // The limit covers both passes, so switching the view may not look the icons up again. It is
    // an upper bound because an icon may be known from before.
    EXPECT_LE(control::custom::ShellListIcons::Shared().Lookups() - before, 4) << "the folder and three extensions";
}

TEST_F(GuiFileList, DoubleClickOpensPicturesOnlyAndEntersFolders)
{
    WritePicture(mFolder / "b.jpg");
    WriteBytes(mFolder / "a.txt", 10);
    WritePicture(mFolder / "sub" / "inner.jpg");
    Show();
    ASSERT_EQ((std::vector<std::wstring>{L"sub", L"a.txt", L"b.jpg"}), Names());
    // Row 1 is the text file: the double click is accepted but opens nothing.
    mList->OnDoubleClick(1);
    EXPECT_TRUE(mOpened.empty());
    mList->OnDoubleClick(2);
    ASSERT_EQ(1u, mOpened.size());
    EXPECT_EQ(QString::fromStdString((mFolder / "b.jpg").string()), mOpened[0]);
    mList->OnDoubleClick(7);  // no such row
    EXPECT_EQ(1u, mOpened.size());
    // The entered folder was one of the listed nodes: it must outlive the listing it left.
    mList->OnDoubleClick(0);
    EXPECT_EQ((std::vector<std::wstring>{L"inner.jpg"}), Names());
    mList->OnDoubleClick(0);
    ASSERT_EQ(2u, mOpened.size());
    EXPECT_EQ(QString::fromStdString((mFolder / "sub" / "inner.jpg").string()), mOpened[1]);
    // Lists the entered folder again through its node, which would fail had the node been
    // destroyed together with the listing it came from.
    mList->UpdateFiles();
    EXPECT_EQ(1, mList->Count());
}

// Three paths are queued and one is opened: c.txt is no picture and gone.jpg does not exist on
// disk.
TEST_F(GuiFileList, DownloadedFileArrivesAsQueuedCopyOfThePath)
{
    WritePicture(mFolder / "b.jpg");
    WriteBytes(mFolder / "c.txt", 10);
    {
        QString path = QString::fromStdString((mFolder / "b.jpg").string());
        // The slot is found by name at run time, so renaming OnDownloadFile breaks this call
        // without a compile error.
        QMetaObject::invokeMethod(mList.get(), "OnDownloadFile", Qt::QueuedConnection, Q_ARG(QString, path));
        QMetaObject::invokeMethod(mList.get(), "OnDownloadFile", Qt::QueuedConnection,
                                  Q_ARG(QString, QString::fromStdString((mFolder / "c.txt").string())));
        QMetaObject::invokeMethod(mList.get(), "OnDownloadFile", Qt::QueuedConnection,
                                  Q_ARG(QString, QString::fromStdString((mFolder / "gone.jpg").string())));
        path.fill(u'x');  // the sender's copy changes; the queued one must not
    }
    // Queued calls run from the event loop, so nothing may have happened before Pump.
    EXPECT_TRUE(mOpened.empty());
    Pump(50);
    ASSERT_EQ(1u, mOpened.size());
    EXPECT_TRUE(mOpened[0].endsWith("b.jpg"));
}

TEST_F(GuiFileList, SelectItemsInfoCountsUtf16WithTerminators)
{
    WriteBytes(mFolder / "a.txt", 10);
    WriteBytes(mFolder / "b.jpg", 10);
    Show();
    // Row 2 is selected before row 1, yet the paths are expected in row order. The true argument
    // adds to the selection instead of replacing it.
    mList->SelectRow(2);
    mList->SelectRow(1, true);
    // A start value other than zero shows that the call adds to the count and does not overwrite
    // it.
    int bytes = 4;
    const auto paths = mList->SelectItemsInfo(bytes);
    ASSERT_EQ(2, paths.Size());
    EXPECT_TRUE(control::ToQString(paths[0]).endsWith("a.txt"));
    EXPECT_TRUE(control::ToQString(paths[1]).endsWith("b.jpg"));
    // A path takes two bytes for every UTF-16 unit plus a two-byte terminator: one of 10 units
    // adds 22.
    EXPECT_EQ(4 + (paths[0].Length() + 1) * 2 + (paths[1].Length() + 1) * 2, bytes);
}

TEST_F(GuiFileList, ListingFailureFromADoubleClickIsLoggedNotThrown)
{
    Show();
    ASSERT_EQ(1, mList->Count());
    // Set after Show(), so the listing of the parent succeeds and entering this folder is what
    // throws.
    static_cast<DiskNode*>(mList->Node(0))->mThrow = true;
    const QModelIndex row = mList->ReportView()->model()->index(0, 0);
    // Goes through the view's signal, not OnDoubleClick(), because the exception must be stopped
    // before it travels back through Qt's signal delivery.
    EXPECT_NO_THROW(emit mList->ReportView()->doubleClicked(row));
    EXPECT_NE(std::string::npos, LogText(Env()).find("FileList open: disk listing"));
}

// The test does not call Clear() itself: showing a folder is enough to remove the old files, and
// directories inside the thumbnail folder stay.
TEST_F(GuiFileList, ClearRemovesTheThumbnailFiles)
{
    const fs::path thumbnails = fs::path(Env().TempFolder().Safe()) / "thumbnail";
    WriteBytes(thumbnails / "old.jpg.jpg", 10);
    fs::create_directories(thumbnails / "keep");
    Show();
    EXPECT_FALSE(fs::exists(thumbnails / "old.jpg.jpg"));
    EXPECT_TRUE(fs::exists(thumbnails / "keep"));
}

// Fixture for folders whose content comes from telegram answers. Its Show(folder) hides the
// inherited Show(), so the disk folder is not listed here.
class GuiFileListMicroscopeThreads : public GuiFileList {
protected:
    void SetUp() override
    {
        GuiFileList::SetUp();
        mTelegram = std::make_shared<fakes::FakeTelegram>();
        // Entries end with a bar and hold comma-separated fields: a leading 0 for a file, the
        // name, the time and the size.
        mTelegram->mAnswers[L"DIR,Public/"] = L"0,image.jpg,2026/01/01 10:00,1234|0,notes.txt,2026/01/01 10:00,10|";
        mMicroscope = std::make_unique<I5169RootInfo>(mTelegram, false);
        // Has to run before Public() asks for the first child.
        mMicroscope->Update();
        // The list gets a raw pointer; the fixture's shared pointer keeps the telegram alive until
        // the list is gone.
        mList->SetTelegram(mTelegram.get());
    }
    void TearDown() override
    {
        // The list goes before the microscope tree whose nodes it shows. The base resets it again,
        // which does nothing on an empty pointer.
        mList.reset();
        mMicroscope.reset();
        GuiFileList::TearDown();
    }
    IBaseInfo* Public() { return mMicroscope->Children(0); }
    // Shows a microscope folder, whose listing comes from a worker.
    void Show(IBaseInfo* folder)
    {
        mList->Current(folder);
        // SpinUntil gives the worker up to 5000 ms to deliver; the rows may be read after that.
        ASSERT_TRUE(SpinUntil([&] { return !mList->IsLoading(); }, 5000));
    }

    std::shared_ptr<fakes::FakeTelegram> mTelegram;
    std::unique_ptr<I5169RootInfo> mMicroscope;
};

TEST_F(GuiFileListMicroscopeThreads, PictureShowsTheIconUntilItsThumbnailArrives)
{
    Show(Public());
    mList->ReportMode(false);
    ASSERT_EQ((std::vector<std::wstring>{L"image.jpg", L"notes.txt"}), Names());
    EXPECT_FALSE(mList->HasThumbnail(0));
    EXPECT_FALSE(mList->HasThumbnail(1));
    const auto sent = mTelegram->Sent();
    // The thumbnail is asked for exactly once, and for the picture alone.
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), L"THUMBNAIL,Public/image.jpg"));
    EXPECT_EQ(0, std::count(sent.begin(), sent.end(), L"THUMBNAIL,Public/notes.txt"));

    // Plays the arrival of the thumbnail: the file is put where the list will look for it, then
    // announced by its path.
    const QString file = control::custom::ThumbnailFile("image.jpg");
    WritePicture(fs::path(file.toStdString()));
    int redrawn = -1;
    QObject::connect(mList->IconView()->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& top, const QModelIndex&) { redrawn = top.row(); });
    // The list has to find the row from the file's path. No events are processed before the check,
    // so the redraw signal must come within this call.
    mList->UpdateThumbnail(file.toStdWString().c_str());
    EXPECT_EQ(0, redrawn);
    EXPECT_TRUE(mList->HasThumbnail(0));
}

// A microscope folder listed up to the listing's limit may hold more: the user is told, once
// the rows are shown; a folder below the limit says nothing.
TEST_F(GuiFileListMicroscopeThreads, AFolderCutAtTheEntryLimitSaysSo)
{
    // The folder has two entries: with a limit of 2 it may have been cut, with 3 it is known to be
    // complete.
    for (const int limit : {2, 3}) {
        SCOPED_TRACE(limit);
        mTelegram->mEntryLimit = limit;
        std::vector<QString> shown;
        ModalAnswerer closer;
        // A message box would block the test in its own event loop, so the answerer notes its text
        // and presses the first button.
        closer.Always([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown.push_back(box->text());
                box->buttons().front()->click();
            }
        });
        Show(Public());
        EXPECT_EQ(2, mList->Count());
        // Gives a posted message time to appear, and gives the case that expects none the same
        // chance to fail.
        for (int i = 0; i < 30; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (limit == 2) {
            ASSERT_EQ(1u, shown.size());
            // The expected text is taken from the same lookup, with the limit in place of %d.
            EXPECT_EQ(control::Lookup(L"フォルダの項目が多すぎます").replace("%d", "2"), shown[0]);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(GuiFileListMicroscopeThreads, DoubleClickFetchesTheFile)
{
    Show(Public());
    mList->OnDoubleClick(0);
    const auto sent = mTelegram->Sent();
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), L"GET,Public/image.jpg"));
    // A local picture is opened at once, but this one has to be fetched first, so no document may
    // be reported yet.
    EXPECT_TRUE(mOpened.empty());
}

TEST_F(GuiFileListMicroscopeThreads, HostileNamesNeverLeaveTheThumbnailFolder)
{
    // The names cover parent paths with both kinds of slash, bare dots, a control character and an
    // absolute path.
    fakes::ScriptedMicroscopeFolder folder(mTelegram,
                                           {L"../../escape.jpg", L"..", L"a\\..\\b.jpg", L"ctl\x01.jpg", L"/abs.jpg"});
    Show(&folder);
    ASSERT_EQ(5, mList->Count());
    mList->ReportMode(false);
    for (int row = 0; row < mList->Count(); ++row)
        EXPECT_FALSE(mList->HasThumbnail(row));
    // rfind from position 0 tests for a prefix. No request may go out, even for names that could
    // be cut down to a plain one, such as b.jpg.
    for (const std::wstring& command : mTelegram->Sent())
        EXPECT_NE(0u, command.rfind(L"THUMBNAIL", 0)) << "sent: " << fs::path(command).string();
    // Thumbnails add .jpg to the name. Joined unchanged to the thumbnail folder, ../../escape.jpg
    // would end up one level above the temporary folder, which is the place checked here.
    EXPECT_FALSE(fs::exists(fs::path(Env().TempFolder().Safe()) / ".." / "escape.jpg.jpg"));
    // The folder is a local object, so the list has to drop its rows before the test returns and
    // destroys it.
    mList->Clear();
}

TEST(FileListNames, MicroscopeNamesReduceToPlainFileNames)
{
    struct Case {
        QString name;
        QString plain;
    };
    // What follows the last slash of either kind is kept and control characters are dropped. Two
    // dots left in that rest give an empty name: a\..\b.jpg becomes b.jpg, because its dots lie
    // before the last slash, but x..y.jpg becomes empty.
    const Case cases[] = {
        {"image.jpg", "image.jpg"}, {"../../escape.jpg", "escape.jpg"}, {"a\\..\\b.jpg", "b.jpg"},
        {"/etc/passwd", "passwd"},  {"ctl\x01\x1f.jpg", "ctl.jpg"},     {"..", ""},
        {"", ""},                   {"dir/", ""},                      {"x..y.jpg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.plain, control::custom::PlainFileName(c.name)) << c.name.toStdString();
}

}  // namespace
}  // namespace zel::test
