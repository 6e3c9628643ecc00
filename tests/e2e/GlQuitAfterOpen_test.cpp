// The built program quit soon after a large picture was opened, at moments from at once to two
// seconds on: while the picture is decoded, while its view sets up, while its first frames are
// drawn. Each quit ends the program with exit code 0 and stores its settings.
//
// The program is driven from outside as a user drives it, with the X server's own mouse and
// keys (xdotool), on an X server of the session's own with a window manager. Where the Open
// and Exit buttons stand is learnt first from the program's own window in a session child on the same
// home and screen, which lays them out alike.
//
// The moments are counted from the picture's window showing: the render thread starts then,
// and its first second (the context made, the shaders built, the picture sent to the device in
// steps) is where a quit met it.

#include "tests/e2e/E2eProgram.h"
#include "tests/e2e/OwnScreen.h"
#include "tests/e2e/WindowManager.h"

namespace zel::test::e2e {
namespace {

// As large as the pictures the program is quit over: decoding, sending it to the device and
// the first frames take a second or more.
constexpr int kSide = 7000;
constexpr const char* kPicture = "big.jpg";
// The moments of the quit after the open, in ms; ZEL_E2E_QUIT_RUNS quits at each (1 unless set).
constexpr int kDelays[] = {0, 200, 500, 800, 1000, 2000};

// The first shown window whose name is the text, waited for; empty after ms. One look takes
// a few milliseconds, so the moment a window shows is known about as closely.
QString WaitForWindow(const QString& name, int ms = 20000)
{
    const QString pattern = "^" + QRegularExpression::escape(name) + "$";
    QElapsedTimer timer;
    timer.start();
    do {
        const QStringList found = Xdo({"search", "--onlyvisible", "--name", pattern}, 5000).value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
        if (!found.isEmpty())
            return found.front();
        QThread::msleep(10);
    } while (timer.elapsed() < ms);
    return QString();
}

// Where Home ▸ Open and Home ▸ Exit stand on the screen.
struct Buttons {
    QPoint open, exit;
    static fs::path File() { return fs::path(qgetenv("HOME").toStdString()) / "buttons.txt"; }
};

// In the session child: where the buttons stand, written down.
void LayOutButtons()
{
    Program program;
    ASSERT_TRUE(program.Started());
    const auto centre = [&](unsigned id) {
        control::custom::RibbonElement* element = program.Frame()->Ribbon()->FindByID(id);
        return element && program.Offered(id) ? element->Widget()->mapToGlobal(element->Widget()->rect().center())
                                              : QPoint();
    };
    const QPoint open = centre(control::command::kCmdFileOpen), exit = centre(control::command::kCmdExit);
    ASSERT_FALSE(open.isNull());
    ASSERT_FALSE(exit.isNull());
    WriteFile(Buttons::File(), QString("%1 %2 %3 %4\n").arg(open.x()).arg(open.y()).arg(exit.x()).arg(exit.y()).toStdString());
    program.Quit();
}

// Without --sync: xdotool then waits for a motion that never comes when the pointer is
// already there, as it is at every click after the first on the same button, and is stopped
// before it clicks. The server takes the move before the click all the same.
void ClickOn(QPoint at)
{
    EXPECT_TRUE(Xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
}

struct Ending {
    bool exited = false;
    int code = -1;
    bool crashed = false;
};

class GlE2eQuitAfterOpen : public BuiltProgram {
protected:
    // Starts the program, opens the big picture through File Open (its name typed into the
    // dialog) and chooses Home ▸ Exit delay ms after the picture's window showed.
    Ending OpenAndQuit(const fs::path& picture, const Buttons& buttons, int delay)
    {
        QProcess program;
        Ending ending;
        Start(program, {}, true);
        if (HasFatalFailure())
            return ending;
        // The first click may come before the frame takes input: it is given until the dialog
        // shows.
        QString dialog;
        for (int click = 0; click < 20 && dialog.isEmpty(); ++click) {
            ClickOn(buttons.open);
            dialog = WaitForWindow("Open", 1500);
        }
        EXPECT_FALSE(dialog.isEmpty()) << "no open dialog";
        if (!dialog.isEmpty()) {
            // The name field has the focus; the dialog goes with Return. On a busy machine the
            // name's completion list can show up while the name is typed and take the Return
            // for itself, leaving the dialog open (and modal, so that the exit later does
            // nothing): while the dialog stays, the name is typed over and Return given again.
            const QString title = QString(kPicture) + " - Vistrel";
            QString shown;
            for (int attempt = 0; attempt < 4 && shown.isEmpty(); ++attempt) {
                if (attempt > 0)
                    dialog = WaitForWindow("Open", 1000);
                if (dialog.isEmpty()) {
                    shown = WaitForWindow(title, 60000);  // it went: the picture is opening
                    break;
                }
                EXPECT_TRUE(Xdo({"windowfocus", "--sync", dialog, "key", "ctrl+a", "type", "--delay", "2",
                                 QString::fromStdString(picture.string())}));
                EXPECT_TRUE(Xdo({"key", "Return"}));
                shown = WaitForWindow(title, 15000);
            }
            EXPECT_FALSE(shown.isEmpty()) << "the picture did not open";
            QThread::msleep(static_cast<unsigned long>(delay));
            ClickOn(buttons.exit);
        }
        ending.exited = program.waitForFinished(60000);
        if (!ending.exited) {
            ::kill(pid_t(program.processId()), SIGKILL);
            program.waitForFinished(30000);
            return ending;
        }
        ending.crashed = program.exitStatus() != QProcess::NormalExit;
        ending.code = ending.crashed ? -1 : program.exitCode();
        return ending;
    }
};

TEST_F(GlE2eQuitAfterOpen, AQuitAtAnyMomentAfterAnOpenEndsCleanAndStoresTheSettings)
{
    if (InSession()) {
        LayOutButtons();
        return;
    }
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is missing (scripts/install-deps installs it): the built program cannot be driven";
    OwnScreen screen;
    ASSERT_TRUE(screen.Up()) << "no X server of the session's own";
    WindowManager manager;
    const fs::path picture = mHome.root / kPicture;
    {
        QImage image(kSide, kSide, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient ramp(0, 0, kSide, kSide);
        ramp.setColorAt(0, Qt::darkBlue);
        ramp.setColorAt(1, Qt::yellow);
        painter.fillRect(image.rect(), ramp);
        painter.end();
        ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "JPEG", 80));
    }
    RunSession(mHome, 1);
    const QStringList numbers = QString::fromStdString(ReadFile(mHome.root / "buttons.txt")).trimmed().split(u' ');
    ASSERT_EQ(numbers.size(), 4) << "the session child found no buttons";
    const Buttons buttons{{numbers[0].toInt(), numbers[1].toInt()}, {numbers[2].toInt(), numbers[3].toInt()}};

    const int runs = std::max(1, qEnvironmentVariableIsSet("ZEL_E2E_QUIT_RUNS") ? qEnvironmentVariableIntValue("ZEL_E2E_QUIT_RUNS") : 1);
    const fs::path settings = mHome.root / "Documents/tervane/Vistrel/local.xml";
    const fs::path log = mHome.root / "Documents/tervane/Vistrel/application.log";
    for (int delay : kDelays) {
        int clean = 0;
        for (int run = 1; run <= runs; ++run) {
            SCOPED_TRACE(testing::Message() << "quit " << delay << " ms after the open, run " << run);
            const ino_t before = Inode(settings);
            const Ending ending = OpenAndQuit(picture, buttons, delay);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(ending.exited) << "the program did not end";
            EXPECT_FALSE(ending.crashed) << "the program crashed";
            EXPECT_EQ(ending.code, 0);
            // local.xml is stored anew, whole, by the end of the services, which log last.
            EXPECT_NE(Inode(settings), before) << "the settings were not stored";
            const std::vector<std::string> lines = Lines(ReadFile(log));
            EXPECT_EQ(lines.empty() ? std::string() : lines.back(), "Environment terminate");
            clean += ending.exited && !ending.crashed && ending.code == 0;
        }
        std::printf("quit %d ms after the open: %d of %d runs ended clean\n", delay, clean, runs);
    }
}

}  // namespace
}  // namespace zel::test::e2e
