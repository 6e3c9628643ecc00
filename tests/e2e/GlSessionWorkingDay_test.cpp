// A user's working day under a desktop window manager: what the window manager's stacking and
// the X server's own mouse and keys change (a dialog that comes back behind the frame it
// holds disabled, commands that stay off after it), driven through the server as the user
// drives the program.

#include <optional>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QTableView>

#include "control/custom/CommandIds.h"
#include "application/window/dialog/calibration/Manual.h"
#include "control/window/ImageSave.h"
#include "measure/main/CameraView.h"
#include "measure/main/ImageView.h"
#include "tests/e2e/CalibrationSteps.h"
#include "tests/e2e/E2eProgram.h"
#include "tests/e2e/WindowManager.h"

namespace zel::test::e2e::gl_session_working_day_test {
namespace {

using namespace zel::control::command;

constexpr unsigned kLength = kCmdMeasureLength;

// The session's phases with openbox managing the session's screen (when it is installed).
bool RanAsParentUnderWindowManager(int phases = 1)
{
    if (InSession())
        return false;
    WindowManager manager;
    Home home;
    for (int phase = 1; phase <= phases; ++phase)
        RunSession(home, phase);
    return true;
}

// Whether the frame's command is enabled for the picture in front, as the ribbon asks it.
bool Enabled(Program& program, unsigned id)
{
    control::custom::CommandState state;
    return program.Frame()->OnUpdateCommand(id, state) && state.enabled;
}

// The file list in its report view, browsed to the pictures, with the picture's row scrolled
// into view: the index of the row, invalid when the list never showed the picture.
QModelIndex PictureRowInView(Program& program, const QString& name)
{
    program.Browse(PicturesFolder());
    control::custom::ShellList* files = program.ShellList();
    files->ReportMode(true);
    int row = -1;
    if (!WaitFor([&] { return (row = program.Row(name)) >= 0; }))
        return {};
    QTreeView* view = files->ReportView();
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    view->scrollTo(index);
    QTest::qWait(300);
    return index;
}

// Each test is the parent that runs its session in a child under the window manager, and
// the child, which starts the program the session drives with the server's mouse and keys.
class GlE2eWorkingDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        mParent = RanAsParentUnderWindowManager();
        if (mParent)
            return;
        if (!xinput::Available())
            GTEST_SKIP() << "xdotool is not installed";
        mProgram.emplace();
        ASSERT_TRUE(mProgram->Started());
    }

    // The parent has run the session and the test body is the child's.
    bool mParent = false;
    std::optional<Program> mProgram;
};

// The calibration dialog from the ribbon, the empty password of a fresh installation typed,
// with one lens whose first magnification is selected.
calibration::Base* CalibrationWithALens(Program& program)
{
    calibration::Base* dialog = OpenCalibrationDialog(program);
    if (!dialog)
        return nullptr;
    QTableView* lenses = dialog->List(calibration::Base::kLensList);
    if (lenses->model()->rowCount() == 0) {
        ModalAnswers adding;
        adding.Then(AddWithProposedNames());
        Click(dialog->Button(calibration::Base::kAddLens));
        if (!WaitFor([&] { return adding.Done() && lenses->model()->rowCount() == 1; }))
            return nullptr;
    }
    ClickRow(dialog->List(calibration::Base::kMagnificationList), 0);
    return dialog;
}

// The manual calibration, started with a click of the server's mouse on the calibration
// dialog's button; null when none came (the click went to a window over the dialog).
calibration::Manual* StartManual(calibration::Base* dialog)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    QTest::qWait(200);  // the window manager has placed it
    if (!xinput::Click(dialog->Button(calibration::Base::kManualCalibration)))
        return nullptr;
    calibration::Manual* manual = nullptr;
    WaitFor([&] { return (manual = Shown<calibration::Manual>()) != nullptr; }, 3000);
    return manual;
}

