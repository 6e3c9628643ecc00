// The image view's commands: the rotation steps, overlay visibility and options, the shape
// creation modes with their ribbon panel, editing, the shape properties and options, and
// the update handlers. The frame and its ribbon are the program's own; the camera view and
// its controller are fakes that record what the commands ask of them.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "control/custom/CMFCRibbonRadio.h"
#include "control/custom/CommandIds.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonCheckBox.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonGallery.h"
#include "control/custom/RibbonLabel.h"
#include "control/custom/RibbonPanel.h"
#include "control/custom/RibbonSlider.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeOption.h"
#include "measure/main/ImageView.h"
#include "tests/fakes/CallLog.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/FakeImageInfoController.h"
#include "tests/fakes/FakeShapeRenderer.h"
#include "tests/fakes/ModalAnswerer.h"
#include "tests/fakes/NullShapeController.h"
#include "tests/measure/MainFrameFixture.h"

namespace zel::test {
namespace {

using namespace control::command;

using control::custom::CommandState;
using control::custom::RibbonBar;
using control::custom::RibbonCheckBox;
using control::custom::RibbonColorButton;
using control::custom::RibbonComboBox;
using control::custom::RibbonEdit;
using control::custom::RibbonGallery;
using control::custom::RibbonPanel;
using control::custom::RibbonSlider;
using measure::main::ImageView;

// The x in the row notes is the negated sum of current and step, and the result is x negated back.
// For 300 and 90 the sum is 390, x is -390, one full turn brings it to -30, and the step returns
// 30. A sum short of a full turn is kept as it is: 90 and 180 give 270, not -90.
TEST(ImageViewRotationStep, StepsFromTheCurrentRotationAndWrapAtAFullTurn)
{
    struct Case {
        double current, step, rotation;
    };
    const Case cases[] = {
        {0, -90, -90},    // rotate left from upright
        {0, 90, 90},      // rotate right
        {300, 90, 30},    // x = -390 wraps to -30
        {-300, -90, -30}, // x = 390 wraps to 30
        {90, 180, 270},   // x = -270 needs no wrap
        {180, 180, 0},    // x = -360 wraps to 0
        {-180, -180, 0},  // x = 360 wraps to 0
        {45, 90, 135},    // a free angle keeps its remainder
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ImageView::RotationStep(c.current, c.step), c.rotation) << c.current << " by " << c.step;
}

// An overlay whose record is an option bound to the shape's own fields.
template <class Option>
class OptionShape : public IShape {
public:
    // The fields belong to the derived class, and their initialisers run after this constructor.
    // The references can be bound here, but the values behind them are not set yet, so nothing may
    // read them until the derived object is complete.
    template <class... Fields>
    explicit OptionShape(eType type, Fields&... fields) : IShape(type, nullptr)
    {
        mProperty = new Option(fields...);
    }
    // The base's pointer is emptied before the IShape destructor runs, so that destructor finds no
    // option there. By now the derived fields the option was bound to are already gone.
    ~OptionShape() override { mProperty = nullptr; }
    bool IsVisible() const override { return true; }
    void Recalc() override { ++mRecalcs; }
    Option& Get() { return static_cast<Option&>(*mProperty); }
    // Counts the recomputations, so a test can tell a command that refreshed the overlay from one
    // that did nothing, even when the value itself was refused.
    int mRecalcs = 0;
};

// The fields are passed to the option in the order of its constructor's parameters, so a change of
// that order has to be followed here. A command that writes through the option lands in these
// fields, where the tests read it back.
class FakeGrid : public OptionShape<IGridOption> {
public:
    FakeGrid() : OptionShape(eSystemGrid, mSelectable, mStyle, mDistance, mUnit) {}
    bool mSelectable = false;
    int mStyle = 0;
    // The spacing in force before a command runs. The grid spacing test expects this value again
    // after a refused entry.
    double mDistance = 50.0;
    IUnit::eType mUnit = IUnit::um;
};

// The style starts at 1 and the date stamp test writes 0, 1 and 2 in turn, so each write changes
// the field and a command that does nothing is noticed.
class FakeCalendar : public OptionShape<ICalendarOption> {
public:
    FakeCalendar() : OptionShape(eSystemCalendar, mStyle) {}
    int mStyle = 1;
};

// A controller of plain fields: mode, construction, overlay visibility, the selection type,
// the enablers, and the overlays it hands out. Records the editing operations.
class ScriptedController : public fakes::NullShapeController, public fakes::CallLog {
public:
    IShapeRenderer* Renderer() override { return &mRenderer; }
    IShape::eType Mode() override { return mMode; }
    // The setter is logged while the getter is not, so the update handlers can ask for the mode
    // without leaving a trace. The editing test compares the whole log, so an editing command that
    // also changed the mode would fail there.
    void Mode(IShape::eType type) override
    {
        Record("Mode(" + std::to_string(type) + ")");
        mMode = type;
    }
    bool IsConstruction() const override { return mConstructing; }
    // A type without an entry reads as hidden. The look-up uses find so that asking adds no entry;
    // the hide and restore test compares the whole map with an earlier copy.
    bool ShowSystemShape(IShape::eType type) const override
    {
        auto it = mShown.find(type);
        return it != mShown.end() && it->second;
    }
    void ShowSystemShape(IShape::eType type, bool show) override { mShown[type] = show; }
    bool ShowCommentPlane() const override { return mComments; }
    void ShowCommentPlane(bool show) override { mComments = show; }
    // A type without an entry gives null, which is what the view gets in the tests that put no
    // overlay in the map.
    IShape* SystemShape(IShape::eType type) override
    {
        auto it = mOverlays.find(type);
        return it == mOverlays.end() ? nullptr : it->second;
    }
    IShape::eType SelectShapeType() override { return mSelection; }
    void Remove() override { Record("Remove"); }
    void RemoveAll() override { Record("RemoveAll"); }
    // The argument is part of the recorded text, so a command that moves the shape the wrong way
    // gives a different entry instead of passing as the same call.
    void ZOrder(bool front) override { Record(front ? "ZOrder(true)" : "ZOrder(false)"); }
    void Cut() override { Record("Cut"); }
    void Copy() override { Record("Copy"); }
    void Paste() override { Record("Paste"); }
    void SelectAllMeasureShape() override { Record("SelectAllMeasureShape"); }
    void SelectAllCommentShape() override { Record("SelectAllCommentShape"); }
    void RemoveACountChildren(bool larger) override { Record(larger ? "RemoveACountChildren(true)" : "RemoveACountChildren(false)"); }
    // The six enablers look up their own name in mEnabled, and a missing name means disabled. The
    // strings must match the enabler names in the test tables letter for letter, or the command
    // simply reads as disabled.
    bool EnableRemoveAll() const override { return mEnabled.count("RemoveAll") > 0; }
    bool EnableRemove() const override { return mEnabled.count("Remove") > 0; }
    bool EnableCopyCut() const override { return mEnabled.count("CopyCut") > 0; }
    bool EnablePaste() const override { return mEnabled.count("Paste") > 0; }
    bool EnableSelectMeasure() const override { return mEnabled.count("SelectMeasure") > 0; }
    bool EnableSelectComment() const override { return mEnabled.count("SelectComment") > 0; }

