/*
 * Drives the comment text, grid and cut-and-save dialogs against a recording application and shape
 * controller, and checks what each leaves behind. The text tests give the dialog a shape whose
 * option record refers to a local string, edit the widgets, then compare the record after OK or
 * cancel. The other tests count logged calls, so a count covers everything since the log was last
 * cleared. Their dialogs delete themselves once closed, which a QPointer shows after the pending
 * deletions are sent.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPointer>

#include "application/window/dialog/ColorButton.h"
#include "application/window/dialog/Text.h"
#include "application/window/dialog/etc/FileCutSave.h"
#include "application/window/dialog/etc/GridSetting.h"
#include "control/custom/CommandTarget.h"
#include "interface/IShapeOption.h"
#include "tests/application/ImagingDialogFixture.h"
#include "tests/fakes/CommandWindow.h"

namespace zel::application::test {
namespace {

using window::dialog::Text;
using window::dialog::etc::FileCutSave;
using window::dialog::etc::GridSetting;

// Entries match by their leading characters and the lowest matching index wins: "1" stops at "10"
// (index 2) although "11" and "12" follow, and "2" stops at "20" (index 8). Without a match the
// result is -1.
TEST(CommentTextSizes, TheSizeComboFindsTheFirstEntryAfterTheFirstThatBeginsWithTheSize)
{
    const QStringList sizes = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
    const struct {
        const char* prefix;
        int index;
    } cases[] = {{"13", -1}, {"1", 2}, {"12", 4}, {"8", 0}, {"7", 15}, {"2", 8}, {"100", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, Text::FindSize(sizes, c.prefix)) << c.prefix;
}

struct CommentShape {
    CommentShape() : shape(IShape::eCommentText, new ICommentTextOption(text)) {}
    ICommentTextOption& Option() { return *dynamic_cast<ICommentTextOption*>(shape.Property()); }
    // Declared before shape because the option is built on a reference to it: members are
    // constructed in this order and destroyed in reverse, so the string outlives the record.
    tools::string text;
    RecordShape shape;
};

class GuiCommentDialogs : public GuiImagingDialogFixture {
protected:
    // The resize flag is class-wide and survives the dialog, so leaving it set would make the next
    // test's first dialog open with the box checked.
    void TearDown() override { Text::DefReset() = false; }
};

TEST_F(GuiCommentDialogs, OkWritesTheOptionAndASizeNotListedIsKept)
{
    CommentShape comment;
    comment.text = L"scale";
    // Lies between the listed 12 and 14, so no entry of the combo can match it.
    comment.Option().mFontSize = 13.0f;
    comment.Option().mFontName = L"No Such Font Zel";
    comment.Option().mBold = true;
    comment.Option().mFontColor = tools::direct2d::color(1.0f, 0.0f, 0.0f, 1.0f);
    Text dialog(&comment.shape, nullptr);
    dialog.show();
    EXPECT_EQ("scale", dialog.TextEdit()->text());
    EXPECT_EQ(-1, dialog.SizeCombo()->currentIndex());
    EXPECT_TRUE(dialog.Bold()->isChecked());
    // Red in the button's 0x00BBGGRR.
    EXPECT_EQ(0x0000FFu, dialog.ColorBox()->Color());
    dialog.TextEdit()->setText("10 µm");
    dialog.Italic()->setChecked(true);
    // Pure blue in this byte order. Exchanging the channels on the way back would give red 1 and
    // blue 0, which the checks below would catch.
    dialog.ColorBox()->SetColor(0xFF0000u);
    dialog.OnOK();
    EXPECT_EQ(std::wstring(L"10 µm"), std::wstring(comment.text.Safe()));
    // A font this desktop lacks is kept unless the user chooses another.
    EXPECT_EQ(std::wstring(L"No Such Font Zel"), std::wstring(comment.Option().mFontName.Safe()));
    // No size chosen: the size stays.
    EXPECT_FLOAT_EQ(13.0f, comment.Option().mFontSize);
    EXPECT_TRUE(comment.Option().mItalic);
    EXPECT_FLOAT_EQ(0.0f, comment.Option().mFontColor.r);
    EXPECT_FLOAT_EQ(1.0f, comment.Option().mFontColor.b);
    EXPECT_FLOAT_EQ(1.0f, comment.Option().mFontColor.a);
}

TEST_F(GuiCommentDialogs, AChosenSizeIsTakenAndTheResizeFlagCarriesOver)
{
    CommentShape comment;
    comment.Option().mFontSize = 12.0f;
    {
        Text dialog(&comment.shape, nullptr);
        dialog.show();
        EXPECT_EQ("12", dialog.SizeCombo()->currentText());
        EXPECT_FALSE(dialog.Resize()->isChecked());
        // Index 13 is "36" in the size list, hence the 36.0 expected after OK.
        dialog.SizeCombo()->setCurrentIndex(13);
        dialog.Resize()->setChecked(true);
        dialog.OnOK();
        EXPECT_FLOAT_EQ(36.0f, comment.Option().mFontSize);
        EXPECT_TRUE(comment.Option().Resize());
    }
    // This shape's own flag was never set, so a checked box can only come from what the previous
    // dialog left.
    CommentShape next;
    Text dialog(&next.shape, nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.Resize()->isChecked());
    // Cancel changes nothing.
    dialog.TextEdit()->setText("changed");
    dialog.reject();
    EXPECT_TRUE(next.text.IsEmpty());
}

TEST_F(GuiCommentDialogs, GridDialogEndsGridEditingWithOkOrCancel)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Both logs start empty in each round, so a count of 1 belongs to this dialog alone.
        mApp.Clear();
        mController.Clear();
        QPointer<GridSetting> dialog(new GridSetting(nullptr));
        dialog->show();
        EXPECT_EQ(1, mApp.Count("Lock(true)"));
        EXPECT_EQ(1, mController.Count("GridEditMode(true)"));
        dialog->OnApply();
        EXPECT_EQ(1, mController.Count("ShowSystemShape(16777217,true)"));
        if (ok)
            dialog->accept();
        else
            dialog->reject();
        Spin();
        // Deletion by deleteLater waits for an event; sending it here makes the QPointer null
        // before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(1, mApp.Count("Lock(false)"));
        EXPECT_EQ(1, mController.Count("GridEditMode(false)"));
    }
}

using CommandView = fakes::CommandWindow;

TEST_F(GuiCommentDialogs, CutAndSaveCancelEndsTheModeAndOkLeavesItToTheSaveCommand)
{
    CommandView view;
    {
        QPointer<FileCutSave> dialog(new FileCutSave(&view));
        dialog->show();
        EXPECT_TRUE(mController.mCutSave);
        dialog->reject();
        Spin();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
        EXPECT_FALSE(mController.mCutSave);
        EXPECT_TRUE(view.mCommands.empty());
        EXPECT_EQ(1, mApp.Count("Lock(false)"));
    }
    QPointer<FileCutSave> dialog(new FileCutSave(&view));
    dialog->show();
    dialog->accept();
    Spin();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // Cancel left the mode off in the first half, so the second dialog turned it on and accept did
    // not end it.
    EXPECT_TRUE(mController.mCutSave);
    EXPECT_EQ((std::vector<unsigned>{0xE104}), view.mCommands);
    // The log was not cleared between the halves: one unlock from the cancelled dialog, one from
    // the accepted one.
    EXPECT_EQ(2, mApp.Count("Lock(false)"));
}

}  // namespace
}  // namespace zel::application::test
