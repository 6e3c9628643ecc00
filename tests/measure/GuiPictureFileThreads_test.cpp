// The running program while a picture is opened or saved off the GUI thread: the window keeps
// answering during an open, the decode and the view's set-up after it alike, and shows the
// opened picture's frame only whole; a cancelled open leaves no document, a failed save says
// why and leaves the document changed, and closing the program during a save waits for the
// save, which leaves the file whole. The work is held on its worker by the test's hook, so small
// pictures stand in for large ones. Each test runs in a process of its own.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "control/window/Wait.h"
#include "measure/main/Document.h"
#include "measure/main/FileJob.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/fakes/TickGate.h"
#include "tests/measure/StartupApplication.h"
#include "tools/thread/event.h"

namespace zel::test {
namespace {

using measure::main::Document;
using measure::main::FileJob;
using measure::main::ImageView;

class GuiPictureFileThreads : public ProgramTest {
protected:
    void TearDown() override
    {
        FileJob::SetHook({});
        FileJob::SetProgressDelay(-1);
        ProgramTest::TearDown();
    }

    QString Home() const { return QString::fromLocal8Bit(qgetenv("HOME")); }

    QString WritePicture(const char* name)
    {
        const fs::path path = HomePicture(name, Graded(64, 48));
        return path.empty() ? QString() : QString::fromStdString(path.string());
    }

    Document* Open(const QString& path) { return OpenPicture(path); }

    int Frames() const { return int(mApplication->MainWindow()->MdiArea()->subWindowList().size()); }

    std::string LogText() const
    {
        const IEnvironment* environment = IEnvironment::Instance();
        if (!environment)
            return {};
        std::ifstream in(std::filesystem::path(tools::string::converter::Mbcs(environment->DocumentFolder().Safe())) /
                         "application.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(GuiPictureFileThreads, TheWindowAnswersDuringAnOpenAndACancelledOpenLeavesNothing)
{
    if (!OwnProcess())
        return;
    const QString first = WritePicture("first.png");
    const QString second = WritePicture("second.png");
    ASSERT_TRUE(Start());

    // The decode waits until the GUI thread has come round to its timer three times.
    tools::thread::event gate;
    FileJob::SetHook([&gate](const std::atomic<bool>&) { gate.Wait(20000); });
    TickGate timer(gate);
    const int& ticks = timer.mTicks;
    ASSERT_NE(Open(first), nullptr);
    timer.Stop();
    EXPECT_GE(ticks, 3);
    ASSERT_EQ(1, Frames());

    // Cancelled in its progress window: no document, no frame, no message, the first one kept.
    FileJob::SetProgressDelay(0);
    FileJob::SetHook([](const std::atomic<bool>& cancel) { cancel.wait(false); });
    bool pressed = false;
    QTimer presser;
    presser.setInterval(5);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* wait = qobject_cast<control::window::Wait*>(top); wait && wait->isVisible() && !pressed) {
                pressed = true;
                wait->Button()->click();
            }
    });
    presser.start();
    EXPECT_EQ(nullptr, mApplication->OpenDocumentFile(second));
    presser.stop();
    EXPECT_TRUE(pressed);
    FileJob::EndAll();
    QApplication::processEvents();
    EXPECT_EQ(1, Frames());
    EXPECT_EQ(size_t(1), mApplication->MainWindow()->Documents().size());
    EXPECT_TRUE(mApplication->mMessages.empty());
    EXPECT_TRUE(mApplication->MainWindow()->isEnabled());
}

TEST_F(GuiPictureFileThreads, ACraftedPictureThatIsReadToItsEndDoesNotHoldTheWindow)
{
    if (!OwnProcess())
        return;
    // A JPEG start and no frame header: a decoder looks for the size to the file's end.
    const QString crafted = QDir(Home()).filePath("crafted.jpg");
    {
        std::ofstream out(crafted.toStdString(), std::ios::binary);
        out.write("\xff\xd8", 2);
    }
    std::filesystem::resize_file(crafted.toStdString(), std::uintmax_t(2) << 30);
    ASSERT_TRUE(Start());
    // What the start leaves to the event loop's first turns (the drawing driver's check) is
    // done first: only the open is timed.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // The longest the GUI thread's timer waited for its turn while the file was opened.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    last = clock.elapsed();
    EXPECT_EQ(mApplication->OpenDocumentFile(crafted), nullptr);
    tick.stop();
    longest = std::max(longest, clock.elapsed() - last);
    // The reading takes seconds (more on a loaded machine); a timer held up for it would wait
    // about as long. A loaded machine also holds the timer up now and then, by a share of that.
    const qint64 reading = clock.elapsed();
    EXPECT_LT(longest, std::max<qint64>(1500, reading / 4))
        << "the window stood still while the picture was read (" << reading << " ms)";
    EXPECT_EQ(mApplication->mMessages, std::vector<std::wstring>{L"ファイルが壊れています"});
    EXPECT_EQ(0, Frames());
}

TEST_F(GuiPictureFileThreads, TheWindowAnswersWhileTheViewIsSetUpAndShowsItsFrameWhole)
{
    if (!OwnProcess())
        return;
    const QString picture = WritePicture("first.png");
    ASSERT_TRUE(Start());
    measure::main::MainFrame* frame = mApplication->MainWindow();
    QMdiArea* area = frame->MdiArea();
    const auto made = [] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* view = qobject_cast<ImageView*>(widget))
                return view;
        return static_cast<ImageView*>(nullptr);
    };
    // Whatever may be drawn while the frame stands is the whole window: the frame maximised
    // and active, its view the active one, the title naming its picture.
    const auto whole = [&] {
        const QList<QMdiSubWindow*> frames = area->subWindowList();
        return frames.size() == 1 && frames.front()->isVisible() && frames.front()->isMaximized() &&
               area->activeSubWindow() == frames.front() && mApplication->ActiveView() == made() &&
               frame->windowTitle().startsWith(QStringLiteral("first.png - "));
    };

