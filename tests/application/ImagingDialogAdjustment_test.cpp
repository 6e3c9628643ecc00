/*
 * Drives the picture adjustment and tone curve dialogs through their controls, then checks the
 * picture shown by the application and the one kept in the image file. A typical test sets a
 * control, calls its change handler, waits with FinishPreview and reads mApp.mImage; OK moves the
 * result into mFile, while Cancel brings the input back on screen. The wait matters because a
 * preview may still be running when the handler returns. ImagingBase1::mDefault and
 * Adjustment::CurrentPage() outlive a dialog, so one opening affects the next.
 */
#include <QButtonGroup>
#include <QRadioButton>
#include <QTabBar>

#include "application/window/dialog/imaging/Adjustment.h"
#include "application/window/dialog/imaging/Detail.h"
#include "application/window/dialog/imaging/Simple.h"
#include "application/window/dialog/imaging/ToneCurve.h"
#include "application/window/dialog/imaging/filter/FilterDialogs.h"
#include "control/custom/Edit2.h"
#include "control/custom/FilterList.h"
#include "control/custom/Slider.h"
#include "control/custom/ToneCurve.h"
#include "interface/IFactory.h"
#include "interface/IFilterUIBase.h"
#include "interface/filter/FilterCatalogue.h"
#include "interface/filter/IColorAdjustmentFilter.h"
#include "interface/filter/IEdgeFilter.h"
#include "interface/filter/IGradationFilter.h"
#include "interface/filter/INoiseReductionFilter.h"
#include "interface/filter/IShadingFilter.h"
#include "interface/filter/ITornCurveFilter.h"
#include "tests/application/ImagingDialogFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <fstream>

