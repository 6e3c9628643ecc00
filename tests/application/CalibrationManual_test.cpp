// The manual calibration started from the calibration dialog: the pixels from the calibration
// line and the zoom, the user's own pixels, the refusal of values of 0 or less, the value
// written on OK and the interface given back either way.

#include <QCheckBox>
#include <QComboBox>

#include "application/window/dialog/calibration/Manual.h"
#include "control/custom/Combo.h"
#include "control/custom/Edit.h"
#include "tests/application/CalibrationFixture.h"

namespace zel::test {
namespace {

using application::window::dialog::calibration::Manual;

// A catalogue that came from the microscope: its lens is not the user's, so an updated
// magnification shows "○". Its second magnification has no value (a hand-made store).
const wchar_t* kDeviceStore =
    L"100\r\n"
    L"0\t0\t0\t0\tScope\t1\t0\t0\t0\t\r\n"
    L"1\t0\t1\t0\tC-mount\t1\t0\t0.000000\t\t\r\n"
    L"2\t0\t1\t1\tx100\t0\t-1\t\t\t\r\n"
    L"2\t0\t1\t2\tbare\t0\t-1\t\t\t\r\n"
    L"3\t0\t1\t1\t\t1600.000000\t1600.000000\t1\t100.000000\tDefault\r\n";

// Each test starts with a dialog open on the catalogue in kDeviceStore, where x100 has a value and
// the second magnification, bare, has none.
class GuiCalibrationManual : public CalibrationWorldBase {
protected:
    void SetUp() override
    {
        CalibrationWorldBase::SetUp();
        // The base SetUp has already initialized the manager, so a store file written now has to
        // be loaded through CancelData. Both steps come before OpenDialog so that the dialog's
        // lists are filled from this catalogue.
        Write(StoreFile(), Utf16(kDeviceStore));
        ASSERT_TRUE(mManager->CancelData());
        mDialog = OpenDialog();
        ASSERT_TRUE(mDialog);
    }

    // Asks for a manual calibration of the selected magnification. The result is null when the
    // dialog refused to start one, so tests that go on to use it assert on it first.
    Manual* Start()
    {
        mDialog->OnManualCalibration();
        Pump(10);
        return mDialog->ManualDialog();
    }

    // Announces a changed calibration line. Set mLength and the zoom before calling; the short
    // pump lets the notification take effect before the pixel field is read.
    static void LineChanged()
    {
        tools::container::sptr<IEvent> event(new IEvent(IEvent::eCalibrationLine));
        ICommunicator::Notify(event);
        Pump(10);
    }

    // Looks the value up in the manager on each call, so it reflects what was really written and
    // not what the dialog shows. The names must match those in kDeviceStore.
    ICalibration::IInfo* Value() { return mManager->Info(L"Scope", L"C-mount", L"x100"); }

