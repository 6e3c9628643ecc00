// Sessions in which a user would have lost work: a binarised picture closed with the program,
// the two automatic counts chosen one after the other before quitting, and a picture too large
// to be shown whole binarised, saved, opened again and measured.

#include <QFileInfo>
#include <QRegularExpression>

#include "control/custom/CommandIds.h"
#include "application/window/dialog/imaging/TabParent.h"
#include "tests/e2e/E2eProgram.h"

namespace zel::test::e2e {
namespace {

using namespace zel::control::command;

// Presses the OK of the binarisation dialog once it is shown.
ModalAnswers::Answer BinarisationOk()
{
    return [](QWidget* top) {
        // A window of another type gives a null dialog and so a null button, and the checks below
        // then return false before Ready() is called on it.
        auto* dialog = qobject_cast<application::window::dialog::imaging::TabParent*>(top);
        auto* ok = dialog ? dialog->findChild<QPushButton*>("1") : nullptr;
        if (!ok || !ok->isVisible() || !dialog->Ready())
            return false;
        ModalAnswers::ClickLater(ok);
        return true;
    };
}

TEST(GlE2eLostWork, ABinarisedPictureIsNotClosedWithTheProgramWithoutTheQuestion)
{
    if (RanAsParent())
        return;
    Program program;
    ASSERT_TRUE(program.Started());
    ASSERT_NE(program.OpenShown(PicturesFolder() / "stripes.png"), nullptr);
    {
        // The answer is set up before the ribbon click that brings up the dialog, and the block
        // ends it before the next set of answers is made for the closing question.
        ModalAnswers answers;
        answers.Then(BinarisationOk());
        program.ClickRibbon(kCmdBinarization);
        // Done() alone does not tell that the dialog has gone, so the wait also needs no modal
        // widget left before the tab's name is read.
        ASSERT_TRUE(WaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }));
    }
    EXPECT_TRUE(program.Tabs().join(",").contains("stripes.png*")) << program.Tabs().join(",").toStdString();
    Shot("01-binarised", program.Frame());

    // Closing the main window asks; Cancel keeps the program and the picture.
    {
        ModalAnswers answers;
        answers.Press(QMessageBox::Cancel);
        program.Frame()->close();
        EXPECT_TRUE(WaitFor([&] { return answers.Done(); }));
        // Exactly one question is allowed, and the check stops the test before mTexts[0] is read
        // from an empty list.
        ASSERT_EQ(answers.mTexts.size(), 1);
        EXPECT_TRUE(answers.mTexts[0].contains("stripes.png")) << answers.mTexts[0].toStdString();
        EXPECT_EQ(program.DocumentCount(), 1u);
        EXPECT_TRUE(program.Frame()->isVisible());
    }
    program.Quit();
}

