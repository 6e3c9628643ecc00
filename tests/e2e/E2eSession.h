#pragma once

// The harness of the user's sessions: the program's own application object on a fresh home,
// driven through its windows with the mouse and the keyboard, with a screenshot of each step.
//
// The application object is the process's one Qt application, so every session runs in a
// child process of its own (RunSession). A session can have several phases that share one
// home: each phase is a start of the program in a new child, as a user starts it again.
// The parent makes the home and the pictures; the child reads its phase from ZEL_E2E_PHASE.
//
// Screenshots go to <build>/e2e-shots/<session>-<step>.png, taken from the X server's screen
// (the image view draws with OpenGL in a window of its own, which a widget grab leaves out).

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#include "tests/measure/StartupApplication.h"
#include "tests/measure/StartupWorld.h"

namespace zel::test::e2e {

constexpr const char* kChild = "ZEL_E2E_CHILD";
constexpr const char* kPhase = "ZEL_E2E_PHASE";

inline bool InSession() { return qgetenv(kChild).toStdString() == CurrentTestName(); }
inline int Phase() { return qEnvironmentVariableIntValue(kPhase); }

inline fs::path ShotFolder()
{
    fs::path folder = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "e2e-shots";
    fs::create_directories(folder);
    return folder;
}

// A home of its own for one session, inside the build folder: the folder tree opens every
// folder on the way to the pictures and lists it, and /tmp of a shared machine holds hundreds
// of entries.
inline fs::path SessionHomes()
{
    const fs::path homes = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "e2e-homes";
    fs::create_directories(homes);
    return homes;
}

// The session's child checks for leaks as every test does; the GL driver it loads is kept
// loaded and suppressed by the test binaries' own start-up (tests/fakes/TestApplication.cpp).
struct SessionWorld : World {
    SessionWorld() : World(SessionHomes()) {}
};

// Runs the current test as phase `phase` of a session in `world`; checks that it passed.
inline void RunSession(const SessionWorld& world, int phase, int timeoutMs = qEnvironmentVariableIntValue("ZEL_E2E_TIMEOUT") > 0 ? qEnvironmentVariableIntValue("ZEL_E2E_TIMEOUT") : 120000)
{
    QProcess child;
    QProcessEnvironment environment = world.Environment();
    environment.insert(kChild, QString::fromStdString(CurrentTestName()));
    environment.insert(kPhase, QString::number(phase));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                {QString::fromStdString("--gtest_filter=" + CurrentTestName())});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(timeoutMs);
    if (!finished) {
        // Where it hangs, for the report.
        QProcess gdb;
        gdb.setProcessChannelMode(QProcess::MergedChannels);
        gdb.start("gdb", {"-p", QString::number(child.processId()), "-batch", "-ex", "thread apply all bt 40"});
        gdb.waitForFinished(60000);
        std::printf("%s\n", gdb.readAll().constData());
        child.kill();
        child.waitForFinished(5000);
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(finished) << "phase " << phase << " did not end\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    // A session the program cannot run yet is skipped by the child, and so here.
    if (output.find("[  SKIPPED ] 1 test") != std::string::npos) {
        const size_t at = output.find("Skipped\n");
        GTEST_SKIP() << (at == std::string::npos ? std::string("skipped") : output.substr(at, output.find('\n', at + 8) - at));
    }
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << "phase " << phase << "\n" << output;
}

// Waits, running the event loop, until done() holds; false after ms.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) { return QTest::qWaitFor(done, ms); }

// The screen under the window, as the user sees it.
inline QImage Shot(const std::string& name, QWidget* window = nullptr)
{
    QTest::qWait(150);
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage picture;
    if (screen) {
        QRect area = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : screen->geometry();
        picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }
    if (picture.isNull() && window)
        picture = window->grab().toImage();
    const std::string session = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    std::printf("shot %s at %lld ms\n", name.c_str(), static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    picture.save(QString::fromStdString((ShotFolder() / (session + "-" + name + ".png")).string()));
    return picture;
}

// Answers the modal windows that come up while a step runs, in their order: each answer is
// given the top modal window (a message box or a dialog) and returns true once it handled it,
// false to be asked again at the next poll. Answers return at once; a click that opens a
// further modal window is made with ClickLater.
class ModalAnswers : public QObject {
public:
    using Answer = std::function<bool(QWidget*)>;

    ModalAnswers()
    {
        mTimer.setInterval(50);
        connect(&mTimer, &QTimer::timeout, this, [this] { _Poll(); });
        mTimer.start();
    }
    void Then(Answer answer) { mAnswers.push_back(std::move(answer)); }
    bool Done() const { return mAnswers.empty(); }
    // The texts of the message boxes answered, in their order.
    QStringList mTexts;

    // A message box is answered with the button; its text is kept.
    void Press(QMessageBox::StandardButton button)
    {
        Then([this, button](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->button(button))
                return false;
            mTexts << box->text();
            ClickLater(box->button(button));
            return true;
        });
    }

    // A click from the event loop, after the answer returned: a click that opens the next
    // modal window must not run inside the answer.
    static void ClickLater(QWidget* widget)
    {
        QPointer<QWidget> target(widget);
        QTimer::singleShot(0, [target] {
            if (target)
                QTest::mouseClick(target.data(), Qt::LeftButton, Qt::NoModifier, target->rect().center());
        });
    }

private:
    void _Poll()
    {
        if (qEnvironmentVariableIsSet("ZEL_E2E_TRACE") && ++mPolls % 40 == 0) {
            QWidget* seen = _TopModal();
            std::printf("poll %d busy %d answers %zu top %s\n", mPolls, int(mBusy), mAnswers.size(),
                        seen ? seen->metaObject()->className() : "none");
            std::fflush(stdout);
        }
        if (mAnswers.empty() || mBusy)
            return;
        QWidget* top = _TopModal();
        if (!top)
            return;
        mBusy = true;
        // An answer may open the next modal window, whose loop runs this poll again.
        Answer answer = mAnswers.front();
        QPointer<QWidget> guard(top);
        mAnswers.pop_front();
        if (!answer(top)) {
            if (qEnvironmentVariableIsSet("ZEL_E2E_TRACE") && mLastRefused != top)
                std::printf("not yet: %s\n", top->metaObject()->className()), std::fflush(stdout);
            mLastRefused = top;
            mAnswers.push_front(answer);
        } else if (qEnvironmentVariableIsSet("ZEL_E2E_TRACE")) {
            if (auto* box = qobject_cast<QMessageBox*>(top))
                std::printf("box: %s\n", qPrintable(box->text()));
            std::printf("answered %s, %zu answers left\n", top->metaObject()->className(), mAnswers.size());
            std::fflush(stdout);
        }
        mBusy = false;
    }

    // The window the user faces: a message box when one is up (it can stand over a wait
    // window that still heads Qt's modal stack), else the active modal window.
    static QWidget* _TopModal()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && qobject_cast<QMessageBox*>(widget))
                return widget;
        QWidget* active = QApplication::activeModalWidget();
        return active && active->isVisible() ? active : nullptr;
    }

    QTimer mTimer;
    QPointer<QWidget> mLastRefused;
    int mPolls = 0;
    std::deque<Answer> mAnswers;
    bool mBusy = false;
};

