// Pictures chosen outside the program open in it: a file manager's Open with starts the built
// program with the chosen files (the desktop entry's %F), and a later Open with hands its file
// to the window that runs. On an X server of the session's own, with openbox managing it.

#include <QStandardPaths>

#include "tests/e2e/E2eProgram.h"
#include "tests/e2e/OwnScreen.h"
#include "tests/e2e/WindowManager.h"

namespace zel::test::e2e {
namespace {

class GlE2eOpenWith : public BuiltProgram {
protected:
    // The program shows pictures: its GL driver is unloaded as it ends, and the leak check
    // cannot name the driver's blocks then, so its runs are checked for every fault but leaks.
    void SetUp() override
    {
        mOptions = qgetenv("LSAN_OPTIONS");
        qputenv("LSAN_OPTIONS", mOptions + (mOptions.isEmpty() ? "" : ":") + "detect_leaks=0");
    }
    void TearDown() override { qputenv("LSAN_OPTIONS", mOptions); }
    QByteArray mOptions;

    // Waits until a window of the program is named after the picture.
    static bool WaitForPicture(const QString& name, int ms = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!WindowStartingWith(name + " - ") && timer.elapsed() < ms)
            QThread::msleep(50);
        return WindowStartingWith(name + " - ");
    }
};

TEST_F(GlE2eOpenWith, PicturesChosenOutsideOpenAtTheFirstStartAndAreHandedOverAtTheNext)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is missing (scripts/install-deps installs it): the program's windows cannot be read";
    OwnScreen screen;
    ASSERT_TRUE(screen.Up()) << "no X server of the session's own";
    WindowManager manager;
    ASSERT_TRUE(manager.Running()) << "openbox is missing (scripts/install-deps installs it)";

    // Open with from the file manager, in the pictures' folder, with a file that is no picture
    // beside the picture: the program starts with the picture, and the usual check tells the
    // other file in a message, which the user closes with Return.
    QProcess program;
    const KillAtEnd end{program};
    program.setWorkingDirectory(QString::fromStdString(mHome.pictures.string()));
    Start(program, {"particles.png", "notes.txt"});
    EXPECT_TRUE(WaitForPicture("particles.png")) << "the picture named at the start did not open";
    const QStringList message = WaitForWindows("Vistrel", 1, 30000);
    ASSERT_EQ(message.size(), 1) << "no message told the file that is no picture";
    ScreenShot("first-start");
    KeyIn(message.front(), "Return");
    EXPECT_TRUE(WaitFor([] { return Windows("Vistrel").isEmpty(); }, 10000)) << "Return left the message";

    // A second Open with, from another folder: it hands its file over and ends.
    QProcess second;
    second.setProcessEnvironment(ProgramEnvironment());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QString::fromStdString((BuildProgramFolder() / "Measure").string()),
                 {QString::fromStdString((mHome.pictures / "stripes.png").string())});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitForPicture("stripes.png")) << "the handed-over picture did not open";
    ScreenShot("second-start");
    EXPECT_EQ(program.state(), QProcess::Running);

    // The user quits with Ctrl+Q in the window; the program ends cleanly.
    QString frame;
    for (const auto& [id, title] : ProgramWindows())
        if (title.startsWith("stripes.png - "))
            frame = id;
    ASSERT_FALSE(frame.isEmpty());
    KeyIn(frame, "ctrl+q");
    ASSERT_TRUE(program.waitForFinished(60000)) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace zel::test::e2e