TEST_F(GlE2eWorkingDay, AfterAManualCalibrationItsDialogIsInFrontAndThePictureKeepsItsCommands)
{
    if (mParent)
        return;
    Program& program = *mProgram;
    const bool managed = WindowManager::Manages();
    std::printf("window manager: %s\n", managed ? "running" : "none");
    ICameraView* camera = program.OpenShown(PicturesFolder() / "particles.png");
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(Enabled(program, measure::main::ImageView::kFileSaveAs));

    calibration::Base* dialog = CalibrationWithALens(program);
    ASSERT_NE(dialog, nullptr) << "no calibration dialog";
    // Cancel and then OK: after each the calibration dialog is on top, and takes the click.
    for (const char* button : {"2", "1"}) {
        calibration::Manual* manual = StartManual(dialog);
        ASSERT_NE(manual, nullptr) << "the calibration dialog took no click before " << button;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manual, 5000));
        QTest::qWait(200);
        Shot(std::string("01-manual-calibration-") + button);
        ASSERT_TRUE(xinput::Click(DialogButton(manual, button)));
        ASSERT_TRUE(WaitFor([&] { return Shown<calibration::Manual>() == nullptr && dialog->isVisible(); }, 5000))
            << "the calibration dialog did not come back after " << button;
        Shot(std::string("02-calibration-dialog-back-after-") + button);
    }
    // One more start proves the dialog is in front after OK too; it is cancelled at once.
    calibration::Manual* manual = StartManual(dialog);
    ASSERT_NE(manual, nullptr) << "the calibration dialog took no click after OK";
    ASSERT_TRUE(xinput::Click(DialogButton(manual, "2")));
    ASSERT_TRUE(WaitFor([&] { return Shown<calibration::Manual>() == nullptr && dialog->isVisible(); }, 5000));
    QTest::qWait(200);

    // The calibration dialog closes with its own OK, clicked through the server too.
    ASSERT_TRUE(xinput::Click(DialogButton(dialog, "1")));
    ASSERT_TRUE(WaitFor([&] { return calibration::Base::Open() == nullptr; }, 5000)) << "the calibration dialog took no click";
    ASSERT_TRUE(WaitFor([&] { return program.Frame()->isEnabled(); }, 3000));
    Shot("03-picture-after-calibration");
    EXPECT_NE(program.Frame()->ActiveView(), nullptr);
    EXPECT_TRUE(Enabled(program, measure::main::ImageView::kFileSaveAs));
    EXPECT_TRUE(Enabled(program, measure::main::ImageView::kFilePrint));
    EXPECT_TRUE(program.Offered(kLength)) << "the measuring tools stay off";
    program.Quit();
}


constexpr unsigned kLensMenu = kCmdLensMenu;

// The camera's window of a view, which takes the clicks and the keys.
measure::main::CameraView* Window(ICameraView* camera) { return dynamic_cast<measure::main::CameraView*>(camera); }

// A click of the server's mouse on a pixel of the picture.
bool ClickPicture(ICameraView* camera, double x, double y)
{
    measure::main::CameraView* window = Window(camera);
    const QPointF at = window->PictureToWindow(QPointF(x, y));
    return xinput::Click(window, at.toPoint());
}