// The visible top-level window of the class (modeless dialogs too), or null.
template <class Window>
Window* Shown()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(top); window && window->isVisible())
            return window;
    return nullptr;
}

// A click in the middle of a widget, after the widget is shown.
inline void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint())
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(WaitFor([&] { return widget->isVisible(); }, 5000)) << widget->objectName().toStdString();
    QTest::mouseClick(widget, button, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

// Walks the menus a click opens: in each menu that comes up, clicks the item with the next
// text (an item with a sub-menu opens it), until the last item is clicked.
class MenuPath : public QObject {
public:
    MenuPath(QStringList texts, std::string shot = std::string(), QWidget* shotWindow = nullptr)
        : mTexts(std::move(texts)), mShot(std::move(shot)), mShotWindow(shotWindow)
    {
        mTimer.setInterval(50);
        connect(&mTimer, &QTimer::timeout, this, [this] { _Poll(); });
        mTimer.start();
    }
    bool Done() const { return mStep >= mTexts.size(); }
    // The texts of the items shown checked in the menus on the way.
    QStringList mChecked;

private:
    void _Poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (Done() || mBusy || !menu || menu == mLast)
            return;
        for (QAction* action : menu->actions()) {
            const QRect area = menu->actionGeometry(action);
            if (action->text() != mTexts[mStep] || !action->isEnabled() || area.isEmpty())
                continue;
            mBusy = true;
            mLast = menu;
            for (QAction* item : menu->actions())
                if (item->isChecked())
                    mChecked << item->text();
            QTest::mouseMove(menu, area.center());
            if (mStep + 1 == mTexts.size() && !mShot.empty())
                Shot(mShot, mShotWindow);
            ++mStep;
            // The last click runs the item's command and closes the menus.
            QPointer<QMenu> target(menu);
            const QPoint at = area.center();
            QTimer::singleShot(0, [target, at] {
                if (target)
                    QTest::mouseClick(target.data(), Qt::LeftButton, Qt::NoModifier, at);
            });
            mBusy = false;
            return;
        }
    }

    QStringList mTexts;
    std::string mShot;
    QWidget* mShotWindow;
    QPointer<QMenu> mLast;
    QTimer mTimer;
    int mStep = 0;
    bool mBusy = false;
};