    fakes::FakeShapeRenderer mRenderer;
    IShape::eType mMode = IShape::eNone;
    bool mConstructing = false;
    std::map<IShape::eType, bool> mShown;
    bool mComments = false;
    // The pointers are borrowed. The tests enter overlays that live on their own stack and are
    // gone before TearDown runs, so nothing may ask for an overlay from then on.
    std::map<IShape::eType, IShape*> mOverlays;
    IShape::eType mSelection = IShape::eNone;
    std::set<std::string> mEnabled;
};

// The measure setting with a default record per type and option fields of their own, so
// that a command that reaches the wrong group or option shows. Its property helper is the
// real one.
class OptionSetting : public FakeSetting {
public:
    // The helper is made on the first call and the same one is returned afterwards, so the
    // controller given to it with ChangeSelect in SetUp is still known when a command asks for the
    // helper.
    IPropertyHelper* Helper() override
    {
        if (!mHelper)
            mHelper = std::make_unique<IPropertyHelper>();
        return mHelper.get();
    }
    // A record comes into being with default values when it is first asked for. References stay
    // valid while other types are added, but clearing the map ends them, so a test that clears
    // must fetch its records again.
    Property& DefaultShapeProperty(IShape::eType type) override { return mDefaults[type]; }
    int& CircleMode() override { return mCircleMode; }
    bool& CircleDrawCenter() override { return mCircleDrawCenter; }
    int& AngleMode() override { return mAngleMode; }
    int& AutoAreaGradation() override { return mAreaGradation; }
    int& AutoAreaSmooth() override { return mAreaSmooth; }
    int& AutoWidthMode() override { return mWidthMode; }
    int& MCountGroup() override { return mGroup; }
    bool& MCountShowNumber() override { return mShowNumber; }

    std::map<IShape::eType, Property> mDefaults;
    std::unique_ptr<IPropertyHelper> mHelper;
    // The start values differ from what the option commands are made to write, so an untouched
    // field cannot pass for a written one: the circle mode goes from 3 to 2, the gradation from
    // 128 to 77, the smoothing from 2 to 6 and the group from 5 to -1.
    int mCircleMode = 3;
    bool mCircleDrawCenter = false;
    int mAngleMode = 3;
    int mAreaGradation = 128;
    int mAreaSmooth = 2;
    int mWidthMode = 0;
    int mGroup = 5;
    bool mShowNumber = false;
};

class GuiImageViewCommands : public FrameWorld {
protected:
    // The setting is in place before Make() runs, and the view is joined to the camera after both
    // exist. The fixture owns the setting, the controller, the camera and the view; the pointers
    // passed between them are borrowed.
    void SetUp() override
    {
        FrameWorld::SetUp();
        mApplication->mMeasureSetting = &mOptions;
        // A failure here ends SetUp early and the test body is skipped, but TearDown still runs,
        // so it has to cope with a view that was not made.
        ASSERT_TRUE(Make());
        mApplication->mProperties = mProperties;
        mApplication->mActiveCameraView = &mCamera;
        mView = std::make_unique<ImageView>(nullptr);
        mCamera.mView = mView.get();
        mCamera.mController = &mController;
        mView->SetCameraView(&mCamera);
        // This first call to Helper() also creates the helper, before a command or a panel needs
        // it.
        mOptions.Helper()->ChangeSelect(&mController);
        // The last shape command is static and outlives the test. If 401 were left over from an
        // earlier test, the first Run(401) here would count as a repeat, and the panel tests would
        // depend on the order they run in.
        ImageView::LastShapeCommand(-1);
    }

