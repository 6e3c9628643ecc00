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
#include "control/custom/Combo.h"
#include "control/custom/Edit.h"
#include "control/window/ImageSave.h"
#include "measure/main/CameraView.h"
#include "measure/main/ImageView.h"
#include "shape/base/NormalShape.h"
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

// A turn of the server's mouse wheel over a point of a widget, `notches` notches towards the
// user (which zooms in) or, when negative, away from the user.
bool Wheel(QWidget* widget, QPoint at, int notches)
{
    const QPoint global = widget->mapToGlobal(at);
    QStringList arguments{QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                          QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("--repeat"),
                          QString::number(std::abs(notches)), QStringLiteral("--delay"), QStringLiteral("80"),
                          notches > 0 ? QStringLiteral("5") : QStringLiteral("4")};
    return xinput::Run(arguments);
}

// The picture pixels the calibration line covers at the view's zoom, as the dialog shows them.
double LinePixels(ICameraView* camera)
{
    const double zoom = camera->Presenter()->Zoom();
    return zoom > 0.0 ? camera->ShapeController()->ManualCalibLineLength() / zoom : 0.0;
}

// While the manual calibration's dialog is up, the picture under it is zoomed with the wheel
// and the keys and panned with the arrows and a drag, through the server's mouse and keys, so
// that the line's ends can be laid on single pixels; the dialog stays in front with what the
// user typed in it, and its pixels follow the view.
TEST_F(GlE2eWorkingDay, UnderTheManualCalibrationThePictureZoomsAndPans)
{
    if (mParent)
        return;
    Program& program = *mProgram;
    ICameraView* camera = program.OpenShown(PicturesFolder() / "particles.png");
    ASSERT_NE(camera, nullptr);
    calibration::Base* dialog = CalibrationWithALens(program);
    ASSERT_NE(dialog, nullptr) << "no calibration dialog";
    calibration::Manual* manual = StartManual(dialog);
    ASSERT_NE(manual, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manual, 5000));
    QTest::qWait(200);
    control::custom::Edit* pixels = manual->PixelEdit();
    const auto showsTheLine = [&] { return std::abs(pixels->text().toDouble() - LinePixels(camera)) < 0.002; };

    // The known length typed into the dialog first.
    QLineEdit* scale = manual->ScaleCombo()->lineEdit();
    ASSERT_TRUE(xinput::Click(scale));
    ASSERT_TRUE(WaitFor([&] { return scale->hasFocus(); }, 3000)) << "the click did not reach the dialog's length";
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+a")));
    for (const char* key : {"2", "5", "0"})
        ASSERT_TRUE(xinput::Key(QString::fromLatin1(key)));
    ASSERT_TRUE(WaitFor([&] { return scale->text() == QStringLiteral("250"); }, 3000)) << scale->text().toStdString();

    // The wheel over the picture, away from the line, zooms in about the pointer.
    measure::main::CameraView* window = Window(camera);
    const QPoint aside(window->width() / 2, window->height() / 5);
    const double fit = camera->Presenter()->Zoom();
    ASSERT_TRUE(Wheel(window, aside, 3));
    ASSERT_TRUE(WaitFor([&] { return camera->Presenter()->Zoom() > fit * 1.2; }, 3000)) << "the wheel did not zoom";
    EXPECT_TRUE(WaitFor(showsTheLine, 3000)) << pixels->text().toStdString() << " shown for " << LinePixels(camera);

    // A click on the picture beside the line gives it the keys: + zooms, an arrow pans.
    ASSERT_TRUE(xinput::Click(window, aside));
    QTest::qWait(300);
    const double wheeled = camera->Presenter()->Zoom();
    ASSERT_TRUE(xinput::Key(QStringLiteral("plus")));
    EXPECT_TRUE(WaitFor([&] { return camera->Presenter()->Zoom() > wheeled; }, 3000)) << "+ did not zoom";
    QPointF corner = window->WindowToPicture(QPointF(0, 0));
    ASSERT_TRUE(xinput::Key(QStringLiteral("Right")));
    EXPECT_TRUE(WaitFor([&] { return window->WindowToPicture(QPointF(0, 0)).x() > corner.x() + 1.0; }, 3000))
        << "the arrow did not pan";

    // A drag on the picture beside the line moves the picture, not the line.
    corner = window->WindowToPicture(QPointF(0, 0));
    const double length = camera->ShapeController()->ManualCalibLineLength();
    QProcess drag;
    xinput::StartDrag(drag, window->mapToGlobal(aside), window->mapToGlobal(aside + QPoint(-120, 0)));
    ASSERT_TRUE(WaitFor([&] { return drag.state() == QProcess::NotRunning; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return window->WindowToPicture(QPointF(0, 0)).x() > corner.x() + 10.0; }, 3000))
        << "the drag did not pan";
    EXPECT_NEAR(camera->ShapeController()->ManualCalibLineLength(), length, 1e-9) << "the drag moved the line";
    EXPECT_TRUE(WaitFor(showsTheLine, 3000)) << pixels->text().toStdString() << " shown for " << LinePixels(camera);
    Shot("40-manual-calibration-zoomed-and-panned");

    // The line's end is still taken by a drag of its grip.
    const QPoint grip = QPoint(window->width() / 4, window->height() / 2);
    xinput::StartDrag(drag, window->mapToGlobal(grip), window->mapToGlobal(grip + QPoint(0, 40)));
    ASSERT_TRUE(WaitFor([&] { return drag.state() == QProcess::NotRunning; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return std::abs(camera->ShapeController()->ManualCalibLineLength() - length) > 1.0; }, 3000))
        << "the line's end did not follow its grip";
    EXPECT_TRUE(WaitFor(showsTheLine, 3000));

    // The dialog kept its length and takes the click on its OK: it is in front.
    EXPECT_TRUE(manual->isVisible());
    EXPECT_EQ(scale->text().toStdString(), "250");
    ASSERT_TRUE(xinput::Click(DialogButton(manual, "1")));
    ASSERT_TRUE(WaitFor([&] { return Shown<calibration::Manual>() == nullptr && dialog->isVisible(); }, 5000))
        << "the dialog's OK was not reached";
    Click(DialogButton(dialog, "2"));
    ASSERT_TRUE(WaitFor([&] { return calibration::Base::Open() == nullptr; }, 5000));
    program.Quit();
}


