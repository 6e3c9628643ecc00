#pragma once

// The built program on an X server of the session's own, driven from outside as a user drives
// it: the X server's mouse and keys (xdotool), the program's windows found by their names, and
// screenshots of the whole screen.

#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSession.h"

namespace zel::test::e2e {

// Runs xdotool with the arguments; its output, or null when it failed.
inline std::optional<QString> Xdo(const QStringList& arguments, int ms = 20000)
{
    QProcess tool;
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(ms) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished(1000);
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The program's shown windows (the window manager's name of a Qt window is in _NET_WM_NAME,
// which xdotool's name search does not read): their ids and names, oldest first.
inline std::vector<std::pair<QString, QString>> ProgramWindows()
{
    std::vector<std::pair<QString, QString>> windows;
    const std::optional<QString> found = Xdo({"search", "--onlyvisible", "--class", "^Measure$"}, 5000);
    for (const QString& id : found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList())
        windows.emplace_back(id, Xdo({"getwindowname", id}, 5000).value_or(QString()).trimmed());
    return windows;
}

// The shown windows of the program whose name is the text, oldest first.
inline QStringList Windows(const QString& name)
{
    QStringList ids;
    for (const auto& [id, title] : ProgramWindows())
        if (title == name)
            ids << id;
    return ids;
}

// Waits until at least count shown windows have the name; their ids, or empty after ms.
inline QStringList WaitForWindows(const QString& name, int count, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    do {
        const QStringList windows = Windows(name);
        if (windows.size() >= count)
            return windows;
        QThread::msleep(20);
    } while (timer.elapsed() < ms);
    return {};
}

// Whether a shown window's name starts with the text.
inline bool WindowStartingWith(const QString& text)
{
    for (const auto& [id, title] : ProgramWindows())
        if (title.startsWith(text))
            return true;
    return false;
}

// Moves the mouse onto the point and clicks there; from a point beside it, so that a window
// that came up under a resting pointer sees the pointer arrive.
inline void ClickAt(QPoint at, int clicks = 1)
{
    ASSERT_TRUE(Xdo({"mousemove", "--sync", QString::number(at.x() + 3), QString::number(at.y() + 3), "sleep", "0.05",
                     "mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                     QString::number(clicks), "--delay", "60", "1"}));
}

// Gives the window the keyboard and presses the key there.
inline void KeyIn(const QString& window, const QString& key)
{
    ASSERT_TRUE(Xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", key}));
}

// The whole screen, as the user sees the program, into the shots' folder.
inline void ScreenShot(const std::string& name)
{
    const std::string session = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QProcess import;
    import.start("import", {"-window", "root", QString::fromStdString((ShotFolder() / (session + "-" + name + ".png")).string())});
    import.waitForFinished(20000);
}

// Ends a program that is still running when the step that drives it gives up.
struct KillAtEnd {
    QProcess& program;
    ~KillAtEnd()
    {
        if (program.state() != QProcess::NotRunning) {
            ::kill(pid_t(program.processId()), SIGKILL);
            program.waitForFinished(30000);
        }
    }
};

// An X server of the session's own: the other sessions that run beside it put their windows on
// the shared screen, under the mouse this session moves. The process's DISPLAY names it while
// it runs, for every program the session starts.
class OwnScreen {
public:
    OwnScreen() : mDisplay(qgetenv("DISPLAY"))
    {
        mServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
        QElapsedTimer timer;
        timer.start();
        QByteArray number;
        while (mServer.waitForReadyRead(100) || (timer.elapsed() < 20000 && mServer.state() != QProcess::NotRunning)) {
            number += mServer.readAllStandardOutput();
            if (number.endsWith('\n'))
                break;
        }
        mNumber = number.trimmed();
        if (!mNumber.isEmpty())
            qputenv("DISPLAY", ":" + mNumber);
    }
    ~OwnScreen()
    {
        qputenv("DISPLAY", mDisplay);
        mServer.terminate();
        if (!mServer.waitForFinished(10000))
            mServer.kill();
        mServer.waitForFinished(5000);
    }
    bool Up() const { return !mNumber.isEmpty(); }

private:
    QByteArray mDisplay, mNumber;
    QProcess mServer;
};

}  // namespace zel::test::e2e