    // Each time the GUI thread comes round to its timer after the decode, what it finds: the
    // view made and no frame yet, or the frame shown; and whether that frame can be closed
    // under the set-up (it must not: the open goes on with its document).
    enum Seen { kViewMade = 1, kFrameShown = 2 };
    std::vector<int> seen;
    bool opening = true;
    bool halfMade = false;
    bool closedUnder = false;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!opening || !made())
            return;
        if (area->subWindowList().isEmpty()) {
            seen.push_back(kViewMade);
            return;
        }
        if (seen.empty() || seen.back() != kFrameShown)
            closedUnder = closedUnder || area->subWindowList().front()->close();
        seen.push_back(kFrameShown);
        halfMade = halfMade || !whole();
    });
    // The view's deferred set-up places the overlays for the view's size: it comes once the
    // frame is shown. It is the event WM_APP+2 the view posts to its camera window.
    bool setUpEarly = false;
    int setUps = 0;
    class DeferredSetUp : public QObject {
    public:
        explicit DeferredSetUp(std::function<void()> seen) : mSeen(std::move(seen)) {}
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() == QEvent::Type(QEvent::User + 0x8000 + 2) && qobject_cast<QWidget*>(receiver))
                mSeen();
            return false;
        }

    private:
        std::function<void()> mSeen;
    } filter([&] {
        ++setUps;
        setUpEarly = setUpEarly || !whole();
    });
    qApp->installEventFilter(&filter);
    timer.start();
    Document* document = Open(picture);
    opening = false;
    timer.stop();
    ASSERT_NE(document, nullptr);
    for (int i = 0; i < 20 && setUps == 0; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    qApp->removeEventFilter(&filter);

    ASSERT_FALSE(seen.empty()) << "the GUI thread did not come round while the view was set up";
    EXPECT_EQ(kViewMade, seen.front());
    EXPECT_EQ(kFrameShown, seen.back());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(halfMade);
    EXPECT_FALSE(closedUnder);
    EXPECT_EQ(1, setUps);
    EXPECT_FALSE(setUpEarly);
    // And whole at the end, with the document listed once and remembered.
    EXPECT_TRUE(whole());
    EXPECT_EQ(mView, made());
    ASSERT_EQ(size_t(1), frame->Documents().size());
    EXPECT_EQ(document, frame->Documents().front());
    EXPECT_EQ(picture, mApplication->RecentFileList().value(0));
    EXPECT_FALSE(FileJob::Busy());
    EXPECT_TRUE(mApplication->mMessages.empty());
}

TEST_F(GuiPictureFileThreads, AFailedSaveSaysWhyAndTheDocumentStaysChanged)
{
    if (!OwnProcess())
        return;
    const QString picture = WritePicture("picture.png");
    ASSERT_TRUE(Start());
    Document* document = Open(picture);
    ASSERT_NE(document, nullptr);
    document->SetModified(true);
    // The file named is a folder and cannot be written.
    const QString target = Home() + QStringLiteral("/out");
    for (const char* extension : {".bmp", ".tif", ".jpg"})
        ASSERT_TRUE(QDir().mkpath(target + QLatin1String(extension)));

    QString told;
    ModalAnswerer answers;
    answers.Always([&](QWidget* top) {
        if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
            dialog->selectFile(target);
            static_cast<QDialog*>(dialog)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
            told = box->text();
            ModalAnswerer::Answer(box, QMessageBox::Ok);
        }
    });
    ASSERT_NE(mView, nullptr);
    EXPECT_FALSE(mView->Camera().SaveAs(target, 1, tools::direct2d::sizef()));
    answers.Stop();
    // The user is told what refused: the file named and the system's reason.
    EXPECT_TRUE(told.contains(target)) << told.toStdString();
    EXPECT_TRUE(document->IsModified());
    const std::string log = LogText();
    EXPECT_NE(log.find("SaveImage failed"), std::string::npos) << log;
    EXPECT_NE(log.find(target.toStdString()), std::string::npos) << log;
}

TEST_F(GuiPictureFileThreads, ClosingTheProgramDuringASaveWaitsForTheSaveWhole)
{
    if (!OwnProcess())
        return;
    const QString picture = WritePicture("picture.png");
    ASSERT_TRUE(Start());
    ASSERT_NE(Open(picture), nullptr);
    ASSERT_NE(mView, nullptr);
    measure::main::MainFrame* frame = mApplication->MainWindow();

    // The save's work waits until the test has tried to close the program.
    tools::thread::event gate;
    FileJob::SetHook([&gate](const std::atomic<bool>&) { gate.Wait(20000); });
    bool closedDuringSave = true;
    bool tried = false;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        tried = FileJob::Busy();
        closedDuringSave = frame->close() || !frame->isVisible();
        gate.Set();
    });
    closer.start(0);
    const QString out = Home() + QStringLiteral("/saved.bmp");
    EXPECT_TRUE(mView->Camera().SaveAs(out, 1, tools::direct2d::sizef()));
    EXPECT_TRUE(tried) << "the GUI thread did not come round during the save";
    EXPECT_FALSE(closedDuringSave);
    const QImage saved(out);
    EXPECT_EQ(QSize(64, 48), saved.size());

    // The close that was put off comes once the save is done.
    mView->Camera().Terminate();
    mView = nullptr;
    for (int i = 0; i < 50 && frame->isVisible(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(frame->isVisible());
}

}  // namespace
}  // namespace zel::test