    // The view goes first, while the helper, the setting and the frame still exist, and the helper
    // goes before the base takes its own world down.
    void TearDown() override
    {
        mView.reset();
        mOptions.mHelper.reset();
        FrameWorld::TearDown();
    }

    RibbonBar& Ribbon() { return *mFrame->Ribbon(); }
    // A missing element fails the test with its id. Elements of a shape's property panel exist
    // only while that panel is up, so a test calls SelectShapePanel or runs the shape command
    // first. EXPECT is used because ASSERT needs a function that returns nothing.
    template <class T>
    T& Element(unsigned id)
    {
        T* element = Ribbon().Find<T>(id);
        EXPECT_NE(element, nullptr) << id;
        return *element;
    }

    bool Run(unsigned id) { return mView->OnCommand(id); }
    // Each query starts from a fresh state, so a mark the handler does not set stays empty instead
    // of carrying over from an earlier query. A false return, meaning the view did not handle the
    // id, fails the test.
    CommandState State(unsigned id)
    {
        CommandState state;
        EXPECT_TRUE(mView->OnUpdateCommand(id, state)) << id;
        return state;
    }

    // The property panel the frame shows now, or null.
    RibbonPanel* PropertyPanel()
    {
        // The panel is recognised by its name, and the first match in category order is returned.
        // With the wording of the panel titles changed, this would find nothing and the panel
        // tests would fail.
        for (int c = 0; c < Ribbon().CategoryCount(); ++c)
            for (int p = 0; p < Ribbon().Category(c)->PanelCount(); ++p)
                if (Ribbon().Category(c)->Panel(p)->Name().contains(Q("プロパティ")))
                    return Ribbon().Category(c)->Panel(p);
        return nullptr;
    }