namespace zel::application::test {
namespace {

using namespace window::dialog::imaging;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class GuiImagingDialogThreads : public GuiImagingDialogFixture {};

TEST_F(GuiImagingDialogThreads, PicturesUpTo8800PixelsASideAreAccepted)
{
    // The limit holds for each side alone and includes 8800: 8800 x 16 passes, while 8801 x 10
    // fails although it has far fewer pixels.
    const struct {
        int width, height;
        bool usable;
    } cases[] = {{8800, 16, true}, {16, 8800, true}, {1, 1, true}, {8801, 10, false}, {10, 8801, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        wic picture;
        // The 0 x 0 case skips Create, so what gets checked is a picture that was never created.
        if (c.width > 0)
            picture.Create(float(c.width), float(c.height));
        EXPECT_EQ(c.usable, ImagingBase1::_CheckImage(picture));
    }
}

TEST_F(GuiImagingDialogThreads, AnUnsupportedPictureEndsTheDialogAndChangesNothing)
{
    wic wide;
    wide.Create(8801.0f, 10.0f);
    UsePicture(wide);
    // Drops the calls recorded while the picture was put in place, so the count of Image(wic) at
    // the end covers the dialog alone.
    mApp.Clear();
    ToneCurve dialog;
    // Nothing here is set up to close the dialog, so exec has to return by itself; a dialog that
    // accepted the picture would wait for a user.
    EXPECT_EQ(QDialog::Rejected, dialog.exec());
    EXPECT_FALSE(dialog.Ready());
    ASSERT_EQ(1, mMessages.size());
    EXPECT_EQ(QString::fromStdWString(L"対応していない画像です。"), mMessages[0]);
    EXPECT_EQ(0, mApp.Count("Image(wic)"));
}

TEST_F(GuiImagingDialogThreads, ALargeImageFileIsProcessedAtItsFullSize)
{
    UsePicture(Micrograph(7010, 24));
    ASSERT_TRUE(mFile.IsLarge());
    // Image() is a reduced picture for a large file. It must be narrower than 7010, or the width
    // checks below could not tell full-size processing from work on the reduced one.
    ASSERT_LT(mFile.Image().Width(), 7010);
    ToneCurve dialog;
    dialog.show();
    ASSERT_TRUE(dialog.Ready());
    EXPECT_EQ(7010, dialog.Filters().InputImage().Width());
    // A real change is needed before OK, because OK on an untouched tone curve leaves the image
    // file as it is.
    dialog.Editor()->AddControlPoint(QPoint(100, 200));
    dialog.OnOK();
    EXPECT_EQ(7010, mFile.RealImage().Width());
}

// Every width keeps its size on OK: the filters' crop to a multiple of 16 stays inside the run.
TEST_F(GuiImagingDialogThreads, SimplePageOkKeepsTheWholePictureAndTheDefaults)
{
    // Neither side is a multiple of 16: 203 = 12 * 16 + 11 and 61 = 3 * 16 + 13, so a cropped
    // result would come out as 192 x 48.
    UsePicture(Micrograph(203, 61));
    const wic original = mFile.Image();
    {
        // The block ends the dialog's life before the checks after it: the shapes are shown again,
        // and the defaults are read with no dialog open.
        Adjustment dialog(nullptr);
        dialog.show();
        Simple* page = dialog.SimplePage();
        ASSERT_TRUE(page && page->Ready());
        // The simple page previews at once.
        page->FinishPreview();
        EXPECT_FALSE(page->Filters().OutputImage().IsEmpty());
        EXPECT_TRUE(mController.mHidden);

        page->Rows().brightness.edit->Value(1.5);
        // The control runs opposite to the filter's value: 200 shown is stored as 255 - 200 = 55,
        // which the defaults are checked for below.
        page->Rows().contrast.edit->Value(200);
        page->SharpGroup()->button(2)->click();
        page->OnChangeControlValue(page->Rows().brightness.slider);
        dialog.OnOK();
        ASSERT_EQ(203, mFile.Image().Width());
        ASSERT_EQ(61, mFile.Image().Height());
        // The last columns, beyond the largest multiple of 16, are brightened too.
        const QRgb before = original.Image()->pixel(202, 0);
        const QRgb after = mFile.Image().Image()->pixel(202, 0);
        EXPECT_GT(qRed(after), qRed(before));
        EXPECT_EQ(1, mView.Count("SetModifiedFlag"));
    }
    EXPECT_FALSE(mController.mHidden);
    // The next opening starts from the values just used.
    ASSERT_NE(nullptr, ImagingBase1::mDefault.Get());
    EXPECT_FLOAT_EQ(1.5f, ImagingBase1::mDefault.Get()->mColorAdjustment->Brightness());
    EXPECT_FLOAT_EQ(55.0f, ImagingBase1::mDefault.Get()->mColorAdjustment->Contrast());
    EXPECT_TRUE(ImagingBase1::mDefault.Get()->mEdge->Enable());
    EXPECT_EQ(2, ImagingBase1::mDefault.Get()->mEdge->Level());
    Adjustment next(nullptr);
    next.show();
    EXPECT_EQ("1.50", next.SimplePage()->Rows().brightness.edit->text());
    EXPECT_TRUE(next.SimplePage()->SharpGroup()->button(2)->isChecked());
}

// A large picture shows a coarse stand-in first; OK keeps only the exact result.
TEST_F(GuiImagingDialogThreads, OkKeepsTheExactResultNotTheCoarseStandIn)
{
    QImage stripes(1600, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 1600; ++x) {
            // Neighbours can never be equal: each step adds 37 or, on wrapping, subtracts 163.
            // Columns 5 and 6 give 185 and 222 % 200 = 22.
            const int v = (x * 37) % 200;
            stripes.setPixel(x, y, qRgb(v, v, v));
        }
    UsePicture(wic::FromImage(stripes));
    Adjustment dialog(nullptr);
    dialog.show();
    Simple* page = dialog.SimplePage();
    // Waits for the opening preview, so that its pictures are already in the count taken next and
    // not mistaken for those of the change.
    page->FinishPreview();
    const int before = mApp.Count("Image(wic)");
    page->Rows().brightness.edit->Value(1.5);
    page->OnChangeControlValue(page->Rows().brightness.slider);
    page->FinishPreview();
    // The stand-in, then the exact picture.
    EXPECT_EQ(before + 2, mApp.Count("Image(wic)"));
    dialog.OnOK();
    const QImage& kept = *mFile.Image().Image();
    ASSERT_EQ(1600, kept.width());
    // Neighbouring columns differ, as they do in the picture (the stand-in repeats columns).
    for (int x = 1; x < 40; ++x)
        EXPECT_NE(qRed(kept.pixel(x - 1, 3)), qRed(kept.pixel(x, 3))) << x;
}

TEST_F(GuiImagingDialogThreads, CancelAfterSeveralPreviewsShowsTheInputAgain)
{
    const wic original = mApp.mImage.Clone();
    {
        Adjustment dialog(nullptr);
        dialog.show();
        Simple* page = dialog.SimplePage();
        // None of the values is the neutral 1.0, so each preview has to differ from the input.
        // Several in a row show that Cancel returns to the input and not just to the preview
        // before.
        for (double b : {0.5, 1.7, 0.2}) {
            page->Rows().brightness.edit->Value(b);
            page->OnChangeControlValue(page->Rows().brightness.slider);
            page->FinishPreview();
            EXPECT_FALSE(SamePixels(original, mApp.mImage)) << b;
        }
        dialog.OnCancel();
        // Lets outstanding events run first, so that a preview arriving after Cancel would show up
        // in the comparison.
        Spin();
        EXPECT_TRUE(SamePixels(original, mApp.mImage));
        // The image file was never touched.
        EXPECT_TRUE(SamePixels(original, mFile.Image()));
    }
    EXPECT_FALSE(mController.mHidden);
    // Cancel leaves the defaults as they were.
    EXPECT_FLOAT_EQ(1.0f, ImagingBase1::mDefault.Get()->mColorAdjustment->Brightness());
}

TEST_F(GuiImagingDialogThreads, TypingAnOutOfRangeBrightnessShowsThePreviousOne)
{
    Adjustment dialog(nullptr);
    dialog.show();
    Simple* page = dialog.SimplePage();
    page->Rows().brightness.edit->Value(1.2);
    page->OnChangeControlValue(page->Rows().brightness.slider);
    page->FinishPreview();
    const wic shown = mApp.mImage;
    // One value above the range, one below it, one that is no number and an empty field; all four
    // must fall back to 1.20 and leave filter and picture alone.
    for (const char* typed : {"2.5", "-0.1", "abc", ""}) {
        SCOPED_TRACE(typed);
        page->Rows().brightness.edit->setText(typed);
        // The edit is passed as the changed control, which is the path for typed text; the tests
        // pass the slider after setting a value by code.
        page->OnChangeControlValue(page->Rows().brightness.edit);
        page->FinishPreview();
        EXPECT_EQ("1.20", page->Rows().brightness.edit->text());
        EXPECT_FLOAT_EQ(1.2f, page->ColorAdjustment()->Brightness());
        EXPECT_TRUE(SamePixels(shown, mApp.mImage));
    }
    // Contrast takes integers only.
    page->Rows().contrast.edit->setText("12.5");
    page->OnChangeControlValue(page->Rows().contrast.edit);
    // The expected text is worked out from the filter's own value, 255 minus contrast, so the
    // check does not depend on which default the page opened with.
    EXPECT_EQ(QString::number(int(255 - page->ColorAdjustment()->Contrast())), page->Rows().contrast.edit->text());
}

TEST_F(GuiImagingDialogThreads, DetailPageOkRightAfterOpeningLeavesTheImageFile)
{
    // Set before the dialog is built, because the constructor or the first show picks the page
    // from it.
    Adjustment::CurrentPage() = 1;
    const wic original = mFile.Image();
    Adjustment dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(dialog.DetailPage()->Ready());
    EXPECT_EQ(1, dialog.Tab()->currentIndex());
    EXPECT_TRUE(dialog.SimplePage()->isHidden());
    // Seven filters, all off.
    ASSERT_EQ(7, dialog.DetailPage()->Filters().Size());
    dialog.OnOK();
    // Compares the picture objects, not their pixels: with every filter off, OK must not even
    // replace the picture by an equal copy.
    EXPECT_EQ(original.Image(), mFile.Image().Image());
}

TEST_F(GuiImagingDialogThreads, SwitchingPagesShowsThatPagesResult)
{
    Adjustment dialog(nullptr);
    dialog.show();
    Simple* simple = dialog.SimplePage();
    Detail* detail = dialog.DetailPage();
    simple->Rows().brightness.edit->Value(0.3);
    simple->OnChangeControlValue(simple->Rows().brightness.slider);
    simple->FinishPreview();
    const wic dark = mApp.mImage;
    // The detailed page with a grey scale switched on.
    detail->Filters()[0]->Enable() = true;
    // The filter was enabled directly, without any control, so it is the page change that has to
    // start the detailed page's preview.
    dialog.Tab()->setCurrentIndex(1);
    detail->FinishPreview();
    EXPECT_EQ(1, Adjustment::CurrentPage());
    EXPECT_FALSE(SamePixels(dark, mApp.mImage));
    const QRgb grey = mApp.mImage.Image()->pixel(5, 5);
    EXPECT_EQ(qRed(grey), qBlue(grey));
    // Going back must run the simple page again with its brightness of 0.3 still set; otherwise
    // the grey picture would stay on screen.
    dialog.Tab()->setCurrentIndex(0);
    simple->FinishPreview();
    EXPECT_TRUE(SamePixels(dark, mApp.mImage));
}

// The filters' own setting dialogs come from the factory; the dialog is deleted after use.
class RecordingFilterUI : public IFilterUIBase {
public:
    explicit RecordingFilterUI(int& modal, int& deleted) : mModal(modal), mDeleted(deleted) {}
    // The counters belong to the test and are held by reference, since this object is already gone
    // when they are read. They must outlive it.
    ~RecordingFilterUI() override { ++mDeleted; }
    bool Modal() override
    {
        ++mModal;
        return true;
    }
    int& mModal;
    int& mDeleted;
};

TEST_F(GuiImagingDialogThreads, AFiltersSettingDialogIsMadeByTheFactory)
{
    int modal = 0, deleted = 0;
    // The test gives this object away and never deletes it; the deletion counted below shows that
    // SettingDialog does so after the dialog closes.
    mFactory.mFilterUI = new RecordingFilterUI(modal, deleted);
    IEdgeFilter edge;
    edge.SettingDialog(nullptr);
    EXPECT_EQ(1, mFactory.Count("CreateFilterUI"));
    EXPECT_EQ(1, modal);
    EXPECT_EQ(1, deleted);
    // Nothing prepared: no dialog, nothing happens.
    edge.SettingDialog(nullptr);
    EXPECT_EQ(1, modal);
}

// Cancels the next modal dialog once it has been shown.
void CancelNextModal(std::function<void(QDialog*)> before = {})
{
    // Must be called before Modal(), which blocks: the timer then fires inside the dialog's own
    // event loop. It fires once, so a dialog opening later than 30 ms would not be cancelled. The
    // callback is captured by copy because the parameter is gone by then.
    QTimer::singleShot(30, [before] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (before)
                before(dialog);
            dialog->reject();
        }
    });
}

TEST_F(GuiImagingDialogThreads, GradationAcceptsLevelsUpToSevenAndCancelRestores)
{
    Adjustment::CurrentPage() = 1;
    Adjustment adjustment(nullptr);
    adjustment.show();
    Detail* owner = adjustment.DetailPage();
    // The detailed page keeps its filters in a fixed order with gradation at index 2; the cast and
    // the assertion catch a changed order.
    auto* gradation = dynamic_cast<IGradationFilter*>(owner->Filters()[2]);
    ASSERT_NE(nullptr, gradation);
    gradation->Enable() = true;
    gradation->Level() = 4;
    {
        filter::Gradation dialog(gradation, owner);
        dialog.show();
        EXPECT_EQ("4", dialog.Row().edit->text());
        // Just above the range, just below it, and a number too large for a 32-bit int, which must
        // be refused and not wrap round to some valid level.
        for (const char* typed : {"8", "-1", "99999999999"}) {
            SCOPED_TRACE(typed);
            dialog.Row().edit->setText(typed);
            dialog.OnChangeControlValue(dialog.Row().edit);
            EXPECT_EQ("4", dialog.Row().edit->text());
            EXPECT_EQ(4, gradation->Level());
        }
        dialog.Row().edit->Value(3);
        dialog.OnChangeControlValue(dialog.Row().slider);
        EXPECT_EQ(3, gradation->Level());
        dialog.hide();
    }
    // Waits for previews started by the dialog above, so that none of them can replace the
    // reference picture taken next.
    owner->FinishPreview();
    // The dialog above left level 3, so level 4 is set again and run through the page to get the
    // picture that Cancel must restore.
    const wic atFour = [&] {
        gradation->Level() = 4;
        owner->Exec();
        owner->FinishPreview();
        return mApp.mImage;
    }();
    // Through Modal: the change is live, Cancel puts the old level back and previews again.
    auto* dialog = MakeFilterDialog(gradation, owner);
    ASSERT_NE(nullptr, dialog);
    // The callback changes the level to 1 while the dialog is open and just before it is rejected,
    // so there is a live change for Cancel to undo.
    CancelNextModal([](QDialog* open) {
        auto* typed = dynamic_cast<filter::Gradation*>(open);
        typed->Row().edit->Value(1);
        typed->OnChangeControlValue(typed->Row().slider);
    });
    EXPECT_FALSE(dialog->Modal());
    // Modal() does not delete the dialog; whoever called MakeFilterDialog has to.
    delete dialog;
    EXPECT_EQ(4, gradation->Level());
    owner->FinishPreview();
    EXPECT_TRUE(SamePixels(atFour, mApp.mImage));
}

TEST_F(GuiImagingDialogThreads, EdgeAndShadingShowAndTakeTheirValues)
{
    IEdgeFilter edge;
    edge.Level() = 2;
    {
        filter::Edge dialog(&edge, nullptr);
        dialog.show();
        // For the two buttons used here the id is 1017 plus the level: level 2 checks 1019, and
        // clicking 1020 gives level 3.
        EXPECT_TRUE(dialog.Group()->button(1019)->isChecked());
        EXPECT_EQ(QString::fromStdWString(edge.Name()), dialog.windowTitle());
        dialog.Group()->button(1020)->click();
        EXPECT_EQ(3, edge.Level());
    }
    IShadingFilter shading;
    shading.Low() = 0.5f;
    shading.Heigh() = 0.25f;
    filter::Shading dialog(&shading, nullptr);
    dialog.show();
    EXPECT_EQ("5", dialog.Low().edit->text());
    // 10 - int(2.5): truncated.
    EXPECT_EQ("8", dialog.High().edit->text());
    dialog.Low().edit->Value(10);
    dialog.OnChangeControlValue(dialog.Low().slider);
    // The slider runs opposite to the stored value, in tenths: 5 stands for 0.5, and 10 for 1 - 10
    // / 10 = 0.
    EXPECT_FLOAT_EQ(0.0f, shading.Low());
    dialog.Low().edit->setText("11");
    dialog.OnChangeControlValue(dialog.Low().edit);
    EXPECT_EQ("10", dialog.Low().edit->text());
    EXPECT_FLOAT_EQ(0.0f, shading.Low());
}

// ---- tone curve

void WritePresets(const QString& path)
{
    // The text is UTF-16 and starts with a byte order mark; the units go out in the machine's own
    // byte order.
    std::u16string text(1, char16_t(0xFEFF));
    auto line = [&text](const std::string& cells) {
        // Widening one char at a time is right for ASCII only, which is all these presets contain.
        for (char c : cells)
            text += char16_t(c);
        text += u"\r\n";
    };
    // Each preset takes five lines: its name, then one line of x,y pairs for each of the channels
    // 0 to 3. Ten presets make 50 lines.
    for (int k = 0; k < 10; ++k) {
        line("curve" + std::to_string(k));
        line("0,0,128,200,255,255");
        line("0,255,255,0");
        line("0,0,255,255");
        line("0,0,64,10,255,255");
    }
    std::ofstream out(path.toStdString(), std::ios::binary);
    // The length is in bytes, two for each unit. The stream is binary so that no line-end
    // translation can break up the units.
    out.write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size() * 2));
}