// Chooses the item with the text in a combo box's list as the mouse does: a click opens the
// list, a click on the item closes it. False when the list has no such item.
inline bool ChooseInCombo(QComboBox* combo, const QString& text)
{
    const int row = combo ? combo->findText(text) : -1;
    if (row < 0)
        return false;
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
    QAbstractItemView* list = combo->view();
    if (!WaitFor([&] { return list->isVisible(); }, 5000))
        return false;
    // The list lets a release go by while it opens under the pressed button, as a hand's
    // slow click does; the item is clicked after that.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex index = list->model()->index(row, combo->modelColumn(), list->rootIndex());
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
    return WaitFor([&] { return !list->isVisible() && combo->currentIndex() == row; }, 5000);
}

// The pictures of the sessions, drawn here with known geometry.
struct Pictures {
    // A calibrated JPEG with the microscope's block: kPixels pixels are kScale μm.
    static constexpr int kWidth = 800, kHeight = 600;
    static constexpr double kPixels = 400.0, kScale = 100.0;
    // Black discs on white, their centres and radius in pixels.
    static constexpr int kDiscRadius = 20;
    static inline const std::vector<QPoint> kDiscs = {{100, 100}, {300, 120}, {520, 90}, {160, 340},
                                                      {420, 300}, {650, 420}, {260, 500}};
    // Vertical black bars on white: kBarWidth wide, kBarPitch apart, from x = kBarPitch / 2.
    static constexpr int kBarWidth = 40, kBarPitch = 100;

    static void Particles(const fs::path& path)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const QPoint& centre : kDiscs)
            painter.drawEllipse(centre, kDiscRadius, kDiscRadius);
        painter.end();
        image.save(QString::fromStdString(path.string()));
    }
    static void Stripes(const fs::path& path)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int x = kBarPitch / 2; x + kBarWidth <= kWidth; x += kBarPitch)
            painter.fillRect(QRect(x, 0, kBarWidth, kHeight), Qt::black);
        painter.end();
        image.save(QString::fromStdString(path.string()));
    }
};

// The button of a dialog's button row that accepts it (OK).
inline QAbstractButton* AcceptButton(QWidget* dialog)
{
    for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button;
    return nullptr;
}

// Answers a file dialog as a user does: the folder chosen in the dialog's "Look in", a click
// into the name field, the name typed over what stands there, and a click on the dialog's save
// button (Enter would go to the name completion's list when that is up). The field must have
// the focus: only then does the typed name replace the file the dialog came up with selected.
inline ModalAnswers::Answer TypeFileName(const fs::path& path)
{
    return [path](QWidget* top) {
        auto* dialog = qobject_cast<QFileDialog*>(top);
        auto* name = top->findChild<QLineEdit*>("fileNameEdit");
        QAbstractButton* save = AcceptButton(top);
        if (!dialog || !name || !name->isVisible() || !save)
            return false;
        if (!top->isActiveWindow()) {
            top->activateWindow();
            return false;
        }
        dialog->setDirectory(QString::fromStdString(path.parent_path().string()));
        QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, name->rect().center());
        name->selectAll();
        QTest::keyClicks(name, QString::fromStdString(path.filename().string()));
        ModalAnswers::ClickLater(save);
        return true;
    };
}

}  // namespace zel::test::e2e
