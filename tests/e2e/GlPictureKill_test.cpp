// The built program killed while it saves a picture over an existing file: the file is the old
// picture or the new one, whole, and no temporary file of the save stays beside it.
//
// The program is driven from outside as a user drives it, with the X server's own mouse and
// keys (xdotool). Where its widgets stand on the screen is learnt first from the program's own
// windows in a session child on the same home and screen, which lays them out alike.

#include <sys/stat.h>

#include <QImageReader>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>

#include "tests/e2e/E2eProgram.h"
#include "tests/e2e/OwnScreen.h"

namespace zel::test::e2e {
namespace {

// A picture large enough that saving it takes a while.
constexpr int kBigWidth = 3000, kBigHeight = 2250;
constexpr const char* kBig = "big.jpg";
// The folder of the big picture alone.
inline fs::path LargeFolder() { return fs::path(qgetenv("HOME").toStdString()) / "large"; }

// The places on the screen the user clicks, as the session child found them.
struct Layout {
    QPoint row, tab, save;
    static fs::path File() { return fs::path(qgetenv("HOME").toStdString()) / "layout.txt"; }
    void Write() const
    {
        WriteFile(File(), QString("%1 %2 %3 %4 %5 %6\n").arg(row.x()).arg(row.y()).arg(tab.x()).arg(tab.y()).arg(save.x()).arg(save.y()).toStdString());
    }
    static Layout Read(const fs::path& file)
    {
        const QStringList numbers = QString::fromStdString(ReadFile(file)).split(u' ');
        Layout layout;
        if (numbers.size() == 6) {
            layout.row = {numbers[0].toInt(), numbers[1].toInt()};
            layout.tab = {numbers[2].toInt(), numbers[3].toInt()};
            layout.save = {numbers[4].toInt(), numbers[5].toInt()};
        }
        return layout;
    }
};

// In the session child: the user browses to the big picture's folder (it is kept for the next
// start), opens the big picture from the list and raises the save command's category; where
// each of those stands on the screen is written down.
void LayOut()
{
    Program program;
    ASSERT_TRUE(program.Started());
    program.Browse(LargeFolder());
    ASSERT_TRUE(WaitFor([&] { return program.Row(kBig) >= 0; }));
    program.DoubleClickRow(program.Row(kBig));
    ASSERT_TRUE(WaitFor([&] { return program.DocumentCount() == 1; }, 20000)) << "the big picture did not open";
    control::custom::RibbonBar* ribbon = program.Frame()->Ribbon();
    control::custom::RibbonElement* element = ribbon->FindByID(measure::main::ImageView::kFileSaveAs);
    ASSERT_NE(element, nullptr);
    auto* tabs = ribbon->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // The picture is alone in its folder: its row is the first whatever the list's order.
    Layout layout;
    QTreeView* report = program.ShellList()->ReportView();
    ASSERT_EQ(program.ShellList()->Count(), 1);
    layout.row = report->viewport()->mapToGlobal(report->visualRect(report->model()->index(0, 0, report->rootIndex())).center());
    for (int i = 0; i < ribbon->CategoryCount(); ++i)
        if (ribbon->Category(i)->isAncestorOf(element->Widget()))
            layout.tab = tabs->mapToGlobal(tabs->tabRect(i).center());
    ASSERT_TRUE(program.Offered(measure::main::ImageView::kFileSaveAs));
    layout.save = element->Widget()->mapToGlobal(element->Widget()->rect().center());
    layout.Write();
    Shot("layout", program.Frame());
    program.Quit();
}

// The picture in the file: its size when it decodes whole, else empty.
QSize Decoded(const fs::path& path)
{
    QImageReader reader(QString::fromStdString(path.string()));
    const QImage image = reader.read();
    return image.isNull() ? QSize() : image.size();
}

// The names in a folder.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class GlE2ePictureKill : public BuiltProgram {
protected:
    // Starts the program, opens the big picture from the list and saves it over itself: the
    // save dialog with its name, the question whether to replace the file answered Yes. The
    // time the answer was given is in mAnswered.
    void StartAndSave(QProcess& program, const Layout& layout, bool shots)
    {
        Start(program);
        // The frame on the screen, and the list of the folder kept from the last run in it.
        ASSERT_FALSE(WaitForWindows("Measure", 1).isEmpty()) << "the program's window did not show";
        QThread::msleep(1000);
        ClickAt(layout.row, 2);
        QElapsedTimer timer;
        timer.start();
        while (!WindowStartingWith(QString(kBig) + " - ") && timer.elapsed() < 20000)
            QThread::msleep(50);
        if (shots)
            ScreenShot("opened");
        ASSERT_TRUE(WindowStartingWith(QString(kBig) + " - ")) << "the big picture did not open";
        ClickAt(layout.tab);
        ClickAt(layout.save);
        const QStringList dialog = WaitForWindows("Save As", 1);
        if (shots)
            ScreenShot("save-dialog");
        ASSERT_EQ(dialog.size(), 1) << "no save dialog";
        // The dialog comes up with the picture's own name.
        KeyIn(dialog.front(), "Return");
        const QStringList question = WaitForWindows("Save As", 2);
        if (shots)
            ScreenShot("replace-question");
        ASSERT_EQ(question.size(), 2) << "no question whether to replace the file";
        QStringList box = question;
        box.removeAll(dialog.front());
        ASSERT_FALSE(box.isEmpty());
        KeyIn(box.back(), "y");
        mAnswered.start();
    }
    QElapsedTimer mAnswered;
};

TEST_F(GlE2ePictureKill, KilledWhileItSavesAPictureTheFileIsTheOldOrTheNewOneWhole)
{
    if (InSession()) {
        LayOut();
        return;
    }
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is missing (scripts/install-deps installs it): the built program cannot be driven";
    OwnScreen screen;
    ASSERT_TRUE(screen.Up()) << "no X server of the session's own";
    const fs::path pictures = mHome.root / "large";
    fs::create_directories(pictures);
    const fs::path big = pictures / kBig;
    {
        QImage image(kBigWidth, kBigHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient ramp(0, 0, kBigWidth, kBigHeight);
        ramp.setColorAt(0, Qt::darkBlue);
        ramp.setColorAt(1, Qt::yellow);
        painter.fillRect(image.rect(), ramp);
        painter.end();
        ASSERT_TRUE(image.save(QString::fromStdString(big.string()), "JPEG", 75));
    }
    RunSession(mHome, 1);
    const Layout layout = Layout::Read(mHome.root / "layout.txt");
    ASSERT_FALSE(layout.save.isNull()) << "the session child found no places";
    const std::set<std::string> names = Names(pictures);

    // Killed twice while it saves, at moments after the answer; then a whole save, which
    // says how long a save takes and clears what a killed one may have left.
    std::string old = ReadFile(big);
    for (int delay : {150, 450}) {
        SCOPED_TRACE(delay);
        QProcess program;
        KillAtEnd end{program};
        ASSERT_NO_FATAL_FAILURE(StartAndSave(program, layout, delay == 150));
        QThread::msleep(static_cast<unsigned long>(delay));
        ::kill(pid_t(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(30000));
        const std::string now = ReadFile(big);
        EXPECT_EQ(Decoded(big), QSize(kBigWidth, kBigHeight)) << "the picture is not whole";
        std::set<std::string> left;
        std::ranges::set_difference(Names(pictures), names, std::inserter(left, left.end()));
        std::printf("killed %d ms after the answer: the %s picture, %zu other files beside it\n", delay,
                    now == old ? "old" : "new", left.size());
        old = now;
    }
    QProcess program;
    KillAtEnd end{program};
    ASSERT_NO_FATAL_FAILURE(StartAndSave(program, layout, false));
    const ino_t before = Inode(big);
    while (Inode(big) == before && mAnswered.elapsed() < 30000)
        QThread::msleep(2);
    ASSERT_NE(Inode(big), before) << "the picture was not saved";
    std::printf("a whole save took %lld ms\n", static_cast<long long>(mAnswered.elapsed()));
    QThread::msleep(200);
    EXPECT_EQ(Decoded(big), QSize(kBigWidth, kBigHeight));
    EXPECT_EQ(Names(pictures), names) << "a temporary file stays beside the picture";
}

}  // namespace
}  // namespace zel::test::e2e
