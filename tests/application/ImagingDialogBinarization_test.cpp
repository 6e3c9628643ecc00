#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTabBar>

#include "application/window/dialog/ColorButton.h"
#include "application/window/dialog/imaging/TabBinarization.h"
#include "application/window/dialog/imaging/TabFilter.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "application/window/dialog/imaging/TabPickupColor.h"
#include "control/custom/ColorPicker.h"
#include "control/custom/Edit2.h"
#include "control/custom/Histogram.h"
#include "control/custom/Slider.h"
#include "interface/IPickupColorEvent.h"
#include "tests/application/ImagingDialogFixture.h"
#include "tests/interface/environment_fixture.h"

namespace zel::application::test {
namespace {

using namespace window::dialog::imaging;

class GuiBinarizationDialogThreads : public GuiImagingDialogFixture {
protected:
    static bool Hidden(QWidget* page, int id)
    {
        QWidget* control = page->findChild<QWidget*>(QString::number(id));
        return control && control->isHidden();
    }
    static bool Binary(const wic& picture)
    {
        for (int y = 0; y < picture.Height(); y += 7)
            for (int x = 0; x < picture.Width(); x += 7) {
                const QRgb p = picture.Image()->pixel(x, y);
                if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p) || (qRed(p) != 0 && qRed(p) != 255))
                    return false;
            }
        return true;
    }
};

// Image mode: the binarised preview at once, the count options hidden, the shapes hidden
// while it is open; OK keeps the binary picture at its full size.
TEST_F(GuiBinarizationDialogThreads, ImageModePreviewsAndOkKeepsTheWholeBinaryPicture)
{
    UsePicture(Micrograph(203, 150));
    const wic original = mFile.Image();
    {
        TabParent dialog(TabParent::eImage, TabParent::eBinarization, nullptr);
        dialog.show();
        ASSERT_TRUE(dialog.Ready());
        EXPECT_EQ(QString::fromStdWString(L"画像調整 - 二値化"), dialog.windowTitle());
        EXPECT_TRUE(mController.mHidden);
        EXPECT_FALSE(mController.mAutoCount);
        EXPECT_EQ(1, dialog.Tab()->currentIndex());
        ASSERT_NE(nullptr, dynamic_cast<TabBinarization*>(dialog.Page(1)));
        for (int id : {1057, 1011, 1014, 1015, 1032, 1033, 1034, 1025, 1026, 1027})
            EXPECT_TRUE(Hidden(dialog.Page(1), id)) << id;
        EXPECT_FALSE(dialog.findChild<QDialogButtonBox*>()->isHidden());
        dialog.FinishPreview();
        EXPECT_TRUE(Binary(mApp.mImage));
        EXPECT_EQ(203, mApp.mImage.Width());

        // Reversing runs the preview again with the reverse flag.
        auto* page = static_cast<TabBinarization*>(dialog.Page(1));
        const wic first = mApp.mImage;
        page->ReverseBox()->click();
        dialog.FinishPreview();
        EXPECT_TRUE(dialog.Filter()->Reverse());
        EXPECT_EQ(qRed(first.Image()->pixel(3, 3)), 255 - qRed(mApp.mImage.Image()->pixel(3, 3)));

        dialog.OnOK();
        EXPECT_EQ(203, mFile.Image().Width());
        EXPECT_EQ(150, mFile.Image().Height());
        EXPECT_TRUE(Binary(mFile.Image()));
        EXPECT_EQ(1, mView.Count("SetModifiedFlag"));
    }
    EXPECT_FALSE(mController.mHidden);
}

TEST_F(GuiBinarizationDialogThreads, ImageModeCancelShowsTheUnprocessedPicture)
{
    const wic original = mApp.mImage.Clone();
    TabParent dialog(TabParent::eImage, TabParent::eBinarization, nullptr);
    dialog.show();
    dialog.FinishPreview();
    EXPECT_FALSE(SamePixels(original, mApp.mImage));
    dialog.OnCancel();
    EXPECT_TRUE(SamePixels(original, mApp.mImage));
    EXPECT_TRUE(SamePixels(original, mFile.Image()));
}

