// A picture larger than the display limit keeps the result of image processing at its full
// size (which is what is saved) and goes on showing its reduced copy, so that the file's
// scale for measuring stays; Cancel shows that reduced copy again, not the full-size picture
// the dialog worked on.

#include <functional>

#include "application/window/dialog/imaging/Adjustment.h"
#include "application/window/dialog/imaging/Simple.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "application/window/dialog/imaging/ToneCurve.h"
#include "control/custom/Edit2.h"
#include "control/custom/Slider.h"
#include "control/custom/ToneCurve.h"
#include "tests/application/ImagingDialogFixture.h"

namespace zel::application::test {
namespace {

using namespace window::dialog::imaging;

class GuiImagingLargePicture : public GuiImagingDialogFixture {
protected:
    // Runs one dialog on a fresh 7010 x 24 picture (reduced to 3505 x 12 for display),
    // ending it with OK or Cancel.
    void Run(const std::function<void(bool ok)>& dialog, bool ok)
    {
        UsePicture(Micrograph(7010, 24));
        ASSERT_TRUE(mFile.IsLarge());
        mOriginal = mFile.RealImage().Clone();
        mShownWidth = mFile.Image().Width();
        mMagnification = mFile.RealMagnification();
        ASSERT_EQ(3505, mShownWidth);
        dialog(ok);
    }

    void ExpectScaleKept()
    {
        EXPECT_TRUE(mFile.IsLarge());
        EXPECT_EQ(7010, mFile.RealImage().Width());
        EXPECT_EQ(mShownWidth, mFile.Image().Width());
        EXPECT_FLOAT_EQ(mMagnification, mFile.RealMagnification());
        // The view shows the file's reduced picture, on which its shapes stand.
        EXPECT_EQ(mShownWidth, mApp.mImage.Width());
    }

    wic mOriginal;
    int mShownWidth = 0;
    float mMagnification = 0.0f;
};

const struct Dialog {
    const char* name;
    std::function<void(bool ok)> run;
} kDialogs[] = {
    {"tone curve",
     [](bool ok) {
         ToneCurve dialog;
         dialog.show();
         ASSERT_TRUE(dialog.Ready());
         dialog.Editor()->AddControlPoint(QPoint(100, 200));
         dialog.FinishPreview();
         ok ? dialog.OnOK() : dialog.OnCancel();
     }},
    {"adjustment",
     [](bool ok) {
         Adjustment dialog(nullptr);
         dialog.show();
         Simple* page = dialog.SimplePage();
         ASSERT_TRUE(page && page->Ready());
         page->Rows().brightness.edit->Value(1.5);
         page->OnChangeControlValue(page->Rows().brightness.slider);
         page->FinishPreview();
         ok ? dialog.OnOK() : dialog.OnCancel();
     }},
    {"binarisation",
     [](bool ok) {
         TabParent dialog(TabParent::eImage, TabParent::eBinarization, nullptr);
         dialog.show();
         ASSERT_TRUE(dialog.Ready());
         dialog.FinishPreview();
         ok ? dialog.OnOK() : dialog.OnCancel();
     }},
};

TEST_F(GuiImagingLargePicture, OkKeepsTheProcessedPictureAtFullSizeAndTheScaleOfTheShownOne)
{
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE(d.name);
        Run(d.run, true);
        ExpectScaleKept();
        EXPECT_FALSE(SamePixels(mFile.RealImage(), mOriginal)) << "the full-size picture is the processed one";
        // The shown copy is the reduction of the processed picture.
        wic full = mFile.RealImage();
        EXPECT_TRUE(SamePixels(IImageFile::CutBack(full), mFile.Image()));
    }
}

TEST_F(GuiImagingLargePicture, CancelShowsTheReducedPictureAgainAndChangesNothing)
{
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE(d.name);
        Run(d.run, false);
        ExpectScaleKept();
        EXPECT_TRUE(SamePixels(mFile.RealImage(), mOriginal));
        EXPECT_EQ(0, mView.Count("SetModifiedFlag"));
    }
}

}  // namespace
}  // namespace zel::application::test
