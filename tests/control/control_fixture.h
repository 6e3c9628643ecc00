#pragma once

// What the control tests share: one QApplication for the binary, synthetic key, mouse and
// wheel input, an owner that counts its callbacks, and a settings world (the installed
// local.xml copied into a Documents folder of the test's own).

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "control/custom/Event.h"
#include "tests/fakes/TestApplication.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {

inline QApplication& App()
{
    return zel::fakes::TestApplication();
}

// Processes events until `done` holds or `ms` passed; whether it held.
inline bool SpinUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Processes events for `ms`.
inline void Pump(int ms)
{
    SpinUntil([] { return false; }, ms);
}

inline void Key(QWidget* widget, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(widget, &release);
}

// Types each character as a key press and release.
inline void Type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        int key = c.isDigit() ? Qt::Key_0 + (c.unicode() - u'0') : c == u'.' ? Qt::Key_Period : c == u'-' ? Qt::Key_Minus : Qt::Key_A;
        Key(widget, key, QString(c));
    }
}

inline void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Click(QWidget* widget, QPoint at)
{
    Mouse(widget, QEvent::MouseButtonPress, at);
    Mouse(widget, QEvent::MouseButtonRelease, at);
}

// One wheel notch (120) toward (+) or away from (-) the maximum; true when accepted.
inline bool Wheel(QWidget* widget, int delta, QPoint at = QPoint(5, 5))
{
    QWheelEvent event(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// An owner that records who reported and when.
class Owner : public control::custom::Event {
public:
    void OnChangeControlValue(QWidget* sender) override
    {
        senders.push_back(sender);
        times.push_back(std::chrono::steady_clock::now());
    }
    size_t Count() const { return senders.size(); }

    std::vector<QWidget*> senders;
    std::vector<std::chrono::steady_clock::time_point> times;
};

// The environment with the installed local.xml, in a Documents folder of its own.
class SettingsWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        char pattern[] = "/tmp/zel-control-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        mRoot = pattern;
        auto* environment = new TestEnvironment(mRoot / "Documents", SourceRoot() / "program");
        fs::create_directories(mRoot / "Documents");
        environment->Initialize();
        ASSERT_EQ(environment, IEnvironment::Instance());
    }

    void TearDown() override
    {
        if (IEnvironment::Instance())
            IEnvironment::Instance()->Terminate();
        std::error_code error;
        fs::remove_all(mRoot, error);
    }

    IEnvironment& Env() { return *IEnvironment::Instance(); }

    fs::path mRoot;
};

}  // namespace zel::test