TEST_F(GuiBinarizationDialogThreads, ImageModeRefusesAnUnsupportedPicture)
{
    wic tall;
    tall.Create(10.0f, 8801.0f);
    UsePicture(tall);
    mApp.Clear();
    TabParent dialog(TabParent::eImage, TabParent::eBinarization, nullptr);
    EXPECT_EQ(QDialog::Rejected, dialog.exec());
    EXPECT_FALSE(dialog.Ready());
    EXPECT_EQ(1, mMessages.size());
    EXPECT_EQ(0, mApp.Count("Image(wic)"));
}

// Measurement mode edits the defaults without a selection, recounts every selected count
// with the same binarisation, and hides OK, Cancel and the colour page's back colour.
TEST_F(GuiBinarizationDialogThreads, MeasurementModeEditsTheDefaultsOrTheSelectedCounts)
{
    IBinarization::Initialize();
    {
        TabParent dialog(TabParent::eMeasure, TabParent::ePickupColor, nullptr);
        dialog.show();
        ASSERT_TRUE(dialog.Ready());
        EXPECT_TRUE(mController.mAutoCount);
        EXPECT_FALSE(mController.mHidden);
        EXPECT_TRUE(dialog.findChild<QDialogButtonBox*>()->isHidden());
        EXPECT_EQ(IBinarization::DefBinarization(), dialog.Filter());
        EXPECT_TRUE(dialog.Filter()->PickupMode());
        auto* page = static_cast<TabPickupColor*>(dialog.Page(1));
        EXPECT_TRUE(Hidden(page, 1070));
        EXPECT_TRUE(Hidden(page, 1012));
        EXPECT_FALSE(Hidden(page, 1015));
        page->MinArea().edit->Value(300);
        page->OnChangeControlValue(page->MinArea().slider);
        EXPECT_EQ(300, mSetting.mAutoCountAreaMin);
        page->MaxRatio().edit->Value(25.0);
        page->OnChangeControlValue(page->MaxRatio().slider);
        EXPECT_FLOAT_EQ(0.25f, mSetting.mAutoCountAreaMaxRatio);
        dialog.OnCancel();
        EXPECT_EQ(0, int(mController.mMode));
        EXPECT_EQ(1, mController.Count("Mode(0)"));
    }
    EXPECT_FALSE(mController.mAutoCount);

    CountShape first, second;
    mController.mSelection = {&first.shape, &second.shape};
    TabParent dialog(TabParent::eMeasure, TabParent::eBinarization, nullptr);
    dialog.show();
    EXPECT_EQ(&first.binarization, dialog.Filter());
    auto* page = static_cast<TabBinarization*>(dialog.Page(1));
    EXPECT_EQ("3", page->Smooth().edit->text());
    EXPECT_EQ("50.00", page->MaxRatio().edit->text());
    page->HistogramControl()->SetRange(40, 90);
    page->Smooth().edit->Value(5);
    page->OnChangeControlValue(page->Smooth().slider);
    for (CountShape* count : {&first, &second}) {
        EXPECT_EQ(1, count->shape.mRecalcs);
        EXPECT_EQ(5, count->smooth);
        EXPECT_EQ(40, count->binarization.MinThreshold());
        EXPECT_EQ(90, count->binarization.MaxThreshold());
    }
    // Another count selected: the pages show its options.
    CountShape third;
    third.smooth = 7;
    third.binarization.MaxThreshold() = 33;
    mController.mSelection = {&third.shape};
    // The controller tells of the selection through the bus (event 702).
    tools::container::sptr<IEvent> changed(new IEvent(IEvent::eSelectChanged));
    ICommunicator::Notify(changed);
    SpinUntil([&] { return dialog.Filter() == &third.binarization; });
    EXPECT_EQ(&third.binarization, dialog.Filter());
    EXPECT_EQ("7", page->Smooth().edit->text());
    EXPECT_EQ(33, page->HistogramControl()->MaxPos());
    // A count finishing reaches the dialog by name (WM_APP+7).
    third.smooth = 2;
    QMetaObject::invokeMethod(&dialog, "OnUpdateMeasureUI", Qt::QueuedConnection);
    SpinUntil([&] { return page->Smooth().edit->text() == "2"; });
    EXPECT_EQ("2", page->Smooth().edit->text());
}