TEST_F(GlE2eWorkingDay, TheDesktopsKeysDriveThePictureAsItsRibbonButtonsDo)
{
    if (mParent)
        return;
    Program& program = *mProgram;
    ICameraView* camera = program.OpenShown(PicturesFolder() / "particles.png");
    ASSERT_NE(camera, nullptr);
    IShapeController* controller = camera->ShapeController();
    QAbstractItemView* list = program.Application().MeasureList()->FindList(program.Frame()->Documents().front());
    ASSERT_NE(list, nullptr);
    QTest::qWait(300);

    // Escape gives up the line being drawn, and then the tool.
    program.ClickRibbon(kLength);
    ASSERT_TRUE(ClickPicture(camera, 100, 100));
    ASSERT_TRUE(WaitFor([&] { return controller->IsConstruction(); }, 3000)) << "the click began no line";
    ASSERT_TRUE(xinput::Key(QStringLiteral("Escape")));
    EXPECT_TRUE(WaitFor([&] { return !controller->IsConstruction(); }, 3000)) << "Escape kept the line";
    EXPECT_EQ(list->model()->rowCount(), 0);
    ASSERT_TRUE(xinput::Key(QStringLiteral("Escape")));
    EXPECT_TRUE(WaitFor([&] { return controller->Mode() == IShape::eNone; }, 3000)) << "Escape kept the tool";

    // A line drawn; Ctrl+A selects it and Delete removes it.
    program.ClickRibbon(kLength);
    ASSERT_TRUE(ClickPicture(camera, 100, 100));
    ASSERT_TRUE(ClickPicture(camera, 400, 300));
    ASSERT_TRUE(WaitFor([&] { return list->model()->rowCount() > 0; }, 3000)) << "no line";
    ASSERT_TRUE(xinput::Key(QStringLiteral("Escape")));
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+a")));
    EXPECT_TRUE(WaitFor([&] { return controller->EnableRemove(); }, 3000)) << "Ctrl+A selected nothing";
    Shot("10-selected-by-ctrl-a");
    ASSERT_TRUE(xinput::Key(QStringLiteral("Delete")));
    EXPECT_TRUE(WaitFor([&] { return list->model()->rowCount() == 0 || RowTexts(list).join("").trimmed().isEmpty(); }, 3000))
        << "Delete kept the line: " << RowTexts(list).join("\n").toStdString();

    // + zooms about the centre, the arrows pan, Ctrl+0 fits again.
    const double fit = camera->Presenter()->Zoom();
    ASSERT_TRUE(xinput::Key(QStringLiteral("plus")));
    ASSERT_TRUE(WaitFor([&] { return camera->Presenter()->Zoom() > fit; }, 3000)) << "+ did not zoom";
    ASSERT_TRUE(xinput::Key(QStringLiteral("plus")));
    ASSERT_TRUE(WaitFor([&] { return camera->Presenter()->Zoom() > fit + 0.15; }, 3000));
    const QPointF before = Window(camera)->WindowToPicture(QPointF(0, 0));
    ASSERT_TRUE(xinput::Key(QStringLiteral("Down")));
    EXPECT_TRUE(WaitFor([&] { return Window(camera)->WindowToPicture(QPointF(0, 0)) != before; }, 3000))
        << "the arrow did not pan";
    ASSERT_TRUE(xinput::Key(QStringLiteral("minus")));
    Shot("11-zoomed-by-keys");
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+0")));
    EXPECT_TRUE(WaitFor([&] { return std::abs(camera->Presenter()->Zoom() - fit) < 1e-9; }, 3000)) << "Ctrl+0 did not fit";

    // Ctrl+W closes the picture.
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+w")));
    EXPECT_TRUE(WaitFor([&] { return program.DocumentCount() == 0; }, 3000)) << "Ctrl+W kept the picture";
    program.Quit();
}

// The program's keys with the focus in the file list, and after a message box was closed by
// its button: each goes to the window, not only to the picture's own widget.
TEST_F(GlE2eWorkingDay, TheProgramsKeysWorkFromTheFileListAndAfterAMessageBox)
{
    if (mParent)
        return;
    Program& program = *mProgram;
    ASSERT_NE(program.OpenShown(PicturesFolder() / "particles.png"), nullptr);
    ASSERT_NE(program.OpenShown(PicturesFolder() / "stripes.png"), nullptr);
    QMdiArea* area = program.Frame()->MdiArea();
    QMdiSubWindow* stripes = area->activeSubWindow();

    // In the file list: Ctrl+PgUp goes to the other picture, Ctrl+W closes it.
    const QModelIndex index = PictureRowInView(program, QStringLiteral("particles.png"));
    ASSERT_TRUE(index.isValid());
    QTreeView* view = program.ShellList()->ReportView();
    ASSERT_TRUE(xinput::ClickAt(view->viewport()->mapToGlobal(view->visualRect(index).center())));
    ASSERT_TRUE(WaitFor([&] { return view->hasFocus(); }, 3000)) << "the click did not focus the file list";
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+Prior")));
    EXPECT_TRUE(WaitFor([&] { return area->activeSubWindow() != stripes; }, 3000)) << "Ctrl+PgUp in the file list";
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+w")));
    EXPECT_TRUE(WaitFor([&] { return program.DocumentCount() == 1; }, 3000)) << "Ctrl+W in the file list";

    // A message box of the frame's, closed by its button; then Ctrl+O opens the Open dialog,
    // which Escape closes, and Ctrl+W closes the picture. Each modal window runs its own loop,
    // so it is answered from the poll, through the server as the user answers it.
    ModalAnswers answers;
    answers.Then([](QWidget* top) {
        auto* box = qobject_cast<QMessageBox*>(top);
        return box && box->isActiveWindow() && xinput::Click(box->button(QMessageBox::Ok));
    });
    QTimer::singleShot(0, program.Frame(), [&] {
        QMessageBox::information(program.Frame(), QStringLiteral("Measure"), QStringLiteral("A message"));
    });
    ASSERT_TRUE(WaitFor([&] { return answers.Done() && Shown<QMessageBox>() == nullptr; }, 10000)) << "the message box stayed";
    QTest::qWait(300);
    bool opened = false;
    answers.Then([&](QWidget* top) {
        if (!qobject_cast<QFileDialog*>(top) || !top->isActiveWindow())
            return false;
        opened = true;
        Shot("12-open-by-ctrl-o-after-a-message");
        return xinput::Key(QStringLiteral("Escape"));
    });
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+o")));
    EXPECT_TRUE(WaitFor([&] { return opened && Shown<QFileDialog>() == nullptr; }, 10000)) << "Ctrl+O after a message box";
    QTest::qWait(300);
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+w")));
    EXPECT_TRUE(WaitFor([&] { return program.DocumentCount() == 0; }, 3000)) << "Ctrl+W after a message box";
    program.Quit();
}

