#pragma once

// The program as a user runs it in the sessions: its home with the pictures a user brings,
// the running program with the windows a user works in, and the hand on the picture.

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QLineF>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTabBar>
#include <QThread>
#include <QXmlStreamReader>

#include <cmath>
#include <csignal>

#include <sys/stat.h>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include "application/report/excel/Application.h"
#include "application/window/dialog/Backup.h"
#include "control/custom/FileList.h"
#include "control/custom/FolderTree.h"
#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonElement.h"
#include "measure/main/CameraView.h"
#include "control/custom/ShellList.h"
#include "control/custom/ShellTree.h"
#include "interface/IFileList.h"
#include "interface/IFolderTree.h"
#include "interface/ICalibration.h"
#include "interface/ICameraView.h"
#include "interface/IShapeController.h"
#include "interface/IEnvironment.h"
#include "interface/IOutputList.h"
#include "interface/IPresenter.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "tests/fakes/ScriptedMicroscope.h"
#include "tests/e2e/E2eSession.h"
#include "tests/interface/metadata_fixtures.h"

namespace zel::test::e2e {


using measure::main::MainFrame;

// The microscope's EXIF data with its calibration block: kScale μm for kPixels pixels.
inline tools::direct2d::wic::exif MicroscopeExif()
{
    fixtures::CalibrationRecord record;
    record.lens = "L-100";
    record.magnification = "x100";
    record.pixel = Pictures::kPixels;
    record.scale = Pictures::kScale;
    record.unit = 1;
    return fixtures::Exif(L"MX-5169", fixtures::MakerBlock(record, fixtures::FirstCamera{}));
}

// The home of one session with the pictures a user brings along.
struct Home : SessionWorld {
    fs::path pictures = root / "pictures";
    Home()
    {
        fs::create_directories(pictures);
        fixtures::WritePicture(pictures / "calibrated.jpg", Pictures::kWidth, Pictures::kHeight, MicroscopeExif());
        Pictures::Particles(pictures / "particles.png");
        Pictures::Stripes(pictures / "stripes.png");
        WriteFile(pictures / "notes.txt", "not a picture");
    }
};

// In the test's own process: runs the session's phases in a fresh home and returns true. In
// the session's child it returns false and the test body runs.
inline bool RanAsParent(int phases = 1)
{
    if (InSession())
        return false;
    Home home;
    for (int phase = 1; phase <= phases; ++phase)
        RunSession(home, phase);
    return true;
}

inline fs::path PicturesFolder() { return fs::path(qgetenv("HOME").toStdString()) / "pictures"; }

// The program as one phase of a session runs it: started, shown, and quit at the end.
class Program {
public:
    Program()
    {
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
    // Quits as a user does, leaving pictures with measurements unsaved: each save question
    // is answered No.
    void Quit()
    {
        mQuit = true;
        ModalAnswers answers;
        for (size_t i = 0; i < DocumentCount(); ++i)
            answers.Press(QMessageBox::No);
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

    // Whether the ribbon offers the command (its element enabled) once its category is up.
    bool Offered(unsigned id)
    {
        return _Raise(id) != nullptr;
    }

    // Drops a picture on the document area and waits for its view; null when none came.
    ICameraView* OpenByDrop(const fs::path& picture)
    {
        const size_t before = DocumentCount();
        if (!Drop({QString::fromStdString(picture.string())}, Frame()->MdiArea()->geometry().center()) ||
            !WaitFor([&] { return DocumentCount() == before + 1; }))
            return nullptr;
        return Application().ActiveCameraView();
    }
    // Drops one of the sessions' pictures (Pictures::kWidth wide) and waits until its view
    // shows it; null when no view came or it shows no such picture.
    ICameraView* OpenShown(const fs::path& picture)
    {
        ICameraView* camera = OpenByDrop(picture);
        if (!camera || !camera->Presenter() ||
            !WaitFor([&] { return camera->Presenter()->ImageSize().x == Pictures::kWidth; }))
            return nullptr;
        return camera;
    }

    // Clicks the ribbon's element of the command, on its category's tab.
    void ClickRibbon(unsigned id)
    {
        QWidget* element = _Raise(id);
        ASSERT_NE(element, nullptr) << "ribbon element " << id << " is not on offer: " << mWhy;
        Click(element);
    }

    control::custom::FolderTree* DeviceTree() const
    {
        IFolderTree* tree = Frame() ? Frame()->FolderTree() : nullptr;
        return tree ? &tree->TreeCtrl() : nullptr;
    }
    control::custom::FileList* DeviceList() const
    {
        IFileList* list = Frame() ? Frame()->FileList() : nullptr;
        return list ? &list->ListCtrl() : nullptr;
    }

    // The class of the widget the last drop went to.
    QString mDropTarget;

private:
    // Brings the category of the command's element up; the element once it is shown and
    // enabled, else null.
    QWidget* _Raise(unsigned id)
    {
        control::custom::RibbonBar* ribbon = Frame()->Ribbon();
        control::custom::RibbonElement* element = ribbon ? ribbon->FindByID(id) : nullptr;
        if (!element)
            return nullptr;
        QWidget* widget = element->Widget();
        // The view turns the ribbon to the properties of what was just drawn, from its event
        // loop: the element's category is raised again until the element shows.
        const bool shown = WaitFor(
            [&] {
                for (int i = 0; i < ribbon->CategoryCount(); ++i)
                    if (ribbon->Category(i)->isAncestorOf(widget) && ribbon->ActiveCategoryIndex() != i)
                        ribbon->SetActiveCategory(i);
                ribbon->Update();
                return widget->isVisible() && widget->isEnabled();
            },
            10000);
        if (!shown) {
            ICameraView* camera = Application().ActiveCameraView();
            IShapeController* controller = camera ? camera->ShapeController() : nullptr;
            mWhy = std::string("visible ") + (widget->isVisible() ? "yes" : "no") + ", enabled " +
                   (widget->isEnabled() ? "yes" : "no") + ", ribbon enabled " + (ribbon->isEnabled() ? "yes" : "no") +
                   ", active view " + (Frame()->ActiveView() ? "yes" : "no") + ", drawing " +
                   (controller && controller->IsConstruction() ? "yes" : "no") + ", application " +
                   (QGuiApplication::applicationState() == Qt::ApplicationActive ? "active" : "inactive") +
                   ", modal " + (QApplication::activeModalWidget() ? "yes" : "no");
        }
        return shown ? widget : nullptr;
    }

    TestApplication mApplication;
    std::string mWhy;
    bool mStarted = false;
    bool mShown = false;
    bool mQuit = false;

public:
    // Opens the menu of the ribbon's element with a click and chooses the item the texts name,
    // through the sub-menus on the way, as the mouse does; true once the item was clicked and
    // the menus are closed. The open menus are shot as `shot` before the last click.
    // `checked` receives the texts of the items the menus showed checked.
    bool ChooseFromMenu(unsigned id, const QStringList& texts, const std::string& shot = std::string(),
                        QStringList* checked = nullptr)
    {
        QWidget* element = _Raise(id);
        // A menu filled from the event loop (as the lens menu after the calibration dialog)
        // is waited for, as the user waits for its items.
        auto* button = qobject_cast<control::custom::RibbonButton*>(element);
        if (!button || !WaitFor([&] { return button->SubItemCount() > 0; }, 5000))
            return false;
        MenuPath path(texts, shot, Frame());
        Click(element);
        const bool chosen = WaitFor([&] { return path.Done() && !QApplication::activePopupWidget(); }, 10000);
        if (checked)
            *checked = path.mChecked;
        return chosen;
    }
};

// ---- measuring


// Every text of a list's rows, row by row, columns joined by " | ".
inline QStringList RowTexts(QAbstractItemView* list)
{
    QStringList rows;
    QAbstractItemModel* model = list ? list->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(" | ");
    }
    return rows;
}

// The value column of the measure list's rows.
inline std::vector<double> Values(QAbstractItemView* list)
{
    std::vector<double> values;
    for (const QString& text : RowTexts(list)) {
        const QStringList cells = text.split(QStringLiteral(" | "));
        bool number = false;
        const double value = cells.size() > 2 ? cells[2].toDouble(&number) : 0.0;
        if (number)
            values.push_back(value);
    }
    return values;
}

// Whether the list shows the value to the two decimals it shows.
inline bool Shows(QAbstractItemView* list, double expected)
{
    for (double value : Values(list))
        if (std::abs(value - expected) <= 0.0051 + 1e-9 * std::abs(expected))
            return true;
    return false;
}

// The user's hand on the picture of the active view: points in image pixels, turned into the
// window's points by the view's own presenter.
class Hand {
public:
    explicit Hand(ICameraView* camera) : mCamera(camera) {}
    // The window point that shows the picture's pixel (x, y).
    QPoint At(double x, double y) const
    {
        const QPointF at = Window()->PictureToWindow(QPointF(x, y));
        return QPoint(int(std::lround(at.x())), int(std::lround(at.y())));
    }
    // The camera's window, which takes the mouse: its native surface hands every mouse event
    // to it as it comes, so they are given to it here.
    measure::main::CameraView* Window() const { return dynamic_cast<measure::main::CameraView*>(mCamera); }
    // Moves to each point and clicks there.
    void Clicks(const std::vector<QPointF>& points) const
    {
        for (const QPointF& point : points) {
            const QPoint at = At(point.x(), point.y());
            Send(QEvent::MouseMove, at, Qt::NoButton);
            Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
            Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
            QTest::qWait(30);
        }
    }
    void DoubleClick(const QPointF& point) const
    {
        const QPoint at = At(point.x(), point.y());
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
        QTest::qWait(30);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) const
    {
        QWidget* view = Window();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // Presses at `from`, moves with the button held to `to` in a few steps, and releases there.
    void Drag(const QPointF& from, const QPointF& to, int steps = 8) const
    {
        QWidget* view = Window();
        const auto send = [&](QEvent::Type type, const QPointF& point, Qt::MouseButtons held) {
            const QPoint at = At(point.x(), point.y());
            QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              held, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        send(QEvent::MouseMove, from, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i) {
            send(QEvent::MouseMove, from + (to - from) * (double(i) / steps), Qt::LeftButton);
            QTest::qWait(10);
        }
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QTest::qWait(30);
    }

    // A click at a point with keys held (Ctrl + click).
    void Click(const QPointF& point, Qt::KeyboardModifiers keys) const
    {
        const QPoint at = At(point.x(), point.y());
        Send(QEvent::MouseMove, at, Qt::NoButton, keys);
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, keys);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, keys);
        QTest::qWait(30);
    }
    // An event with the keys and the buttons held after it.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys,
              Qt::MouseButtons held = Qt::NoButton) const
    {
        QWidget* view = Window();
        QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : held, keys);
        QApplication::sendEvent(view, &event);
    }

