// The image view's commands in the running program: its own frame, ribbon, controller and
// overlays, an image opened as a document. Each test runs in a process of its own.

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "control/custom/CommandIds.h"
#include "control/custom/QtText.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonPanel.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IShapeController.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeProperty.h"
#include "measure/main/Document.h"
#include "measure/main/ImageView.h"
#include "measure/main/MainFrame.h"
#include "tests/measure/StartupApplication.h"

namespace zel::test {
namespace {

using namespace control::command;

using measure::main::ImageView;

// Tests issue commands through mView->OnCommand and read the outcome back from mController and the
// ribbon, so both the view's handling and what the user sees are checked. Those members come from
// the base fixture and are usable only once a picture is open, which is why Open() is asserted
// first.
class GuiImageViewCommandsProgram : public ProgramTest {
protected:
    // Starts the program and opens a small picture; false when either fails.
    bool Open() { return StartWithPicture("view.png", 64, 48); }

    // Dereferences the main window and its ribbon unchecked, so the program must have been
    // started.
    control::custom::RibbonBar& Ribbon() { return *mApplication->MainWindow()->Ribbon(); }

    // Searches the ribbon afresh on each call, so a panel added or removed by a command shows at
    // once; nullptr means none is there. The name need only contain the looked-up text.
    control::custom::RibbonPanel* PropertyPanel()
    {
        const QString properties = control::Lookup(L"プロパティ");
        for (int c = 0; c < Ribbon().CategoryCount(); ++c)
            for (int p = 0; p < Ribbon().Category(c)->PanelCount(); ++p)
                if (Ribbon().Category(c)->Panel(p)->Name().contains(properties))
                    return Ribbon().Category(c)->Panel(p);
        return nullptr;
    }

    // A snapshot in a fixed order, so two of them compare element by element with ==. The comment
    // plane has its own query and comes last.
    std::array<bool, 6> Overlays() const
    {
        return {mController->ShowSystemShape(IShape::eSystemGrid), mController->ShowSystemShape(IShape::eSystemScale),
                mController->ShowSystemShape(IShape::eSystemCalibrationInfo),
                mController->ShowSystemShape(IShape::eSystemImageInfo),
                mController->ShowSystemShape(IShape::eSystemCalendar), mController->ShowCommentPlane()};
    }

};

TEST_F(GuiImageViewCommandsProgram, TheSameShapeCommandKeepsItsPanelUntilTheModeIsReset)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(mView->OnCommand(kCmdMeasureCircle));
    // A QPointer turns null when its object is destroyed, which lets the test tell a deleted panel
    // from one merely taken off the ribbon.
    QPointer<control::custom::RibbonPanel> panel = PropertyPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(mController->Mode(), IShape::eMeasureCircle);
    control::custom::CommandState state;
    ASSERT_TRUE(mView->OnUpdateCommand(kCmdMeasureCircle, state));
    // The optional must hold true; a state left unset fails as well.
    EXPECT_EQ(state.checked, std::optional<bool>(true));

    mView->OnCommand(kCmdMeasureCircle);
    // The same address means that repeating the command did not rebuild the panel.
    EXPECT_EQ(PropertyPanel(), panel.data());

    // Back to select mode (as a right click ends a mode): the panel goes, and the same
    // command brings a new one.
    mApplication->ResetMode();
    // No events are run since ResetMode, so the panel must already be destroyed when that call
    // returns.
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(PropertyPanel(), nullptr);
    mView->OnCommand(kCmdMeasureCircle);
    EXPECT_NE(PropertyPanel(), nullptr);
}

TEST_F(GuiImageViewCommandsProgram, HideOrRestoreAllTwiceGivesBackTheOverlaysShownBefore)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    // A mixed state: the grid and the date stamp toggled from what the program starts with.
    mView->OnCommand(kCmdShowGrid);
    mView->OnCommand(kCmdShowDateStamp);
    const std::array<bool, 6> before = Overlays();
    // Both values must occur: with all overlays off, hiding would change nothing, and with all on,
    // a restore that simply shows everything would pass.
    ASSERT_NE(std::find(before.begin(), before.end(), true), before.end());
    ASSERT_NE(std::find(before.begin(), before.end(), false), before.end());

    mView->OnCommand(kCmdHideRestoreOverlays);
    // The empty braces give six false values: everything hidden.
    EXPECT_EQ(Overlays(), (std::array<bool, 6>{}));
    mView->OnCommand(kCmdHideRestoreOverlays);
    EXPECT_EQ(Overlays(), before);
}