TEST_F(GuiImagingDialogThreads, LoadingAPresetBringsAllFourChannelsUpToDate)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("tonecurve.csv");
    WritePresets(path);
    ToneCurve dialog;
    dialog.show();
    ASSERT_TRUE(dialog.Ready());
    // The dialog remembers this path: OnSave is called below without one and writes to the same
    // file.
    dialog.LoadPresets(path.toStdWString().c_str());
    ASSERT_EQ(10, dialog.Presets()->count());
    EXPECT_EQ("curve3", dialog.Presets()->itemText(3));
    dialog.Presets()->setCurrentIndex(3);
    dialog.OnPreset(3);
    EXPECT_EQ("curve3", dialog.PresetName()->text());
    ITornCurveFilter* filter = dialog.CurveFilter();
    // Luminance shown: its table and the red one (inverted) both follow.
    EXPECT_GT(filter->Table(0)[128], 190);
    EXPECT_EQ(255, filter->Table(1)[0]);
    EXPECT_EQ(0, filter->Table(1)[255]);
    // Channel 2 has the straight curve 0,0 to 255,255, so every entry maps to itself; the other
    // three are told apart by their own shapes.
    EXPECT_EQ(128, filter->Table(2)[128]);
    EXPECT_LT(filter->Table(3)[64], 20);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<QPoint>{QPoint(0, 255), QPoint(255, 0)}), dialog.Editor()->ControlPoints(1));
    dialog.FinishPreview();
    const QRgb in = mFile.Image().Image()->pixel(0, 0);
    const QRgb out = mApp.mImage.Image()->pixel(0, 0);
    EXPECT_GT(qRed(out), qRed(in));

    // Reset: the straight curves and the unchanged picture.
    dialog.OnReset();
    dialog.FinishPreview();
    EXPECT_TRUE(SamePixels(mFile.Image(), mApp.mImage));
    EXPECT_EQ(2u, dialog.Editor()->ControlPoints(0).size());

    // Saving preset 3 under a new name writes the file whole.
    dialog.PresetName()->setText("mine");
    dialog.OnSave();
    // A separate object reads the file back, so the checks see what is on disk and not what the
    // dialog holds in memory.
    ToneCurvePresets again;
    ASSERT_TRUE(again.Load(path.toStdWString().c_str()));
    EXPECT_EQ("mine", again.Name(3));
    // Preset 3 starts at row 3 * 5 = 15 with its name, so row 16 is its first curve. After the
    // reset that curve has two points, 4 numbers, where the loaded one had 6.
    EXPECT_EQ(4, again.Table()[16].Count());
    // The preset after the saved one must keep its name and its place.
    EXPECT_EQ("curve4", again.Name(4));
}