TEST_F(GlE2eWorkingDay, APictureDraggedFromTheFileListOntoTheDocumentAreaOpens)
{
    if (mParent)
        return;
    Program& program = *mProgram;
    const QModelIndex index = PictureRowInView(program, QStringLiteral("particles.png"));
    ASSERT_TRUE(index.isValid());
    QTreeView* view = program.ShellList()->ReportView();
    const QPoint from = view->viewport()->mapToGlobal(view->visualRect(index).center());
    QMdiArea* area = program.Frame()->MdiArea();
    const QPoint to = area->mapToGlobal(area->rect().center());
    QProcess drag;
    xinput::StartDrag(drag, from, to);
    EXPECT_TRUE(WaitFor([&] { return program.DocumentCount() == 1; }, 10000)) << "the dropped picture did not open";
    drag.waitForFinished(5000);
    Shot("20-dragged-from-the-file-list");
    program.Quit();
}

TEST_F(GlE2eWorkingDay, APictureCalibratedFromTheCatalogueKeepsItsCalibrationWhenSaved)
{
    if (mParent)
        return;
    Program& program = *mProgram;
    ICameraView* camera = program.OpenShown(PicturesFolder() / "particles.png");
    ASSERT_NE(camera, nullptr);
    // Nothing calibrates the picture yet: it measures in pixels.
    EXPECT_EQ(camera->Calibration()->Unit(), IUnit::pix);
    calibration::Base* dialog = CalibrationWithALens(program);
    ASSERT_NE(dialog, nullptr);
    Click(DialogButton(dialog, "1"));
    ASSERT_TRUE(WaitFor([&] { return calibration::Base::Open() == nullptr; }));
    ASSERT_TRUE(program.ChooseFromMenu(kLensMenu, {"Lens 1", "Adapter 1", "Mag. 1"}));
    ASSERT_EQ(camera->Calibration()->Unit(), IUnit::um);
    const double resolution = camera->Calibration()->Resolution();

    // Ctrl+S: the save dialog, answered with a JPEG file.
    const fs::path saved = PicturesFolder() / "saved-calibrated.jpg";
    ModalAnswers answers;
    answers.Then([&](QWidget* top) {
        auto* save = qobject_cast<control::window::ImageSave*>(top);
        if (!save)
            return false;
        for (const QString& filter : save->nameFilters())
            if (filter.contains(QStringLiteral("*.jpg")))
                save->selectNameFilter(filter);
        save->selectFile(QString::fromStdString(saved.string()));
        Shot("30-save-dialog", save);
        QMetaObject::invokeMethod(save, "accept", Qt::QueuedConnection);
        return true;
    });
    QTest::qWait(200);
    ASSERT_TRUE(ClickPicture(camera, 10, 10));
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+s")));
    ASSERT_TRUE(WaitFor([&] { return answers.Done() && fs::exists(saved); }, 10000)) << "Ctrl+S saved nothing";

    ICameraView* again = program.OpenByDrop(saved);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, camera);
    EXPECT_EQ(again->Calibration()->Unit(), IUnit::um);
    EXPECT_NEAR(again->Calibration()->Resolution(), resolution, 1e-9);
    EXPECT_EQ(std::wstring(again->Calibration()->MagnificationName().Safe()), L"Mag. 1");
    Shot("31-saved-picture-reopened");
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e::gl_session_working_day_test
