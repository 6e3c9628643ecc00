// A user's sessions with the program, end to end: the program's own application object on a
// fresh home, driven through its windows with mouse and key events on the X server.

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonElement.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellTree.h"
#include "interface/IFileList.h"
#include "interface/IFolderTree.h"
#include "measure/main/Document.h"
#include "measure/main/MainFrame.h"
#include "tests/e2e/E2eSession.h"
#include "tests/interface/metadata_fixtures.h"

namespace zel::test::e2e {
namespace {

using measure::main::MainFrame;

// The home of one session with the pictures a user brings along.
struct Home : World {
    fs::path pictures = root / "pictures";
    Home()
    {
        fs::create_directories(pictures);
        fixtures::CalibrationRecord record;
        record.lens = "L-100";
        record.magnification = "x100";
        record.pixel = Pictures::kPixels;
        record.scale = Pictures::kScale;
        record.unit = 1;
        fixtures::WritePicture(pictures / "calibrated.jpg", Pictures::kWidth, Pictures::kHeight,
                               fixtures::Exif(L"MX-5169", fixtures::MakerBlock(record, fixtures::FirstCamera{})));
        Pictures::Particles(pictures / "particles.png");
        Pictures::Stripes(pictures / "stripes.png");
        WriteFile(pictures / "notes.txt", "not a picture");
    }
};

// The program as one phase of a session runs it: started, shown, and quit at the end.
class Program {
public:
    Program()
    {
        mApplication.mLockPath = QString::fromStdString(qgetenv("XDG_RUNTIME_DIR").toStdString() + "/Measure.lock");
        mStarted = mApplication.InitInstance();
        if (mStarted && Frame())
            mShown = QTest::qWaitForWindowExposed(Frame(), 10000);
    }
    ~Program()
    {
        if (mStarted && !mQuit)
            Quit();
    }
    bool Started() const { return mStarted && mShown; }
    MainFrame* Frame() const { return mApplication.MainWindow(); }
    TestApplication& Application() { return mApplication; }

    // The user closes the main window; the program ends its services.
    void Quit()
    {
        mQuit = true;
        if (Frame())
            Frame()->close();
        QTest::qWait(50);
        mApplication.ExitInstance();
    }

    fs::path Vistrel() const { return fs::path(qgetenv("HOME").toStdString()) / "Documents" / "tervane" / "Vistrel"; }

    control::custom::ShellTree* ShellTree() const
    {
        IFolderTree* tree = Frame() ? Frame()->FolderTree() : nullptr;
        return tree ? &tree->ShellTree() : nullptr;
    }
    control::custom::ShellList* ShellList() const
    {
        IFileList* list = Frame() ? Frame()->FileList() : nullptr;
        return list ? &list->ShellList() : nullptr;
    }

    // The row of the shell list that shows `name`; -1 when it is not listed (yet).
    int Row(const QString& name) const
    {
        control::custom::ShellList* list = ShellList();
        for (int row = 0; list && row < list->Count(); ++row)
            if (QFileInfo(list->FilePath(row)).fileName() == name)
                return row;
        return -1;
    }

    // Browses to a local folder in the folder tree and waits until the file list shows it.
    void Browse(const fs::path& folder)
    {
        ASSERT_NE(ShellTree(), nullptr);
        ShellTree()->SetPath(Wide(folder.string()).Safe());
        ASSERT_TRUE(WaitFor([&] { return ShellList()->Folder() == QString::fromStdString(folder.string()); }))
            << ShellList()->Folder().toStdString();
    }