TEST_F(GuiImagingDialogThreads, ToneCurveOkKeepsTheOutputAndCancelTheInput)
{
    const wic original = mFile.Image();
    {
        ToneCurve dialog;
        dialog.show();
        // OK before any change leaves the image file as it is.
        dialog.OnOK();
        EXPECT_EQ(original.Image(), mFile.Image().Image());
    }
    {
        ToneCurve dialog;
        dialog.show();
        dialog.Editor()->AddControlPoint(QPoint(100, 200));
        dialog.FinishPreview();
        EXPECT_FALSE(SamePixels(original, mApp.mImage));
        dialog.reject();
        EXPECT_TRUE(SamePixels(original, mApp.mImage));
        // Rejecting restores the picture, but the shapes stay hidden until the dialog object is
        // destroyed at the end of this block.
        EXPECT_TRUE(mController.mHidden);
    }
    EXPECT_FALSE(mController.mHidden);
    {
        ToneCurve dialog;
        dialog.show();
        dialog.Editor()->AddControlPoint(QPoint(100, 200));
        // No FinishPreview comes first, so OK itself has to see the processing through before it
        // stores the result.
        dialog.OnOK();
        EXPECT_FALSE(SamePixels(original, mFile.Image()));
        EXPECT_EQ(original.Width(), mFile.Image().Width());
    }
}

}  // namespace
}  // namespace zel::application::test