    // Turns null by itself when a test deletes the dialog.
    QPointer<Base> mDialog;
};

TEST_F(GuiCalibrationManual, StartingLocksTheViewAndHidesTheCalibrationDialog)
{
    Manual* manual = Start();
    ASSERT_TRUE(manual && manual->isVisible());
    EXPECT_FALSE(mDialog->isVisible());
    // The main window has to accept input while the manual calibration runs, unlike while the
    // calibration dialog is shown.
    EXPECT_TRUE(mMain.isEnabled());
    EXPECT_EQ(1, mApp.Count("Lock(true)"));
    EXPECT_EQ(1, mApp.Count("LockFrame(true)"));
    EXPECT_EQ(std::vector<bool>{true}, mController.mModes);
    EXPECT_EQ("Scope C-mount x100", manual->windowTitle().toStdString());
    EXPECT_EQ("100.000", manual->ScaleCombo()->currentText().toStdString());
    EXPECT_EQ("μm", manual->UnitCombo()->currentText().toStdString());
    EXPECT_EQ("Default", manual->CommentEdit()->text().toStdString());
    EXPECT_FALSE(manual->PixelEdit()->isEnabled());
}

TEST_F(GuiCalibrationManual, ThePixelsFollowTheLineOverTheZoomUntilTheUserEntersThem)
{
    mView.mPresenter.mZoom = 2.0;
    mController.mLength = 200.0;
    Manual* manual = Start();
    ASSERT_TRUE(manual);
    // A line of 200 at zoom 2 gives 200 / 2 = 100 pixels; the later 250.5 gives 125.25.
    EXPECT_EQ("100.000", manual->PixelEdit()->text().toStdString());
    mController.mLength = 250.5;
    LineChanged();
    EXPECT_EQ("125.250", manual->PixelEdit()->text().toStdString());

    manual->ManualPixel()->setChecked(true);
    EXPECT_TRUE(manual->PixelEdit()->isEnabled());
    manual->PixelEdit()->setText("400");
    // Were the line still followed, this change would replace the entered 400 with 10 / 2 = 5.000.
    mController.mLength = 10.0;
    LineChanged();
    EXPECT_EQ("400", manual->PixelEdit()->text().toStdString());

    mView.mPresenter.mZoom = 0.0;
    // Unchecking takes the pixels from the line again at once, without a new line event; here that
    // would divide 10 by a zoom of 0.
    manual->ManualPixel()->setChecked(false);
    EXPECT_EQ("0.000", manual->PixelEdit()->text().toStdString()) << "a zoom of 0 gives 0";
}

TEST_F(GuiCalibrationManual, OkWritesTheValueMarksItUpdatedAndGivesTheInterfaceBack)
{
    Manual* manual = Start();
    ASSERT_TRUE(manual);
    QPointer<Manual> guard(manual);
    manual->ManualPixel()->setChecked(true);
    manual->PixelEdit()->setText("400");
    manual->ScaleCombo()->setEditText("100");
    manual->CommentEdit()->setText("stage micrometer");
    QMetaObject::invokeMethod(manual, "accept");
    // The dialog is deleted through the event loop after accept, so the test waits for the guard
    // to clear before checking what was written.
    ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));

    EXPECT_DOUBLE_EQ(400.0, Value()->Pixel());
    EXPECT_DOUBLE_EQ(100.0, Value()->Scale());
    // The resolution is scale over pixels: 100 / 400 = 0.25 μm per pixel.
    EXPECT_DOUBLE_EQ(0.25, Value()->Resolution());
    EXPECT_EQ(IUnit::um, Value()->Unit());
    EXPECT_EQ(L"stage micrometer", std::wstring(Value()->Comment().Safe()));
    QTableView* mags = mDialog->List(Base::kMagnificationList);
    EXPECT_EQ("0.250", Column(mags, 2).front().toStdString());
    // Column 4 holds the updated mark, which appears because this lens came from the microscope.
    EXPECT_EQ("○", Column(mags, 4).front().toStdString());
    EXPECT_EQ(0, Selected(mags));

    EXPECT_TRUE(mDialog->isVisible());
    EXPECT_FALSE(mMain.isEnabled());
    EXPECT_EQ(1, mApp.Count("Lock(false)"));
    EXPECT_EQ(1, mApp.Count("LockFrame(false)"));
    EXPECT_EQ((std::vector<bool>{true, false}), mController.mModes);
}