// Escape in the option dialog leaves the count mode, and the main frame destroys the dialog
// as the mode changes, inside the dialog's own cancel: the cancel must not go on with it.
TEST_F(GuiBinarizationDialogThreads, CancellingTheOptionDialogSurvivesItsDestructionByTheModeChange)
{
    for (bool fromPage : {false, true}) {
        SCOPED_TRACE(fromPage);
        QPointer<TabParent> dialog = new TabParent(TabParent::eMeasure, TabParent::eBinarization, nullptr);
        dialog->show();
        ASSERT_TRUE(dialog->Ready());
        mController.mOnMode = [&](IShape::eType) { delete dialog.data(); };
        auto* page = static_cast<TabBinarization*>(dialog->Page(1));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(fromPage ? static_cast<QWidget*>(page->MinArea().edit) : dialog.data(), &escape);
        SpinUntil([&] { return dialog.isNull(); });  // a page hands its Escape on from the event loop
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(IShape::eNone, mController.mMode);
        EXPECT_FALSE(mController.mAutoCount);
        mController.mOnMode = nullptr;
        delete dialog.data();
    }
}

// The count's dialog is opened on one picture and the user brings another one to the front:
// leaving the count there, by the dialog's close box or by the main frame destroying the
// dialog, gives the first picture back what the count hid; the other one is not touched.
// Once the first picture is closed, nothing reaches its controller any more.
TEST_F(GuiBinarizationDialogThreads, LeavingTheCountFromAnotherPictureRestoresThePictureItHid)
{
    enum class Leave { CloseBox, FrameDestroys, PictureClosedFirst };
    for (Leave leave : {Leave::CloseBox, Leave::FrameDestroys, Leave::PictureClosedFirst}) {
        SCOPED_TRACE(int(leave));
        auto* counted = new FakeController;
        auto* countedWidget = new QWidget;
        fakes::FakeCameraView countedView;
        countedView.mController = counted;
        countedView.mImageFile = &mFile;
        countedView.mView = countedWidget;
        mApp.mActiveCameraView = &countedView;
        QPointer<TabParent> dialog = new TabParent(TabParent::eMeasure, TabParent::eBinarization, nullptr);
        dialog->show();
        ASSERT_TRUE(counted->mAutoCount);
        counted->mMode = IShape::eMeasureACount;

        mApp.mActiveCameraView = &mView;  // the other picture's tab
        mController.mOnMode = [&](IShape::eType) { delete dialog.data(); };
        counted->mOnMode = mController.mOnMode;
        switch (leave) {
        case Leave::CloseBox:
            dialog->close();
            break;
        case Leave::FrameDestroys:
            delete dialog.data();
            break;
        case Leave::PictureClosedFirst:
            delete countedWidget;
            countedWidget = nullptr;
            delete counted;
            counted = nullptr;
            delete dialog.data();
            break;
        }
        SpinUntil([&] { return dialog.isNull(); });
        EXPECT_TRUE(dialog.isNull());
        if (counted) {
            EXPECT_FALSE(counted->mAutoCount);
            EXPECT_EQ(1, counted->Count("AutoCountMode(false)"));
        }
        if (leave == Leave::CloseBox) {
            EXPECT_EQ(IShape::eNone, counted->mMode) << "the count's picture left the count";
            EXPECT_EQ(0, mController.Count("Mode(0)"));
        }
        EXPECT_EQ(0, mController.Count("AutoCountMode(false)"));
        EXPECT_FALSE(mController.mAutoCount);
        mController.mOnMode = nullptr;
        mController.Clear();
        delete countedWidget;
        delete counted;
        mApp.mActiveCameraView = &mView;
    }
}

