#pragma once

// A desktop window manager on the session's X server, the X server's own mouse and keyboard,
// and an X server of a session's own. Stacking, focus and the frames round top-level windows
// are the window manager's: a fault in them only shows with one running, and only to input
// that goes through the server (an event sent to a widget reaches it whatever lies over it).

#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <optional>

namespace zel::test::e2e {

// Starts openbox on the display for its lifetime, when it is installed; Running() says
// whether one manages the screen.
class WindowManager {
public:
    WindowManager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.setStandardOutputFile(QProcess::nullDevice());
        mProcess.start(openbox, {QStringLiteral("--sm-disable")});
        if (!mProcess.waitForStarted(5000))
            return;
        // It manages the screen once it names its check window on the root window.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && mProcess.state() == QProcess::Running) {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            if (!xprop.waitForFinished(2000))
                break;
            if (xprop.readAllStandardOutput().contains("window id")) {
                mRunning = true;
                return;
            }
            QTest::qSleep(25);
        }
    }
    ~WindowManager()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return;
        mProcess.terminate();
        if (!mProcess.waitForFinished(3000)) {
            mProcess.kill();
            mProcess.waitForFinished(3000);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return mRunning; }

    // Whether a window manager manages the display this process draws on.
    static bool Manages()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        return xprop.waitForFinished(2000) && xprop.readAllStandardOutput().contains("window id");
    }

private:
    QProcess mProcess;
    bool mRunning = false;
};

// Input through the X server, as the user's mouse and keyboard give it: it goes to the window
// on top at the point (or to the focused one), wherever the program thinks it goes.
namespace xinput {

inline bool Run(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
}

inline bool Available() { return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(); }

// A click at a point of the screen.
inline bool ClickAt(QPoint global)
{
    // Not --sync: it waits for the pointer to move, for ever when it is already there.
    return Run({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()), QStringLiteral("sleep"),
                QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("1")});
}

// A click in the middle of a widget (or at a point of it).
inline bool Click(QWidget* widget, QPoint at = QPoint())
{
    if (!widget)
        return false;
    return ClickAt(widget->mapToGlobal(at.isNull() ? widget->rect().center() : at));
}

// A drag with the left button held from one point of the screen to another, in steps, as a
// hand moves. It runs on its own while the caller's event loop turns (a drag and drop runs a
// loop of its own until the button goes up); the caller waits for `drag` to finish.
inline void StartDrag(QProcess& drag, QPoint from, QPoint to, int steps = 12)
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove") << QString::number(at.x())
                  << QString::number(at.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    drag.start(QStringLiteral("xdotool"), arguments);
}

// Keys as xdotool names them ("ctrl+s", "Escape", "Delete").
inline bool Key(const QString& keys)
{
    return Run({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

}  // namespace xinput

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