    // A double-click on the row of the file list's report view.
    void DoubleClickRow(int row)
    {
        QTreeView* view = ShellList()->ReportView();
        ASSERT_NE(view, nullptr);
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Drops local files on the frame at a point (frame coordinates) as the desktop's drag
    // and drop delivers them: enter, move and drop on the widget under the point that takes
    // drops. True when the drop was accepted.
    bool Drop(const QStringList& files, QPoint at)
    {
        QWidget* target = Frame()->childAt(at);
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        if (!target)
            target = Frame();
        mDropTarget = target->metaObject()->className();
        const QPoint local = target->mapFrom(Frame(), at);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    size_t DocumentCount() const { return Frame() ? Frame()->Documents().size() : 0; }
    // The titles of the open documents' tabs, in their order.
    QStringList Tabs() const
    {
        QStringList titles;
        if (Frame() && Frame()->MdiArea())
            for (QMdiSubWindow* child : Frame()->MdiArea()->subWindowList())
                titles << child->windowTitle();
        return titles;
    }

    // Clicks the ribbon's element of the command, on its category's tab.
    void ClickRibbon(unsigned id)
    {
        control::custom::RibbonBar* ribbon = Frame()->Ribbon();
        ASSERT_NE(ribbon, nullptr);
        control::custom::RibbonElement* element = ribbon->FindByID(id);
        ASSERT_NE(element, nullptr) << id;
        for (int i = 0; i < ribbon->CategoryCount(); ++i)
            if (ribbon->Category(i)->isAncestorOf(element->Widget()))
                ribbon->SetActiveCategory(i);
        ribbon->Update();
        ASSERT_TRUE(WaitFor([&] { return element->Widget()->isVisible() && element->Widget()->isEnabled(); }, 5000))
            << "ribbon element " << id << " is not on offer";
        Click(element->Widget());
    }

    // The class of the widget the last drop went to.
    QString mDropTarget;

private:
    TestApplication mApplication;
    bool mStarted = false;
    bool mShown = false;
    bool mQuit = false;
};

// ---- first start, opening pictures

TEST(GlE2eSession, FirstStartProvisionsTheDocumentFolderAndPicturesOpenFromTheListAndByADrop)
{
    if (!InSession()) {
        Home home;
        RunSession(home, 1);
        return;
    }
    const fs::path pictures = fs::path(qgetenv("HOME").toStdString()) / "pictures";
    Program program;
    ASSERT_TRUE(program.Started());
    Shot("01-first-start", program.Frame());

    // The first start made the document folder with the program's files.
    for (const char* name : {"local.xml", "application.log", "tonecurve.csv"})
        EXPECT_TRUE(fs::is_regular_file(program.Vistrel() / name)) << name;
    EXPECT_TRUE(fs::is_directory(program.Vistrel() / "temp" / "thumbnail"));
    EXPECT_EQ(program.DocumentCount(), 0u);

    // The folder tree browses to the pictures; the list shows the pictures only.
    program.Browse(pictures);
    ASSERT_TRUE(WaitFor([&] { return program.Row("stripes.png") >= 0; }));
    EXPECT_GE(program.Row("calibrated.jpg"), 0);
    EXPECT_EQ(program.Row("notes.txt"), -1);
    Shot("02-file-list", program.Frame());

    // A double-click on a picture opens it in a tab of its own.
    program.DoubleClickRow(program.Row("calibrated.jpg"));
    ASSERT_TRUE(WaitFor([&] { return program.DocumentCount() == 1; })) << "the double-click opened nothing";
    EXPECT_EQ(program.Tabs(), QStringList{"calibrated.jpg"});
    EXPECT_TRUE(program.Frame()->windowTitle().startsWith("calibrated.jpg - ")) << program.Frame()->windowTitle().toStdString();
    Shot("03-opened-from-list", program.Frame());

    // Pictures dropped on the document area open; a file that is no picture is refused.
    const QPoint middle = program.Frame()->MdiArea()->geometry().center();
    EXPECT_TRUE(program.Drop({QString::fromStdString((pictures / "particles.png").string())}, middle))
        << program.mDropTarget.toStdString();
    ASSERT_TRUE(WaitFor([&] { return program.DocumentCount() == 2; })) << "the drop opened nothing";
    EXPECT_EQ(program.Tabs(), (QStringList{"calibrated.jpg", "particles.png"}));
    program.Drop({QString::fromStdString((pictures / "notes.txt").string())}, middle);
    EXPECT_EQ(program.DocumentCount(), 2u);
    EXPECT_EQ(program.Application().mMessages, std::vector<std::wstring>{L"画像ファイルではありません"});
    Shot("04-opened-by-drop", program.Frame());

    // A drop on the ribbon opens nothing.
    const QPoint ribbon = program.Frame()->Ribbon()->mapTo(program.Frame(), program.Frame()->Ribbon()->rect().center());
    EXPECT_FALSE(program.Drop({QString::fromStdString((pictures / "stripes.png").string())}, ribbon));
    EXPECT_EQ(program.DocumentCount(), 2u);
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e