// The count's dialog opens where the user left it while that place is on a screen; a place
// on no current screen (or with the title bar above the top) gives the place beside the
// picture, inside the view's top-right corner.
TEST_F(GuiBinarizationDialogThreads, TheCountDialogOpensWhereItWasLeftOrBesideThePicture)
{
    char pattern[] = "/tmp/zel-countdialog-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const zel::test::fs::path root = pattern;
    zel::test::fs::create_directories(root / "Documents");
    auto* environment = new zel::test::TestEnvironment(root / "Documents", zel::test::SourceRoot() / "program");
    environment->Initialize();
    ASSERT_EQ(environment, IEnvironment::Instance());
    mViewWidget.setGeometry(200, 150, 600, 400);
    mViewWidget.show();
    const QPoint corner = mViewWidget.mapToGlobal(QPoint(mViewWidget.width(), 0));
    struct Case {
        const wchar_t* kept;
        bool taken;
    };
    for (const Case& c : {Case{L"-4000,300", false}, Case{L"9000,9000", false}, Case{L"40,-200", false},
                          Case{L"30,40", true}}) {
        SCOPED_TRACE(zel::test::Utf8(c.kept));
        ASSERT_TRUE(environment->SetLocalXmlStr(L"LOCAL/DIALOG/BINARIZATION/POS", c.kept));
        auto dialog = std::make_unique<TabParent>(TabParent::eMeasure, TabParent::eBinarization, nullptr);
        dialog->show();
        ASSERT_TRUE(dialog->Ready());
        EXPECT_EQ(c.taken, dialog->PositionRestored());
        const QRect frame = dialog->frameGeometry();
        if (c.taken) {
            EXPECT_EQ(QPoint(30, 40), frame.topLeft());
        } else {
            EXPECT_EQ(corner.x() - 8, frame.right() + 1);
            EXPECT_EQ(corner.y() + 8, frame.top());
        }
        dialog->OnCancel();
    }
    mViewWidget.hide();
    environment->Terminate();
    std::error_code error;
    zel::test::fs::remove_all(root, error);
}

// The dialog says what the selected count found once it has counted: how many particles the
// range gave; for none, that Reverse counts the other side; for more than the count lists, how
// many were listed and left out. A count just finishing tells the dialog (WM_APP+7).
TEST_F(GuiBinarizationDialogThreads, TheDialogSaysWhatTheSelectedCountFound)
{
    CountShape count;
    mController.mSelection = {&count.shape};
    TabParent dialog(TabParent::eMeasure, TabParent::eBinarization, nullptr);
    dialog.show();
    QLabel* report = dialog.Report();
    ASSERT_NE(nullptr, report);
    EXPECT_FALSE(report->isHidden());
    EXPECT_TRUE(report->text().isEmpty()) << "nothing counted yet";
    struct Case {
        int found, listed;
        std::vector<QString> says;
    };
    const QString reverse = QString::fromStdWString(L"範囲内に粒子がありません。「反転」で範囲の外側を数えます。");
    for (const Case& c : {Case{0, 0, {QString::fromStdWString(L"検出した粒子: 0 個"), reverse}},
                          Case{12, 12, {QString::fromStdWString(L"検出した粒子: 12 個")}},
                          Case{80000, 30000,
                               {QString::fromStdWString(L"検出した粒子: 80000 個"),
                                QString::fromStdWString(L"大きい順に 30000 個を表示し、50000 個を除外しました。")}}}) {
        SCOPED_TRACE(c.found);
        static_cast<IAutoCountOption*>(count.shape.Property())->mOutcome = IAutoCountOption::Outcome{c.found, c.listed};
        QMetaObject::invokeMethod(&dialog, "OnUpdateMeasureUI", Qt::QueuedConnection);
        SpinUntil([&] { return report->text().startsWith(c.says.front()); });
        for (const QString& line : c.says)
            EXPECT_TRUE(report->text().contains(line)) << report->text().toStdString();
        if (c.found != 0) {
            EXPECT_FALSE(report->text().contains(reverse));
        }
    }
    dialog.OnCancel();
}

