// A user's session with the calibration: a picture without one is calibrated by hand with a
// line of known length, then a magnification of the catalogue is chosen in the ribbon's lens
// menu, and the measure list follows each calibration.

#include <QCursor>
#include <QTableView>
#include <QWheelEvent>

#include "control/custom/CommandIds.h"
#include "application/window/dialog/calibration/Manual.h"
#include "control/custom/Combo.h"
#include "control/custom/Edit.h"
#include "tests/e2e/CalibrationSteps.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e {
namespace {

using namespace zel::control::command;

constexpr unsigned kLensMenu = kCmdLensMenu;
constexpr unsigned kLength = kCmdMeasureLength;
constexpr unsigned kCalibrationInfo = kCmdShowCalibrationInfo;

// A manual calibration of the dialog's current magnification: the user drags the ends of the
// calibration line onto two pixels of the picture, types the known length, chooses its unit
// and confirms. The resolution (length units per picture pixel) the dialog wrote is returned,
// from the pixels it showed; 0 when the calibration failed. The drawn length is checked
// against the drag's geometry.
// With wheelSteps the user then turns the mouse wheel towards them over the view that many
// notches, which zooms in: the line stays where it lies in the window and covers fewer
// picture pixels.
double CalibrateByHand(Program& program, ICameraView* camera, calibration::Base* dialog, QPointF from, QPointF to,
                       const char* length, const QString& unit, const std::string& shot, int wheelSteps = 0)
{
    Click(dialog->Button(calibration::Base::kManualCalibration));
    calibration::Manual* manual = nullptr;
    if (!WaitFor([&] { return (manual = Shown<calibration::Manual>()) != nullptr; })) {
        ADD_FAILURE() << "no manual calibration";
        return 0.0;
    }
    EXPECT_FALSE(dialog->isVisible());

    // The calibration line lies across the middle half of the view.
    Hand hand(camera);
    QWidget* window = camera->View();
    const QPointF start(0.25 * window->width(), 0.5 * window->height());
    const QPointF end(0.75 * window->width(), 0.5 * window->height());
    const QPoint grips[] = {start.toPoint(), end.toPoint()};
    const QPoint targets[] = {hand.At(from.x(), from.y()), hand.At(to.x(), to.y())};
    hand.DragWindow(grips[0], targets[0]);
    hand.DragWindow(grips[1], targets[1]);
    // Each end moved by the drag; the dialog shows the line's length in picture pixels.
    const QPointF ends[] = {start + QPointF(targets[0] - grips[0]), end + QPointF(targets[1] - grips[1])};
    const double drawn = QLineF(ends[0], ends[1]).length() / camera->Presenter()->Zoom();
    control::custom::Edit* pixels = manual->PixelEdit();
    EXPECT_TRUE(WaitFor([&] { return std::abs(pixels->text().toDouble() - drawn) < 0.002; }, 5000))
        << pixels->text().toStdString() << " shown for a line of " << drawn << " pixels";
    EXPECT_FALSE(pixels->isEnabled());
    if (wheelSteps > 0) {
        const double before = camera->Presenter()->Zoom();
        QWidget* view = hand.Window();
        const QPoint centre = view->rect().center();
        QCursor::setPos(view->mapToGlobal(centre));
        for (int step = 0; step < wheelSteps; ++step) {
            QWheelEvent wheel(QPointF(centre), QPointF(view->mapToGlobal(centre)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
            QTest::qWait(30);
        }
        const double zoom = camera->Presenter()->Zoom();
        EXPECT_GT(zoom, before) << "the wheel did not zoom in";
        const double covered = QLineF(ends[0], ends[1]).length() / zoom;
        EXPECT_TRUE(WaitFor([&] { return std::abs(pixels->text().toDouble() - covered) < 0.002; }, 5000))
            << pixels->text().toStdString() << " shown for a line of " << covered << " pixels at zoom " << zoom;
    }

    // The known length typed over the proposed one, its unit chosen.
    QLineEdit* scale = manual->ScaleCombo()->lineEdit();
    QTest::mouseDClick(scale, Qt::LeftButton);
    QTest::keyClick(scale, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(scale, length);
    EXPECT_TRUE(ChooseInCombo(manual->UnitCombo(), unit));
    Shot(shot, program.Frame());
    const double shown = pixels->text().toDouble();
    Click(OkButton(manual));
    if (!WaitFor([&] { return Shown<calibration::Manual>() == nullptr && dialog->isVisible(); })) {
        ADD_FAILURE() << "the calibration dialog did not come back";
        return 0.0;
    }
    return shown > 0.0 ? std::stod(length) / shown : 0.0;
}

// Closes the calibration dialog with OK, which keeps the catalogue in the store.
void KeepCatalogue(Program& program, calibration::Base* dialog)
{
    Click(OkButton(dialog));
    EXPECT_TRUE(WaitFor([&] { return calibration::Base::Open() == nullptr; }));
    EXPECT_TRUE(fs::is_regular_file(program.Vistrel() / "CalibrationData.cal"));
    EXPECT_TRUE(program.Frame()->isEnabled());
}

// A length drawn with the length tool between two picture pixels; its length in picture
// pixels as the clicks drew it (they land on whole window pixels), 0 when no row came.
double MeasureLength(Program& program, ICameraView* camera, QAbstractItemView* list, QPointF from, QPointF to)
{
    const size_t before = Values(list).size();
    program.ClickRibbon(kLength);
    Hand hand(camera);
    hand.Clicks({from, to});
    if (!WaitFor([&] { return Values(list).size() > before; }, 5000))
        return 0.0;
    return QLineF(hand.Window()->WindowToPicture(QPointF(hand.At(from.x(), from.y()))),
                  hand.Window()->WindowToPicture(QPointF(hand.At(to.x(), to.y()))))
        .length();
}

QAbstractItemView* MeasureListOf(Program& program)
{
    return program.Application().MeasureList()->FindList(program.Frame()->Documents().front());
}

const QString kMicrometre = QStringLiteral("\u03BCm");

TEST(GlE2eCalibration, APictureCalibratedByHandThenAMagnificationOfTheCatalogueChangesItsMeasurements)
{
    if (RanAsParent(2))
        return;
    // What the first run calibrated, for the next start to find.
    const fs::path kept = fs::path(qgetenv("HOME").toStdString()) / "calibrated-by-hand.txt";
    Program program;
    ASSERT_TRUE(program.Started());
    // The user works in the pictures' folder (the next start shows it again).
    if (Phase() == 1)
        program.Browse(PicturesFolder());
    ICameraView* camera = program.OpenShown(PicturesFolder() / "particles.png");
    ASSERT_TRUE(camera && camera->Calibration());
    if (Phase() == 2) {
        // The next start offers the catalogue of the store; the magnification calibrated by
        // hand has its value.
        const double resolution = std::stod(ReadFile(kept));
        ASSERT_TRUE(program.ChooseFromMenu(kLensMenu, {"Lens 1", "Adapter 1", "Mag. 1"}));
        EXPECT_NEAR(camera->Calibration()->Resolution(), resolution, 1e-9);
        QAbstractItemView* list = MeasureListOf(program);
        const double length = MeasureLength(program, camera, list, {100, 500}, {700, 500});
        ASSERT_GT(length, 0.0) << "no measurement";
        EXPECT_TRUE(Shows(list, length * resolution)) << RowTexts(list).join("\n").toStdString();
        Shot("11-started-again", program.Frame());

        // The other magnification calibrated in millimetres: the list, in micrometres, converts.
        calibration::Base* dialog = OpenCalibrationDialog(program);
        ASSERT_NE(dialog, nullptr) << "no calibration dialog";
        ClickRow(dialog->List(calibration::Base::kMagnificationList), 1);
        const double millimetres = CalibrateByHand(program, camera, dialog, {100, 100}, {600, 100}, "0.2", "mm", "12-manual-calibration-in-mm", 2);
        ASSERT_GT(millimetres, 0.0);
        KeepCatalogue(program, dialog);
        ASSERT_TRUE(program.ChooseFromMenu(kLensMenu, {"Lens 1", "Adapter 1", "Mag. 2"}));
        EXPECT_NEAR(camera->Calibration()->Resolution(), millimetres, 1e-12);
        EXPECT_TRUE(WaitFor([&] { return Shows(list, length * millimetres * 1000.0); }, 5000))
            << RowTexts(list).join("\n").toStdString() << " lacks " << length * millimetres * 1000.0;
        Shot("13-length-calibrated-in-mm", program.Frame());
        // The picture's calibration overlay names the magnification in use.
        program.ClickRibbon(kCalibrationInfo);
        EXPECT_TRUE(camera->ShapeController()->ShowSystemShape(IShape::eSystemCalibrationInfo));
        Shot("14-calibration-info", program.Frame());
        program.Quit();
        return;
    }
    // A picture without the microscope's block has the default calibration.
    EXPECT_DOUBLE_EQ(camera->Calibration()->Resolution(), 1.0);
    Shot("01-uncalibrated-picture", program.Frame());

    // A fresh installation has no edit password yet: the empty one opens the catalogue.
    calibration::Base* dialog = OpenCalibrationDialog(program, "02-password");
    ASSERT_NE(dialog, nullptr) << "no calibration dialog";
    QTableView* lenses = dialog->List(calibration::Base::kLensList);
    QTableView* magnifications = dialog->List(calibration::Base::kMagnificationList);
    Shot("03-calibration-dialog", dialog);

    // The first start provisions no catalogue: the user adds a lens (with its first adapter
    // and magnification) and a second magnification.
    if (lenses->model()->rowCount() == 0) {
        ModalAnswers adding;
        adding.Then(AddWithProposedNames("04-add-lens"));
        Click(dialog->Button(calibration::Base::kAddLens));
        ASSERT_TRUE(WaitFor([&] { return adding.Done() && lenses->model()->rowCount() == 1; }));
    }
    ASSERT_EQ(RowTexts(lenses).value(0), "Lens 1");
    {
        ModalAnswers adding;
        adding.Then(AddWithProposedNames("05-add-magnification"));
        Click(dialog->Button(calibration::Base::kAddMagnification));
        ASSERT_TRUE(WaitFor([&] { return adding.Done() && magnifications->model()->rowCount() == 2; }));
    }
    const QString calibrated = magnifications->model()->index(0, 0).data().toString();
    const QString other = magnifications->model()->index(1, 0).data().toString();
    EXPECT_EQ(calibrated, "Mag. 1");
    EXPECT_EQ(other, "Mag. 2");
    // The new magnifications have the default value, 1600 μm over 1600 pixels.
    EXPECT_EQ(magnifications->model()->index(1, 2).data().toString(), "1.000");

    // The first magnification is calibrated by hand: 100 μm along 400 pixels of the picture.
    ClickRow(magnifications, 0);
    EXPECT_EQ(dialog->CurrentMagnification(), 0);
    const double resolution = CalibrateByHand(program, camera, dialog, {100, 300}, {500, 300}, "100", kMicrometre, "06-manual-calibration");
    ASSERT_GT(resolution, 0.0);
    // The catalogue holds the new value.
    EXPECT_EQ(magnifications->model()->index(0, 2).data().toString(), QString::number(resolution, 'f', 3));
    WriteFile(kept, QString::number(resolution, 'g', 17).toStdString());
    Shot("07-calibrated-magnification", dialog);
    KeepCatalogue(program, dialog);

    // The picture takes the calibrated magnification from the lens menu.
    ASSERT_TRUE(program.ChooseFromMenu(kLensMenu, {"Lens 1", "Adapter 1", calibrated}, "08-lens-menu"))
        << "the lens menu does not offer " << calibrated.toStdString();
    EXPECT_NEAR(camera->Calibration()->Resolution(), resolution, 1e-9);
    EXPECT_EQ(camera->Calibration()->MagnificationName(), tools::string(calibrated.toStdWString().c_str()));

    // A length measured now is its drawn pixels times that resolution.
    QAbstractItemView* list = MeasureListOf(program);
    const double length = MeasureLength(program, camera, list, {150, 450}, {550, 150});
    ASSERT_GT(length, 0.0) << "no measurement";
    EXPECT_TRUE(Shows(list, length * resolution)) << RowTexts(list).join("\n").toStdString() << " lacks " << length * resolution;
    Shot("09-length-calibrated-by-hand", program.Frame());

    // Another magnification of the catalogue: the measurement follows its resolution.
    QStringList checked;
    ASSERT_TRUE(program.ChooseFromMenu(kLensMenu, {"Lens 1", "Adapter 1", other}, std::string(), &checked));
    EXPECT_EQ(checked, QStringList{calibrated}) << "the menu marks the magnification in use";
    EXPECT_DOUBLE_EQ(camera->Calibration()->Resolution(), 1.0);
    EXPECT_TRUE(WaitFor([&] { return Shows(list, length * 1.0); }, 5000))
        << RowTexts(list).join("\n").toStdString() << " lacks " << length;
    EXPECT_FALSE(Shows(list, length * resolution));
    Shot("10-length-at-another-magnification", program.Frame());
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e