    // Presses the left button at one window point, moves with it held in a few steps and
    // lets go at the other, as a hand drags a grip.
    void DragWindow(QPoint from, QPoint to) const
    {
        QWidget* view = Window();
        const auto send = [view](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, at, QPointF(view->mapToGlobal(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        constexpr int kSteps = 5;
        for (int step = 1; step <= kSteps; ++step) {
            send(QEvent::MouseMove, QPointF(from) + QPointF(to - from) * step / kSteps, Qt::NoButton, Qt::LeftButton);
            QTest::qWait(20);
        }
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QTest::qWait(30);
    }

private:
    ICameraView* mCamera;
};

// ---- the built program, out of process

// The file's inode: a file stored anew whole (written beside and renamed over) has a new one.
inline ino_t Inode(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The built program as a user starts it: a process of its own on the session's home, on the X
// server. Its log tells how far it got.
class BuiltProgram : public ::testing::Test {
protected:
    // Starts the built program in the home, with the files of its command line, and waits
    // until its start is done. `drawing`: the program will show a picture and is let end by
    // itself. Its GL driver is unloaded as it ends, and the leak check cannot name the driver's
    // blocks then (the test binaries keep it loaded), so that run is checked for every fault
    // but leaks.
    void Start(QProcess& program, const QStringList& arguments = {}, bool drawing = false)
    {
        fs::remove(mHome.root / "Documents/tervane/Vistrel/application.log");
        QProcessEnvironment environment = ProgramEnvironment();
        if (drawing)
            environment.insert("LSAN_OPTIONS", environment.value("LSAN_OPTIONS") + ":detect_leaks=0");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QString::fromStdString((BuildProgramFolder() / "Measure").string()), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(WaitForLine("Application InitInstance")) << "the program did not start";
        QThread::msleep(300);
    }
    // What the built program runs with, on the session's X server.
    QProcessEnvironment ProgramEnvironment() const
    {
        QProcessEnvironment environment = mHome.Environment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        return environment;
    }
    bool WaitForLine(const std::string& line, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            for (const std::string& text : Lines(ReadFile(mHome.root / "Documents/tervane/Vistrel/application.log")))
                if (text == line)
                    return true;
            QThread::msleep(20);
        }
        return false;
    }
    Home mHome;
};

}  // namespace zel::test::e2e