    OptionSetting mOptions;
    ScriptedController mController;
    fakes::FakeCameraView mCamera;
    std::unique_ptr<ImageView> mView;
};

TEST_F(GuiImageViewCommands, RotationCommandsTurnTheViewAndResetPutsItUpright)
{
    measure::main::CameraView& camera = mView->Camera();
    ASSERT_TRUE(Run(360));
    EXPECT_DOUBLE_EQ(camera.Rotation(), -90.0);
    // Starting at 300 makes the quarter turn of 362 pass a full turn: 300 + 90 = 390, which wraps
    // to 30. The half turn of 363 then starts from that result and gives 210.
    camera.Rotation(300.0);
    ASSERT_TRUE(Run(362));
    EXPECT_DOUBLE_EQ(camera.Rotation(), 30.0);
    ASSERT_TRUE(Run(363));
    EXPECT_DOUBLE_EQ(camera.Rotation(), 210.0);

    // The angle edit sets the rotation as typed; a text that is no number leaves it.
    Element<RibbonEdit>(366).SetEditText("12.5");
    Run(366);
    EXPECT_DOUBLE_EQ(camera.Rotation(), 12.5);
    Element<RibbonEdit>(366).SetEditText("left");
    Run(366);
    EXPECT_DOUBLE_EQ(camera.Rotation(), 12.5);

    Run(364);
    Run(365);
    EXPECT_TRUE(camera.FlipVertical());
    EXPECT_TRUE(camera.FlipHorizontal());
    EXPECT_EQ(State(364).checked, std::optional<bool>(true));
    // Pressing the horizontal flip a second time undoes it, and the vertical flip must stay as it
    // was.
    Run(365);
    EXPECT_EQ(State(365).checked, std::optional<bool>(false));
    EXPECT_TRUE(camera.FlipVertical());

    // The zoom combo gives percent.
    Element<RibbonComboBox>(358).SetEditText("200");
    Run(358);
    EXPECT_DOUBLE_EQ(camera.Zoom(), 2.0);

    // The vertical flip is still on here and the horizontal one is already off. The reset
    // therefore has to clear both flags; one that toggled them would switch the horizontal flip
    // on.
    Run(359);
    EXPECT_DOUBLE_EQ(camera.Rotation(), 0.0);
    EXPECT_FALSE(camera.FlipVertical());
    EXPECT_FALSE(camera.FlipHorizontal());
}

TEST_F(GuiImageViewCommands, HideOrRestoreAllTwiceShowsExactlyWhatWasShownBefore)
{
    using T = IShape;
    // The five overlays are entered up front, hidden ones included. The command writing to a type
    // that is not listed would add an entry, and the comparison with the earlier copy would fail
    // even if that entry were false.
    mController.mShown = {{T::eSystemGrid, true},        {T::eSystemScale, false},   {T::eSystemCalibrationInfo, false},
                          {T::eSystemImageInfo, true},   {T::eSystemCalendar, false}};
    mController.mComments = true;
    const auto before = mController.mShown;

    Run(373);
    for (const auto& [type, shown] : mController.mShown)
        EXPECT_FALSE(shown) << std::hex << type;
    EXPECT_FALSE(mController.mComments);
    // The check mark of the grid toggle comes from the controller's state, so it follows when
    // another command hides the grid.
    EXPECT_EQ(State(367).checked, std::optional<bool>(false));

    Run(373);
    EXPECT_EQ(mController.mShown, before);
    EXPECT_TRUE(mController.mComments);

    // Shown again by hand, one overlay counts: the next press remembers that state.
    Run(373);
    // The overlays are hidden at this point, and this shows the scale alone. The next 373 finds
    // something visible, so it hides again and remembers just the scale; the one after brings back
    // the scale, while the grid and the comments of the first state stay hidden.
    Run(368);
    EXPECT_EQ(State(368).checked, std::optional<bool>(true));
    Run(373);
    Run(373);
    EXPECT_TRUE(mController.ShowSystemShape(T::eSystemScale));
    EXPECT_FALSE(mController.ShowSystemShape(T::eSystemGrid));
    EXPECT_FALSE(mController.mComments);
}

TEST_F(GuiImageViewCommands, CreationCommandsSetTheirTypeAndShowTheMode)
{
    struct Case {
        unsigned id;
        IShape::eType type;
    };
    const Case cases[] = {
        {379, IShape::eCommentText},  {380, IShape::eCommentLine},  {388, IShape::eCommentDot},
        {400, IShape::eMeasureLine},  {405, IShape::eMeasureArea},  {414, IShape::eMeasureMCount},
        {416, IShape::eMeasureACountPickup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(mController.mMode, c.type);
        EXPECT_EQ(State(c.id).checked, std::optional<bool>(true));
        // A second creation command must lose its mark when another type is active. It is 400 in
        // general, and 401 when 400 itself is the case under test.
        EXPECT_EQ(State(c.id == 400 ? 401 : 400).checked, std::optional<bool>(false));
        EXPECT_TRUE(State(c.id).enabled);
    }
    // The mode stays at the last case's type, so the commands are disabled here because a shape is
    // under construction and for no other reason.
    mController.mConstructing = true;
    EXPECT_FALSE(State(400).enabled);
    EXPECT_FALSE(State(379).enabled);
}

TEST_F(GuiImageViewCommands, RepeatingAShapeCommandKeepsItsPanelAnotherOneReplacesIt)
{
    Run(401);
    // A QPointer turns null when its object is deleted. That shows the panel is really gone after
    // another shape command, where a plain address could be taken by the new panel and look
    // unchanged.
    QPointer<RibbonPanel> circle = PropertyPanel();
    ASSERT_TRUE(circle);
    ASSERT_NE(Ribbon().Find<control::custom::CMFCRibbonRadio>(600), nullptr);
    Run(401);
    EXPECT_EQ(PropertyPanel(), circle.data());
    EXPECT_EQ(ImageView::LastShapeCommand(), 401);

    Run(403);
    // No event loop runs between the command and this check, so the old panel has to be deleted
    // within the command itself and not later.
    EXPECT_TRUE(circle.isNull());
    ASSERT_NE(PropertyPanel(), nullptr);
    EXPECT_NE(Ribbon().Find<control::custom::CMFCRibbonRadio>(620), nullptr);
    EXPECT_EQ(mController.mMode, IShape::eMeasureAngle);
}

TEST_F(GuiImageViewCommands, EditingCommandsFollowTheirEnablers)
{
    struct Case {
        unsigned id;
        const char* call;
        const char* enabler;
    };
    const Case cases[] = {
        {417, "Remove", "Remove"},
        {419, "ZOrder(true)", "Remove"},
        {420, "ZOrder(false)", "Remove"},
        {421, "SelectAllMeasureShape", "SelectMeasure"},
        {520, "Cut", "CopyCut"},
        {521, "Copy", "CopyCut"},
        {522, "Paste", "Paste"},
        {523, "SelectAllCommentShape", "SelectComment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each row begins with everything disabled and then switches on the one enabler it names,
        // so a command tied to a different enabler fails one of the two state checks.
        mController.mEnabled.clear();
        EXPECT_FALSE(State(c.id).enabled);
        mController.mEnabled = {c.enabler};
        EXPECT_TRUE(State(c.id).enabled);
        // The log is emptied so that it holds what this command did and nothing more. Comparing
        // the full list also catches an extra call next to the expected one.
        mController.Clear();
        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(mController.Calls(), std::vector<std::string>{c.call});
    }
    // The two commands differ only in the argument they pass: 525 gives true and 526 gives false.
    // Counting both entries catches a swap that leads to the same call twice.
    Run(525);
    Run(526);
    EXPECT_EQ(mController.Count("RemoveACountChildren(true)"), 1);
    EXPECT_EQ(mController.Count("RemoveACountChildren(false)"), 1);
}

TEST_F(GuiImageViewCommands, RemovingAllAsksFirstAndNoLeavesEverything)
{
    mController.mEnabled = {"RemoveAll"};
    EXPECT_TRUE(State(418).enabled);
    // The handler below captures the answer by reference, so changing this variable later changes
    // what the same answerer presses in the second round.
    QMessageBox::StandardButton answer = QMessageBox::No;
    QString asked;
    ModalAnswerer answerer;
    // The handler must be in place before the command runs, because the message box holds the
    // command until a button is pressed.
    answerer.Always([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = box->text();
            ModalAnswerer::Press(box, answer);
        }
    });

    Run(418);
    EXPECT_EQ(asked, Q("すべての図形を削除します。よろしいですか？"));
    EXPECT_EQ(mController.Count("RemoveAll"), 0);

    answer = QMessageBox::Yes;
    // Emptied so that the text found after the second run proves the question was put again, and
    // is not left over from the first.
    asked.clear();
    Run(418);
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_EQ(mController.Count("RemoveAll"), 1);
}

TEST_F(GuiImageViewCommands, ImageDialogsRunModalAndGoTheOthersStayOpen)
{
    struct Case {
        unsigned id;
        const char* creation;
        bool modal;
        QWidget* parent;
    };
    const Case cases[] = {
        {426, "CreateAdjustmentUI", true, mView->window()},
        {427, "CreateBinarizationUI", true, mView->window()},
        {428, "CreatePickupColorUI", true, mView->window()},
        {355, "CreateReportXlsUI", true, mView->window()},
        {353, "CreateFileCutSaveUI", false, mView.get()},  // it sends its save command to the view
        {376, "CreateGridSettingUI", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QPointer<QDialog> dialog = new QDialog();
        mFactory->mDialog = dialog;
        mFactory->Clear();
        bool ranModal = false;
        // An address no widget has. If the timer finds no visible dialog, the value stays and the
        // parent check fails, even in the row that expects a null parent.
        QWidget* parent = reinterpret_cast<QWidget*>(1);
        // The timer is queued before the command runs. A modal dialog runs its own event loop
        // inside Run, so the timer fires there; for a modeless one Run returns first and the timer
        // fires in the processEvents call below.
        QTimer::singleShot(0, [&] {
            if (dialog && dialog->isVisible()) {
                ranModal = QApplication::activeModalWidget() == dialog.data();
                parent = dialog->parentWidget();
                // Rejecting ends the modal loop and lets Run return; without it the test would
                // hang. A modeless dialog is left open, so that the check after it can see that it
                // still exists.
                if (ranModal)
                    dialog->reject();
            }
        });
        ASSERT_TRUE(Run(c.id));
        QCoreApplication::processEvents();
        EXPECT_EQ(mFactory->Count(c.creation), 1);
        EXPECT_EQ(ranModal, c.modal);
        EXPECT_EQ(parent, c.parent);
        // A modal dialog is deleted when it ends; a modeless one deletes itself on closing.
        EXPECT_EQ(dialog.isNull(), c.modal);
        // Removes a modeless dialog that is still there. For a modal one the pointer is already
        // null, and deleting null does nothing.
        delete dialog.data();
        EXPECT_TRUE(State(c.id).enabled);
    }
    mController.mConstructing = true;
    EXPECT_FALSE(State(426).enabled);
    EXPECT_FALSE(State(428).enabled);

    Run(225);
    EXPECT_EQ(mApplication->Count("ShowProperties(true)"), 1);
}

// --- shape properties ----------------------------------------------------------------------

TEST_F(GuiImageViewCommands, PropertyCommandsAreEnabledForNothingSelectedOrTheirOwnGroup)
{
    struct Case {
        IShape::eType selection;
        bool comment, measure, label, overlay;  // 429-441, 442-449, 450-460, 500-510
    };
    const Case cases[] = {
        {IShape::eNone, true, true, true, true},
        {IShape::eComment, true, false, false, false},
        {IShape::eMeasure, false, true, true, false},
        {IShape::eSystem, false, false, false, true},
        {IShape::eSystemGrid, false, false, false, true},
    };
    // The member pointer names the column of Case that holds the expectation for this id range, so
    // one loop can serve the four groups.
    struct Range {
        unsigned first, last;
        bool Case::*enabled;
    };
    const Range ranges[] = {
        {429, 441, &Case::comment}, {442, 449, &Case::measure}, {450, 460, &Case::label}, {500, 510, &Case::overlay}};
    // The loops cover 13 + 8 + 11 + 11 = 43 ids for each of five selections. A selected measure
    // enables its own group and the label group. The eSystemGrid row shows that a particular
    // overlay type counts as its whole group.
    for (const Case& c : cases)
        for (const Range& r : ranges)
            for (unsigned id = r.first; id <= r.last; ++id) {
                mController.mSelection = c.selection;
                EXPECT_EQ(State(id).enabled, c.*r.enabled) << std::hex << c.selection << std::dec << " id " << id;
            }
}

TEST_F(GuiImageViewCommands, BoldAndItalicShowTheirGroupAndTheOtherPropertiesNoCheck)
{
    // In the comment, label and overlay groups one of bold and italic is set and the other is not,
    // so a handler that mixes up the two flags, or reads another group's record, shows a wrong
    // mark.
    mOptions.mDefaults[IShape::eComment].mBold = true;
    mOptions.mDefaults[IShape::eMeasureLabel].mItalic = true;
    mOptions.mDefaults[IShape::eSystem].mBold = true;
    struct Case {
        unsigned id;
        bool checked;
    };
    const Case cases[] = {{440, true}, {441, false}, {459, false}, {460, true}, {509, true},
                          {510, false}, {429, false}, {446, false}, {508, false}};
    for (const Case& c : cases)
        EXPECT_EQ(State(c.id).checked, std::optional<bool>(c.checked)) << c.id;
    // Disabled, the mark is left as it stands.
    mController.mSelection = IShape::eMeasure;
    EXPECT_FALSE(State(440).checked.has_value());
}

TEST_F(GuiImageViewCommands, PropertyCommandsSetTheDefaultsOfTheirOwnGroup)
{
    using T = IShape;
    const uint32_t colour = 0x00336699;  // 0x00BBGGRR
    // The low byte 0x99 is red and gives 153 / 255 = 0.6; the high colour byte 0x33 is blue and
    // gives 0.2. As the two differ, the checks on r and b also catch a swapped byte order.
    const tools::direct2d::color expected = tools::direct2d::color::FromColorRef(colour);
    struct Case {
        unsigned id;
        T::eType group;
    };
    // Nothing selected: the command reaches its group's default record and no other.
    const Case cases[] = {{433, T::eComment}, {446, T::eMeasure}, {452, T::eMeasureLabel}, {502, T::eSystemGrid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each row starts from default records, so a colour written by the previous row cannot
        // hide a command that reached the wrong group. Command 502 is expected in the grid's own
        // record.
        mOptions.mDefaults.clear();
        Element<RibbonColorButton>(c.id).SetColor(colour);
        ASSERT_TRUE(Run(c.id));
        const auto& line = mOptions.mDefaults[c.group].mColor;
        EXPECT_FLOAT_EQ(line.r, expected.r);
        EXPECT_FLOAT_EQ(line.b, expected.b);
        for (T::eType other : {T::eComment, T::eMeasure, T::eMeasureLabel}) {
            if (other != c.group) {
                // A record the command did not touch is created by this very look-up and has the
                // default colour, so the comparison holds unless the command wrote to it.
                EXPECT_EQ(mOptions.mDefaults[other].mColor, IMeasureSetting::Property().mColor) << std::hex << other;
            }
        }
    }

    // Transparencies read the number the item begins with; an item that is no number
    // changes nothing.
    auto& transparency = Element<RibbonComboBox>(434);
    // Transparency is the opposite of alpha: 30% leaves an alpha of 1 - 0.3 = 0.7.
    ASSERT_TRUE(transparency.SelectItem(Q("30%")));
    Run(434);
    EXPECT_FLOAT_EQ(mOptions.mDefaults[T::eComment].mColor.a, 0.7f);
    transparency.AddItem(Q("none"));
    // The added text is the last item, so its index is the count less one. Since 0.7 is already
    // stored, a text wrongly read as 0 would turn the alpha into 1 and be noticed.
    transparency.SelectItem(transparency.GetCount() - 1);
    Run(434);
    EXPECT_FLOAT_EQ(mOptions.mDefaults[T::eComment].mColor.a, 0.7f);

    // Bold is the opposite of the mark the check box shows.
    Element<RibbonCheckBox>(459).setChecked(false);
    Run(459);
    EXPECT_TRUE(mOptions.mDefaults[T::eMeasureLabel].mBold);
    Element<RibbonCheckBox>(459).setChecked(true);
    Run(459);
    EXPECT_FALSE(mOptions.mDefaults[T::eMeasureLabel].mBold);

    // Line style and caps are the galleries' items.
    Element<RibbonGallery>(442).SelectItem(2);
    Element<RibbonGallery>(444).SelectItem(3);
    Run(442);
    Run(444);
    EXPECT_EQ(mOptions.mDefaults[T::eMeasure].mDash, tools::direct2d::dash_style(2));
    EXPECT_EQ(mOptions.mDefaults[T::eMeasure].mEndStyle, 3);
    // The start cap keeps its default, which shows that 444 writes the end cap alone.
    EXPECT_EQ(mOptions.mDefaults[T::eMeasure].mStartStyle, 0);
}

TEST_F(GuiImageViewCommands, CommandsAndPropertyPanelsReachTheHelperOfTheApplicationsSetting)
{
    // Another setting registered after the application's (the last one made is the one
    // registered): neither the commands nor the panels may take its helper for the view's.
    OptionSetting registered;
    // The second setting gets a helper that knows the same controller, so a command that went to
    // it would write its colour there, and the check on its default record would find it.
    registered.Helper()->ChangeSelect(&mController);
    // The rest of the test means nothing unless the other setting really is the registered one, so
    // this ends the test at once if it is not.
    ASSERT_EQ(IMeasureSetting::Instance(), &registered);
    mOptions.mDefaults[IShape::eComment].mBold = true;

    const uint32_t colour = 0x00336699;  // 0x00BBGGRR
    Element<RibbonColorButton>(446).SetColor(colour);
    ASSERT_TRUE(Run(446));
    EXPECT_FLOAT_EQ(mOptions.mDefaults[IShape::eMeasure].mColor.b, tools::direct2d::color::FromColorRef(colour).b);
    EXPECT_EQ(registered.mDefaults[IShape::eMeasure].mColor, IMeasureSetting::Property().mColor);
    // Bold is set in the application's setting and not in the registered one, so the mark also
    // shows which of the two the update handler reads.
    EXPECT_EQ(State(440).checked, std::optional<bool>(true));

    // The panel shows again what the command wrote.
    Element<RibbonColorButton>(446).SetColor(0);
    mView->ChangeSelect();
    EXPECT_EQ(Element<RibbonColorButton>(446).GetColor(), colour);
}

// --- shape options -------------------------------------------------------------------------

TEST_F(GuiImageViewCommands, OptionCommandsReadTheirPanelsElements)
{
    // Without the panel nothing is read and nothing changes.
    Run(650);
    EXPECT_EQ(mOptions.mAreaGradation, 128);

    // Selecting the panel creates the sliders that the same command did not find a moment ago.
    // Selecting another one later replaces them, so elements are looked up again after each change
    // of panel.
    mFrame->SelectShapePanel(kCmdMeasureAutoArea);
    Element<RibbonSlider>(650).SetPos(77);
    Run(650);
    EXPECT_EQ(mOptions.mAreaGradation, 77);
    // The command also writes the new number into the label beside the slider, so the text has to
    // match the stored value.
    EXPECT_EQ(Ribbon().FindByID(kCmdAutoAreaGradationValue)->Text(), Q("77"));
    Element<RibbonSlider>(652).SetPos(6);
    Run(652);
    EXPECT_EQ(mOptions.mAreaSmooth, 6);
    EXPECT_EQ(Ribbon().FindByID(kCmdAutoAreaSmoothingValue)->Text(), Q("6"));
    EXPECT_EQ(State(650).checked, std::optional<bool>(true));

    mFrame->SelectShapePanel(kCmdMeasureCircle);
    Run(601);
    EXPECT_EQ(mOptions.mCircleMode, 2);
    Element<RibbonCheckBox>(602).setChecked(false);
    Run(602);
    EXPECT_TRUE(mOptions.mCircleDrawCenter);

    mFrame->SelectShapePanel(kCmdMeasureManualCount);
    auto& groups = Element<RibbonComboBox>(670);
    // The first item stands for a group still to be made and is stored as -1, not as an index.
    groups.SelectItem(0);  // the new group
    Run(670);
    EXPECT_EQ(mOptions.mGroup, -1);
}

TEST_F(GuiImageViewCommands, OptionUpdatesShowTheHelpersValuesAndNeedACreationModeForMethods)
{
    struct Case {
        unsigned id;
        bool enabledInSelectMode;
        bool checked;
    };
    // Together with the table these values pin the numbering: circle mode 2 marks 601, angle mode
    // 4 marks 621, and width mode 1 marks 661 but neither 660 nor 662.
    mOptions.mCircleMode = 2;
    mOptions.mAngleMode = 4;
    mOptions.mWidthMode = 1;
    mOptions.mShowNumber = true;
    // The methods need a creation mode, while the two plain switches, 602 and 672, can be used in
    // select mode too.
    const Case cases[] = {
        {600, false, false}, {601, false, true}, {602, true, false}, {620, false, false}, {621, false, true},
        {660, false, false}, {661, false, true}, {662, false, false}, {672, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        mController.mMode = IShape::eNone;
        const CommandState selecting = State(c.id);
        EXPECT_EQ(selecting.enabled, c.enabledInSelectMode);
        EXPECT_EQ(selecting.checked, std::optional<bool>(c.checked));
        // The circle mode enables the angle and width methods as well, so the handlers ask for a
        // creation mode and not for the shape the option belongs to.
        mController.mMode = IShape::eMeasureCircle;
        EXPECT_TRUE(State(c.id).enabled);
    }
    // The loop leaves the circle mode set, so select mode has to be restored before asking about
    // the group combo.
    mController.mMode = IShape::eNone;
    EXPECT_FALSE(State(670).enabled);
}

// --- overlays ------------------------------------------------------------------------------

TEST_F(GuiImageViewCommands, AGridSpacingOfNoLengthIsRefusedAndTheEditShowsTheSpacingInForce)
{
    FakeGrid grid;
    mController.mOverlays[IShape::eSystemGrid] = &grid;
    auto& edit = Element<RibbonEdit>(571);
    struct Case {
        const char* text;
        double distance;
        const char* shown;
    };
    // The rows build on each other, as the grid keeps its spacing between them. The last one
    // enters 0 after 12.5 was accepted and must show 12.5, which proves that the edit falls back
    // to the current spacing and not to the initial 50.
    const Case cases[] = {
        {"0", 50.0, "50"}, {"0.0", 50.0, "50"}, {"-5", 50.0, "50"}, {"wide", 50.0, "50"},
        {"12.5", 12.5, "12.5"}, {"0", 12.5, "12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edit.SetEditText(Q(c.text));
        // Both logs are emptied per row, so the counts of one below belong to this run. A refused
        // entry must redraw just as an accepted one does.
        mController.mRenderer.Clear();
        mCamera.Clear();
        ASSERT_TRUE(Run(571));
        EXPECT_DOUBLE_EQ(grid.mDistance, c.distance);
        EXPECT_EQ(edit.GetEditText(), Q(c.shown));
        EXPECT_EQ(mController.mRenderer.Count("InvalidateBackPlane"), 1);
        EXPECT_EQ(mCamera.Count("Render"), 1);
    }
    // Six rows give six recomputations, the five of them that leave the spacing unchanged
    // included.
    EXPECT_EQ(grid.mRecalcs, 6);
}

TEST_F(GuiImageViewCommands, GridAndScaleUnitsTakeOnlyAUnitTheyKnow)
{
    FakeGrid grid;
    mController.mOverlays[IShape::eSystemGrid] = &grid;
    auto& units = Element<RibbonComboBox>(572);
    // The item is picked by the name IUnit itself gives for millimetres, so the test does not
    // depend on how that name is spelt.
    ASSERT_TRUE(units.SelectItem(QString::fromWCharArray(IUnit::Instance()->Name(IUnit::mm).Safe())));
    Run(572);
    EXPECT_EQ(grid.mUnit, IUnit::mm);
    // With its items gone the combo offers no unit name, and the grid must keep the millimetres
    // set before.
    units.RemoveAllItems();
    Run(572);
    EXPECT_EQ(grid.mUnit, IUnit::mm);

    auto& styles = Element<RibbonComboBox>(570);
    styles.SelectItem(2);
    Run(570);
    EXPECT_EQ(grid.mStyle, 2);

    // A combo the ribbon does not show reads as nothing; the grid is still redrawn.
    styles.SelectItem(1);
    styles.SetShown(false);
    mCamera.Clear();
    Run(570);
    EXPECT_EQ(grid.mStyle, 2);
    // Two runs of 572 and two of 570 make four, so the runs that could read nothing are counted
    // too.
    EXPECT_EQ(grid.mRecalcs, 4);
    EXPECT_EQ(mCamera.Count("Render"), 1);
}

TEST_F(GuiImageViewCommands, TheDateStampRedrawsEverySecondUnlessItShowsTheDateAlone)
{
    FakeCalendar calendar;
    mController.mOverlays[IShape::eSystemCalendar] = &calendar;
    auto& styles = Element<RibbonComboBox>(582);
    struct Case {
        int style;
        int timeout;
    };
    const Case cases[] = {{0, 1000}, {1, measure::main::CameraView::kInfinite}, {2, 1000}};
    for (const Case& c : cases) {
        styles.SelectItem(c.style);
        mController.mRenderer.Clear();
        Run(582);
        EXPECT_EQ(calendar.mStyle, c.style);
        // A finite timeout wakes the camera view for the next redraw. Style 1 needs none, so its
        // wait is unlimited, and the row after it checks that the one second wait comes back.
        EXPECT_EQ(mView->Camera().WaitTimeout(), c.timeout) << c.style;
        // The date stamp invalidates the front plane, whereas the grid commands invalidate the
        // back plane.
        EXPECT_EQ(mController.mRenderer.Count("InvalidateFrontPlane"), 1);
    }
}

TEST_F(GuiImageViewCommands, ImageInformationTogglesHitTheirOwnShowFlag)
{
    fakes::FakeImageInfoShape info;
    mController.mOverlays[IShape::eSystemImageInfo] = &info;
    using O = IImageInfoOption;
    struct Case {
        unsigned id;
        O::eType item;
    };
    const Case cases[] = {{575, O::eFileName},   {576, O::eCameraSettings}, {577, O::eFieldOfView},
                          {578, O::eFreezeDate}, {579, O::eSaveDate},       {580, O::eLens},
                          {581, O::eEquipment}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(Run(c.id));
        // The flags start out true, so after one press the toggled item is the single false one. A
        // command wired to a neighbouring flag fails for two items at once.
        for (int item = 0; item < O::kCount; ++item)
            EXPECT_EQ(info.mFlags[item], item != c.item) << "item " << item;
        EXPECT_EQ(State(c.id).checked, std::optional<bool>(false));
        // The second press puts the flag back, so the next row starts with everything shown again.
        Run(c.id);
        EXPECT_TRUE(info.mFlags[c.item]);
        EXPECT_EQ(State(c.id).checked, std::optional<bool>(true));
    }
}

TEST_F(GuiImageViewCommands, OverlayToggleShowsAndHidesItsOwnOverlay)
{
    struct Case {
        unsigned id;
        IShape::eType type;
    };
    const Case cases[] = {{367, IShape::eSystemGrid},        {368, IShape::eSystemScale},
                          {369, IShape::eSystemCalibrationInfo}, {370, IShape::eSystemImageInfo},
                          {371, IShape::eSystemCalendar}};
    for (const Case& c : cases) {
        Run(c.id);
        EXPECT_TRUE(mController.ShowSystemShape(c.type)) << c.id;
        EXPECT_EQ(State(c.id).checked, std::optional<bool>(true));
        // One visible overlay in total means the command touched no other. This works because each
        // row hides its overlay again before the next begins.
        EXPECT_EQ(std::count_if(mController.mShown.begin(), mController.mShown.end(), [](auto& s) { return s.second; }), 1);
        Run(c.id);
        EXPECT_FALSE(mController.ShowSystemShape(c.type));
    }
    // The comment plane has a flag of its own outside the overlay map, which is why it is tested
    // apart from the table.
    Run(372);
    EXPECT_TRUE(mController.mComments);
    EXPECT_EQ(State(372).checked, std::optional<bool>(true));
}

}  // namespace
}  // namespace zel::test