// Each case spoils one field and leaves the other valid, so the focus must land on the spoiled
// one. "nan" needs its own case because a plain "<= 0" comparison is false for it.
TEST_F(GuiCalibrationManual, ValuesOfZeroOrLessKeepTheDialogOpenAndWriteNothing)
{
    struct Case {
        const char* pixel;
        const char* scale;
        bool pixelFocused;
    } cases[] = {
        {"0", "100", true}, {"-4", "100", true}, {"", "100", true}, {"nan", "100", true},
        {"400", "0", false}, {"400", "-1", false}, {"400", "", false},
    };
    Manual* manual = Start();
    ASSERT_TRUE(manual);
    // A widget has keyboard focus only in the active window, and the focus checks below depend on
    // that.
    manual->activateWindow();
    manual->ManualPixel()->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pixel) + " / " + c.scale);
        manual->PixelEdit()->setText(c.pixel);
        manual->ScaleCombo()->setEditText(c.scale);
        QMetaObject::invokeMethod(manual, "accept");
        Pump(10);
        // Stops the test if the dialog has gone, since manual is a raw pointer that would then
        // dangle.
        ASSERT_TRUE(mDialog->ManualDialog());
        EXPECT_TRUE(manual->isVisible());
        QWidget* focused = c.pixelFocused ? static_cast<QWidget*>(manual->PixelEdit()) : manual->ScaleCombo();
        // An editable combo box may pass the focus to its inner line edit, so a focused child
        // counts too.
        EXPECT_TRUE(focused->hasFocus() || focused->isAncestorOf(QApplication::focusWidget()));
        EXPECT_DOUBLE_EQ(1.0, Value()->Resolution());
    }
    EXPECT_EQ("", Column(mDialog->List(Base::kMagnificationList), 4).front().toStdString());
}

TEST_F(GuiCalibrationManual, CancelWritesNothingAndRestoresEverything)
{
    Manual* manual = Start();
    ASSERT_TRUE(manual);
    QPointer<Manual> guard(manual);
    manual->ManualPixel()->setChecked(true);
    // Differs from the stored 1600, so a value written despite the cancel would show.
    manual->PixelEdit()->setText("400");
    QMetaObject::invokeMethod(manual, "reject");
    ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));
    EXPECT_DOUBLE_EQ(1600.0, Value()->Pixel());
    EXPECT_TRUE(mDialog->isVisible());
    EXPECT_EQ(1, mApp.Count("Lock(false)"));
    EXPECT_EQ(1, mApp.Count("LockFrame(false)"));
    EXPECT_EQ((std::vector<bool>{true, false}), mController.mModes);
}

TEST_F(GuiCalibrationManual, AMagnificationWithoutAValueNeverLocksTheInterface)
{
    // Row 1 is bare, which has no value record in the store.
    Pick(mDialog->List(Base::kMagnificationList), 1);
    EXPECT_EQ(nullptr, Start());
    EXPECT_EQ(0, mApp.Count("Lock(true)"));
    EXPECT_TRUE(mDialog->isVisible());
    // The refusal comes before the view's controller is switched, so there is nothing to undo.
    EXPECT_TRUE(mController.mModes.empty());
    ASSERT_TRUE(SpinFor([&] { return !mAnswerer.mMessages.empty(); }));
    EXPECT_EQ(control::Lookup(L"この倍率には校正値がありません"), mAnswerer.mMessages.back());
}

TEST_F(GuiCalibrationManual, ClosingTheCalibrationDialogEndsARunningCalibration)
{
    Manual* manual = Start();
    ASSERT_TRUE(manual);
    QPointer<Manual> guard(manual);
    // Disabled on purpose, so that the check below proves that closing the dialog enables the
    // window again.
    mMain.setEnabled(false);  // as a calibration dialog leaves it while it is shown
    delete mDialog.data();
    ASSERT_TRUE(SpinFor([&] { return guard.isNull(); }));
    EXPECT_TRUE(mMain.isEnabled());
    EXPECT_EQ((std::vector<bool>{true, false}), mController.mModes);
    EXPECT_EQ(1, mApp.Count("Lock(false)"));
    EXPECT_EQ(1, mApp.Count("LockFrame(false)"));
}

TEST_F(GuiCalibrationManual, WithoutAnActiveViewNothingStarts)
{
    // Only the view widget is taken away; the active camera view and its controller stay set.
    mApp.mActiveView = nullptr;
    EXPECT_EQ(nullptr, Start());
    EXPECT_EQ(0, mApp.Count("Lock(true)"));
    EXPECT_TRUE(mDialog->isVisible());
}

}  // namespace
}  // namespace zel::test