TEST_F(GuiImageViewCommandsProgram, AGridSpacingOfZeroIsRefusedOnTheProgramsGrid)
{
    if (!OwnProcess())
        return;
    ASSERT_TRUE(Open());
    auto* grid = dynamic_cast<IGridOption*>(mController->SystemShape(IShape::eSystemGrid)->Property());
    ASSERT_NE(grid, nullptr);
    auto* edit = Ribbon().Find<control::custom::RibbonEdit>(571);
    ASSERT_NE(edit, nullptr);
    const double spacing = grid->Distance();
    // The start value must be above zero, or a grid that accepted the 0 could not be told from one
    // that kept its spacing.
    ASSERT_GT(spacing, 0.0);

    // The text is set before the command runs, because the command works from what the edit holds.
    edit->SetEditText("0");
    mView->OnCommand(kCmdGridSpacing);
    EXPECT_DOUBLE_EQ(grid->Distance(), spacing);
    // The refused text is replaced by the spacing still in force, formatted as QString::number
    // does it.
    EXPECT_EQ(edit->GetEditText(), QString::number(spacing));

    // A valid value after the refusal shows that the edit and the command still work.
    edit->SetEditText("25");
    mView->OnCommand(kCmdGridSpacing);
    EXPECT_DOUBLE_EQ(grid->Distance(), 25.0);
}

// Two pictures, a comment line selected in the second, the first picture's tab closed: the
// ribbon's setter still acts on the line, and reaches nothing of the view that went.
TEST_F(GuiImageViewCommandsProgram, ClosingAnotherPictureLeavesTheRibbonOnTheActiveSelection)
{
    if (!OwnProcess())
        return;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 160));
    const fs::path first = HomePicture("first.png", image);
    const fs::path second = HomePicture("second.png", image);
    ASSERT_TRUE(!first.empty() && !second.empty() && Start());
    mApplication->MainWindow()->show();
    measure::main::Document* closing = OpenPicture(first);
    ASSERT_NE(closing, nullptr);
    // Opened last, the second picture is the active one that mView must stand for; `closing` keeps
    // hold of the first.
    ASSERT_NE(OpenPicture(second), nullptr);
    ASSERT_TRUE(mController);
    QCoreApplication::processEvents();

    // A comment line drawn with two clicks, and selected as it is finished.
    QWidget* camera = &mView->Camera();
    // Sends move, press and release straight to the camera widget. The buttons argument is the
    // state after the event: left for the press, none for the release. Posted events are run
    // before the next click.
    const auto click = [&](QPointF at) {
        const QPointF global = camera->mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(camera, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(camera, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(camera, &release);
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(mView->OnCommand(kCmdCommentLine));
    ASSERT_EQ(mController->Mode(), IShape::eCommentLine);
    // Positions are fractions of the camera's size, so they fit whatever layout the window gets:
    // at 200 by 100 the clicks fall on (60, 40) and (120, 60).
    click(QPointF(camera->width() * 0.3, camera->height() * 0.4));
    click(QPointF(camera->width() * 0.6, camera->height() * 0.6));
    tools::container::array<IShape*> selected(0, 10);
    mController->SelectShape(selected);
    ASSERT_EQ(selected.Size(), 1);
    IShape* line = selected[0];
    ASSERT_EQ(line->Type(), IShape::eCommentLine);
    // Reads the line's property anew at each call, so it follows every change.
    const auto alpha = [&] { return line->Property()->mColor.a; };

    auto* transparency = Ribbon().Find<control::custom::RibbonComboBox>(434, false);
    ASSERT_NE(transparency, nullptr);
    transparency->SetEditText(QStringLiteral("20%"));
    ASSERT_TRUE(mView->OnCommand(kCmdCommentLineTransparency));
    // Transparency is the complement of alpha: 20% gives 1 - 0.20 = 0.8.
    EXPECT_FLOAT_EQ(alpha(), 0.8f);

    // The first picture's tab closes while the second stays in front.
    QPointer<QWidget> closingView = closing->View();
    QMdiSubWindow* tab = nullptr;
    // The document knows its view, not its tab, so the tab is found by the widget it holds.
    for (QMdiSubWindow* child : mApplication->MainWindow()->MdiArea()->subWindowList())
        if (child->widget() == closingView)
            tab = child;
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->close());
    // Deferred deletions are delivered explicitly, since processEvents alone does not run them
    // outside a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The view must really be destroyed here, otherwise the next command would not show that the
    // ribbon has let go of it.
    ASSERT_TRUE(closingView.isNull());
    ASSERT_EQ(mApplication->ActiveView(), mView);

    transparency->SetEditText(QStringLiteral("40%"));
    ASSERT_TRUE(mView->OnCommand(kCmdCommentLineTransparency));
    EXPECT_FLOAT_EQ(alpha(), 0.6f);
    // The command also changes the default for comment lines, not just the selected one: 40% gives
    // 0.6 in both.
    EXPECT_FLOAT_EQ(mApplication->MeasureSetting()->DefaultShapeProperty(IShape::eCommentLine).mColor.a, 0.6f);
    EXPECT_EQ(transparency->GetEditText(), QStringLiteral("40%")) << "the ribbon shows the line's";
}

}  // namespace
}  // namespace zel::test