TEST(GlE2eLostWork, TheTwoCountsOneAfterTheOtherThenQuitLeaveOneDialogAndAWholeShutDown)
{
    if (RanAsParent())
        return;
    Program program;
    ASSERT_TRUE(program.Started());
    const fs::path local = program.Vistrel() / "local.xml";
    ASSERT_NE(program.OpenShown(PicturesFolder() / "particles.png"), nullptr);
    program.ClickRibbon(kCmdMeasureAutoCount);
    // Chosen with no wait and no answer to whatever the first count put up, so the second command
    // meets the first one's dialog.
    program.ClickRibbon(kCmdMeasureColorCount);
    // Only visible dialogs that are direct children of the frame count: one that was hidden but
    // not destroyed adds nothing.
    int shown = 0;
    for (QDialog* dialog : program.Frame()->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        shown += dialog->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    Shot("01-colour-count", program.Frame());
    // A setting of this run, which only the whole shut-down stores.
    ASSERT_TRUE(IEnvironment::Instance()->SetLocalXmlInt(L"LOCAL/INITIALIZE/LANG", 2));
    program.Quit();
    EXPECT_NE(ReadFile(local).find("<LANG>2</LANG>"), std::string::npos);
}

TEST(GlE2eLostWork, ALargePictureBinarisedIsSavedAsProcessedAndMeasuresAtItsOwnScale)
{
    if (RanAsParent())
        return;
    // 7400 x 300 pixels at 1 μm a pixel, shown reduced to half.
    fixtures::CalibrationRecord record;
    record.lens = "L-100";
    record.magnification = "x100";
    record.pixel = 1000.0;
    record.scale = 1000.0;
    const fs::path large = PicturesFolder() / "large.jpg";
    const fs::path saved = PicturesFolder() / "large-binary.jpg";
    fixtures::WritePicture(large, 7400, 300, fixtures::Exif(L"MX-5169", fixtures::MakerBlock(record, fixtures::FirstCamera{})));

    Program program;
    ASSERT_TRUE(program.Started());
    ICameraView* camera = program.OpenByDrop(large);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->ImageFile().IsLarge());
    // 7400 / 2 = 3700: the reduced picture has to be the one shown before the binarisation and the
    // clicks, which use its coordinates.
    ASSERT_TRUE(WaitFor([&] { return camera->Presenter()->ImageSize().x == 3700; }));
    {
        ModalAnswers answers;
        answers.Then(BinarisationOk());
        program.ClickRibbon(kCmdBinarization);
        ASSERT_TRUE(WaitFor([&] { return answers.Done() && !QApplication::activeModalWidget(); }, 20000));
    }
    // The binarised picture keeps the reduced width in both places, so a shown pixel still stands
    // for two of the file.
    EXPECT_EQ(camera->ImageFile().Image().Width(), 3700);
    EXPECT_EQ(camera->Presenter()->ImageSize().x, 3700);

    // 500 shown pixels are 1000 pixels of the file: 1000 μm.
    const auto length = [&](ICameraView* on) {
        QAbstractItemView* list = program.Application().MeasureList()->FindList(on->Document());
        // Rows already in this document's list are counted first, so that mid(before) below starts
        // at the new length's row.
        const int before = RowTexts(list).size();
        program.ClickRibbon(kCmdMeasureLength);
        // A level line of 1500 - 1000 = 500 shown pixels, times 7400 / 3700.
        Hand(on).Clicks({{1000, 150}, {1500, 150}});
        // A lambda that returns a value cannot use ASSERT, so a length that never appears comes
        // back as -1, which fails the caller's range of 985 to 1015.
        if (!WaitFor([&] { return RowTexts(list).size() > before; }, 5000))
            return -1.0;
        // The number is the third column of the row's text; a missing column reads as 0 and fails
        // the caller too.
        return RowTexts(list).mid(before).front().split(QStringLiteral(" | ")).value(2).toDouble();
    };
    EXPECT_NEAR(length(camera), 1000.0, 15.0);
    Shot("01-binarised-and-measured", program.Frame());

    {
        ModalAnswers answers;
        answers.Then(TypeFileName(saved));
        program.ClickRibbon(kCmdFileSaveAs);
        ASSERT_TRUE(WaitFor([&] { return answers.Done() && fs::exists(saved); }, 20000)) << "nothing saved";
    }
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    const QImage original(QString::fromStdString(large.string()));
    const QImage written(QString::fromStdString(saved.string()));
    // The file is written at the full width although the binarised picture in memory is 3700 wide.
    // This also keeps the pixel reads below inside the picture.
    ASSERT_EQ(written.width(), 7400);
    int grey = 0, binary = 0;
    // Samples one row at x = 20, 117, ... 7392, which makes 77 places.
    for (int x = 20; x < 7400; x += 97) {
        const auto mid = [](QRgb p) { return qGray(p) > 40 && qGray(p) < 215; };
        grey += mid(original.pixel(x, 100)) ? 1 : 0;
        binary += mid(written.pixel(x, 100)) ? 0 : 1;
    }
    // Without enough mid greys in the original, the next check would pass even for a picture saved
    // unprocessed.
    ASSERT_GT(grey, 10) << "the picture has grey to binarise";
    // Up to 3 of the 77 samples may be grey, as JPEG blurs the edges between black and white.
    EXPECT_GE(binary, 74) << "the saved pixels are the binarised ones";

    ICameraView* again = program.OpenByDrop(saved);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->ImageFile().IsLarge());
    ASSERT_TRUE(WaitFor([&] { return again->Presenter()->ImageSize().x == 3700; }));
    EXPECT_NEAR(length(again), 1000.0, 15.0);
    Shot("02-saved-and-opened-again", program.Frame());
    program.Quit();
}

}  // namespace
}  // namespace zel::test::e2e