// Where the overlays of a picture's view lie in the view, in the order of the types.
std::vector<QRectF> OverlayBoxes(ICameraView* camera, std::initializer_list<IShape::eType> types)
{
    std::vector<QRectF> boxes;
    for (IShape::eType type : types) {
        auto* shape = dynamic_cast<shape::base::NormalShape*>(camera->ShapeController()->SystemShape(type));
        const tools::direct2d::rectf box = shape ? shape->_OutsideRect(0.0f) : tools::direct2d::rectf();
        boxes.emplace_back(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
    }
    return boxes;
}

// The overlays of a picture stay in their corners while another picture is open in front of
// it, and are there when the user comes back to it: the window behind keeps the size of the
// document area, and nothing pushes its boxes into the corner of a small window, from where
// they would come back piled on one another in the middle of the picture.
TEST_F(GlE2eWorkingDay, APicturesOverlaysStayInTheirCornersBehindTheNextPicture)
{
    if (mParent)
        return;
    Program& program = *mProgram;
    ICameraView* camera = program.OpenShown(PicturesFolder() / "particles.png");
    ASSERT_NE(camera, nullptr);
    QMdiArea* area = program.Frame()->MdiArea();
    QMdiSubWindow* first = area->activeSubWindow();
    const std::initializer_list<IShape::eType> overlays = {IShape::eSystemScale, IShape::eSystemScaleInfo,
                                                           IShape::eSystemCalibrationInfo, IShape::eSystemImageInfo,
                                                           IShape::eSystemCalendar};
    // Shown from the ribbon's Overlay tab, as the user shows them.
    for (unsigned command : {kCmdShowScale, kCmdShowCalibrationInfo, kCmdShowImageInfo, kCmdShowDateStamp})
        program.ClickRibbon(command);
    ASSERT_TRUE(WaitFor([&] { return camera->ShapeController()->ShowSystemShape(IShape::eSystemCalendar); }, 3000));
    QTest::qWait(1000);
    const std::vector<QRectF> before = OverlayBoxes(camera, overlays);
    Shot("50-overlays-in-their-corners");

    ASSERT_NE(program.OpenShown(PicturesFolder() / "stripes.png"), nullptr);
    QTest::qWait(500);
    ASSERT_TRUE(xinput::Key(QStringLiteral("ctrl+Prior")));
    ASSERT_TRUE(WaitFor([&] { return area->activeSubWindow() == first; }, 3000)) << "Ctrl+PgUp did not go back";
    QTest::qWait(1000);
    const std::vector<QRectF> after = OverlayBoxes(camera, overlays);
    Shot("51-overlays-after-the-next-picture");
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_FALSE(before[i].isEmpty()) << "overlay " << i << " has no box";
        EXPECT_NEAR(after[i].left(), before[i].left(), 1.0) << "overlay " << i;
        EXPECT_NEAR(after[i].top(), before[i].top(), 1.0) << "overlay " << i;
    }
    program.Quit();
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