TEST_F(GuiBinarizationDialogThreads, AnAcRectangleStartsAColourPick)
{
    TabParent dialog(TabParent::eMeasure, TabParent::ePickupColor, nullptr);
    dialog.show();
    auto* page = static_cast<TabPickupColor*>(dialog.Page(1));
    page->Picker()->SetPixelSource([](const QPoint&) { return 0x123456u; });
    EXPECT_FALSE(page->Picker()->Picking());
    QMetaObject::invokeMethod(&dialog, "OnSelectColorMode", Qt::QueuedConnection);
    SpinUntil([&] { return page->Picker()->Picking(); });
    EXPECT_TRUE(page->Picker()->Picking());
    dialog.OnCancel();
}

TEST_F(GuiBinarizationDialogThreads, ShiftMovesAllThreeRangesAndReturnsToZero)
{
    TabParent dialog(TabParent::eImage, TabParent::ePickupColor, nullptr);
    dialog.show();
    auto* page = static_cast<TabPickupColor*>(dialog.Page(1));
    ASSERT_NE(nullptr, page);
    for (int id : {1057, 1011, 1032})
        EXPECT_TRUE(Hidden(page, id)) << id;
    const int ranges[] = {240, 100, 10};
    for (int i = 0; i < 3; ++i)
        page->Range(i).edit->Value(ranges[i]);
    page->Shift()->setValue(20);
    page->OnChangeControlValue(page->Shift());
    EXPECT_EQ("255", page->Range(0).edit->text());
    EXPECT_EQ("120", page->Range(1).edit->text());
    EXPECT_EQ("30", page->Range(2).edit->text());
    EXPECT_EQ(0, page->Shift()->GetPos());
    dialog.FinishPreview();
    EXPECT_EQ(255, dialog.Filter()->ColorRange(0));
    EXPECT_EQ(120, dialog.Filter()->ColorRange(1));
    EXPECT_EQ(30, dialog.Filter()->ColorRange(2));
}

TEST_F(GuiBinarizationDialogThreads, ColourPageKeepsTheBackColourAndThePickedColours)
{
    TabParent dialog(TabParent::eImage, TabParent::ePickupColor, nullptr);
    dialog.show();
    auto* page = static_cast<TabPickupColor*>(dialog.Page(1));
    // Pure red reads back as pure red.
    dialog.Filter()->BackColor() = tools::direct2d::color(1.0f, 0.0f, 0.0f, 1.0f);
    page->UpdateControls();
    EXPECT_EQ(0x0000FFu, page->BackColor()->Color());
    page->PreExec();
    EXPECT_FLOAT_EQ(1.0f, dialog.Filter()->BackColor().r);
    EXPECT_FLOAT_EQ(0.0f, dialog.Filter()->BackColor().b);

    // Deleting in an empty list runs nothing.
    dialog.FinishPreview();
    mApp.Clear();
    page->OnDelete();
    dialog.FinishPreview();
    EXPECT_EQ(0, mApp.Count("Image(wic)"));

    // A colour picked on the picture by a count arrives through the bus as 0xAARRGGBB.
    tools::container::sptr<IEvent> event(new IPickupColorEvent(IPickupColorEvent::ePicked, 0xFF102030u));
    ICommunicator::Notify(event);
    SpinUntil([&] { return page->Picker()->Color().Size() == 1; });
    ASSERT_EQ(1, page->Picker()->Color().Size());
    EXPECT_EQ(0x302010u, page->Picker()->Color()[0]);
    EXPECT_EQ(0, dialog.Filter()->PickupColor().Size());
    page->OnExec();
    ASSERT_EQ(1, dialog.Filter()->PickupColor().Size());
    EXPECT_NEAR(16.0 / 255.0, dialog.Filter()->PickupColor()[0].r, 1e-6);
    dialog.FinishPreview();
}

}  // namespace
}  // namespace zel::application::test
