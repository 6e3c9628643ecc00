// A user's session with the calibration: a picture without one is calibrated by hand with a
// line of known length, then a magnification of the catalogue is chosen in the ribbon's lens
// menu, and the measure list follows each calibration.

#include <QTableView>

#include "application/window/dialog/calibration/AddLens.h"
#include "application/window/dialog/calibration/Base.h"
#include "application/window/dialog/calibration/Manual.h"
#include "application/window/dialog/calibration/PasswordInput.h"
#include "control/custom/Combo.h"
#include "control/custom/Edit.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e {
namespace {

namespace calibration = application::window::dialog::calibration;

constexpr unsigned kLensMenu = 483;
constexpr unsigned kCalibrationCommand = 485;
constexpr unsigned kLength = 400;

// The open window of a class among the top-level ones (modeless dialogs too); null when none.
template <class Window>
Window* Shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

QPushButton* OkButton(QWidget* dialog) { return dialog ? dialog->findChild<QPushButton*>("1") : nullptr; }

// Answers the add dialog with the names it proposes.
ModalAnswers::Answer AddWithProposedNames(const std::string& shot)
{
    return [shot](QWidget* top) {
        auto* dialog = qobject_cast<calibration::AddLens*>(top);
        if (!dialog)
            return false;
        Shot(shot, dialog);
        ModalAnswers::ClickLater(OkButton(dialog));
        return true;
    };
}

// The value column of the measure list's rows.
std::vector<double> Values(QAbstractItemView* list)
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
bool Shows(QAbstractItemView* list, double expected)
{
    for (double value : Values(list))
        if (std::abs(value - expected) <= 0.0051 + 1e-9 * std::abs(expected))
            return true;
    return false;
}

TEST(GlE2eCalibration, APictureCalibratedByHandThenAMagnificationOfTheCatalogueChangesItsMeasurements)
{
    if (RanAsParent(2))
        return;
    constexpr double kKnownLength = 100.0;  // μm, along the line the user lays
    // What the first run calibrated, for the next start to find.
    const fs::path kept = fs::path(qgetenv("HOME").toStdString()) / "calibrated-by-hand.txt";
    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenByDrop(PicturesFolder() / "particles.png");
    ASSERT_TRUE(camera && camera->Presenter() && camera->Calibration());
    ASSERT_TRUE(WaitFor([&] { return camera->Presenter()->ImageSize().x == Pictures::kWidth; }));
    if (Phase() == 2) {
        // The next start offers the catalogue of the store; the magnification calibrated by
        // hand has its value.
        const double resolution = std::stod(ReadFile(kept));
        ASSERT_TRUE(program.ChooseFromMenu(kLensMenu, {"Lens 1", "Adapter 1", "Mag. 1"}));
        EXPECT_NEAR(camera->Calibration()->Resolution(), resolution, 1e-9);
        Shot("11-started-again", program.Frame());
        program.Quit();
        return;
    }
    // A picture without the microscope's block has the default calibration.
    EXPECT_DOUBLE_EQ(camera->Calibration()->Resolution(), 1.0);
    Shot("01-uncalibrated-picture", program.Frame());

    // The installed settings hold no edit password, and none opens the catalogue: the site's
    // administrator puts one into the settings first, as plain text.
    ASSERT_TRUE(IEnvironment::Instance()->SetLocalXmlStr(L"LOCAL/CALIBRATION/PASSWORD", L"lens-editor"));
    // The calibration command asks for the edit password once.
    ModalAnswers password;
    password.Then([](QWidget* top) {
        auto* dialog = qobject_cast<calibration::PasswordInput*>(top);
        QLineEdit* field = dialog ? dialog->findChild<QLineEdit*>("1029") : nullptr;
        if (!field)
            return false;
        QTest::keyClicks(field, "lens-editor");
        Shot("02-password", dialog);
        ModalAnswers::ClickLater(OkButton(dialog));
        return true;
    });
    program.ClickRibbon(kCalibrationCommand);
    calibration::Base* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = Shown<calibration::Base>()) != nullptr; })) << "no calibration dialog";
    EXPECT_TRUE(password.Done());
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

    // The first magnification is calibrated by hand.
    QTest::mouseClick(magnifications->viewport(), Qt::LeftButton, Qt::NoModifier,
                      magnifications->visualRect(magnifications->model()->index(0, 0)).center());
    EXPECT_EQ(dialog->CurrentMagnification(), 0);
    Click(dialog->Button(calibration::Base::kManualCalibration));
    calibration::Manual* manual = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (manual = Shown<calibration::Manual>()) != nullptr; })) << "no manual calibration";
    EXPECT_FALSE(dialog->isVisible());

    // The calibration line lies across the middle half of the view; the user drags its ends
    // onto the picture's pixels (100, 300) and (500, 300).
    Hand hand(camera);
    QWidget* window = camera->View();
    const QPointF start(0.25 * window->width(), 0.5 * window->height());
    const QPointF end(0.75 * window->width(), 0.5 * window->height());
    const QPoint grips[] = {start.toPoint(), end.toPoint()};
    const QPoint targets[] = {hand.At(100, 300), hand.At(500, 300)};
    hand.Drag(grips[0], targets[0]);
    hand.Drag(grips[1], targets[1]);
    // Each end moved by the drag; the dialog shows the line's length in picture pixels.
    const QPointF ends[] = {start + QPointF(targets[0] - grips[0]), end + QPointF(targets[1] - grips[1])};
    const double drawn = QLineF(ends[0], ends[1]).length() / camera->Presenter()->Zoom();
    ASSERT_GT(drawn, 300.0);
    control::custom::Edit* pixels = manual->PixelEdit();
    EXPECT_TRUE(WaitFor([&] { return std::abs(pixels->text().toDouble() - drawn) < 0.002; }, 5000))
        << pixels->text().toStdString() << " shown for a line of " << drawn << " pixels";
    EXPECT_FALSE(pixels->isEnabled());

    // The known length typed, its unit chosen.
    QLineEdit* scale = manual->ScaleCombo()->lineEdit();
    ASSERT_NE(scale, nullptr);
    QTest::mouseDClick(scale, Qt::LeftButton);
    QTest::keyClick(scale, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(scale, "100");
    EXPECT_TRUE(ChooseInCombo(manual->UnitCombo(), QStringLiteral("\u03BCm")));
    Shot("06-manual-calibration", program.Frame());
    const double shownPixels = pixels->text().toDouble();
    Click(OkButton(manual));
    ASSERT_TRUE(WaitFor([&] { return Shown<calibration::Manual>() == nullptr && dialog->isVisible(); }))
        << "the calibration dialog did not come back";
    // The catalogue holds the new value: 100 μm over the line's pixels.
    const double resolution = kKnownLength / shownPixels;
    EXPECT_EQ(magnifications->model()->index(0, 2).data().toString(), QString::number(resolution, 'f', 3));
    WriteFile(kept, QString::number(resolution, 'g', 17).toStdString());
    Shot("07-calibrated-magnification", dialog);

    // OK keeps the catalogue in the store and the ribbon's lens menu offers it.
    Click(OkButton(dialog));
    ASSERT_TRUE(WaitFor([&] { return calibration::Base::Open() == nullptr; }));
    EXPECT_TRUE(fs::is_regular_file(program.Vistrel() / "CalibrationData.cal"));
    EXPECT_TRUE(program.Frame()->isEnabled());

    // The picture takes the calibrated magnification from the lens menu.
    ASSERT_TRUE(program.ChooseFromMenu(kLensMenu, {"Lens 1", "Adapter 1", calibrated}, "08-lens-menu"))
        << "the lens menu does not offer " << calibrated.toStdString();
    EXPECT_NEAR(camera->Calibration()->Resolution(), resolution, 1e-9);
    EXPECT_EQ(camera->Calibration()->MagnificationName(), tools::string(calibrated.toStdWString().c_str()));

    // A length measured now is its drawn pixels times that resolution.
    ASSERT_TRUE(program.Offered(kLength));
    program.ClickRibbon(kLength);
    const QPointF clicked[] = {{150, 450}, {550, 150}};
    hand.Clicks({clicked[0], clicked[1]});
    QAbstractItemView* list = program.Application().MeasureList()->FindList(program.Frame()->Documents().front());
    ASSERT_TRUE(WaitFor([&] { return !Values(list).empty(); }, 5000)) << "no measurement";
    // The clicks land on whole window pixels: the length is that of the picture points they show.
    const double length = QLineF(hand.Window()->WindowToPicture(QPointF(hand.At(clicked[0].x(), clicked[0].y()))),
                                 hand.Window()->WindowToPicture(QPointF(hand.At(clicked[1].x(), clicked[1].y()))))
                              .length();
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
