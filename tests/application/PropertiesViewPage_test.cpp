// The view page of the properties window: the view information kept current by the
// presenter's event, and the overlay options the user changes there.

#include <functional>
#include <memory>
#include <thread>

#include <QSpinBox>

#include "control/custom/PropertyItems.h"
#include "interface/IPresenterEvent.h"
#include "tests/application/PropertiesFixture.h"

namespace zel::application::test {
namespace {

// Puts the overlays into the controller before a test shows the view, so the view page finds them
// when it builds its groups.
class GuiPropertiesView : public PropertiesWorld {
protected:
    GuiPropertiesView() { mOverlays.Register(mController); }

    // The sptr holds the new event. Its rectangle is empty because the tests read their results
    // from the view's presenter; what varies between them is the sender.
    void SendPresenterEvent(const ICommunicator& sender)
    {
        tools::container::sptr<IEvent> event(new IPresenterEvent(tools::direct2d::rectf()));
        sender.Send(event);
    }

    Overlays mOverlays;
};

TEST_F(GuiPropertiesView, ViewInformationIsRoundedHalfAwayFromZero)
{
    // Zoom is shown in percent: 1.236 becomes 123.6 and shows 124, 0.125 becomes 12.5 and shows
    // 13. A rotation of -45.5 goes away from zero to -46. The values are not forced into the spin
    // boxes' ranges either, so -46 and a zoom of 0 are shown as they are.
    struct Case {
        double rotation;
        double zoom;
        bool flipVertical;
        int rotationShown;
        int zoomShown;
        const char* flipShown;
    } cases[] = {
        {-45.5, 1.236, false, -46, 124, "しない"},
        {45.5, 0.125, true, 46, 13, "する"},
        {359.4, 2.0, false, 359, 200, "しない"},
        {-0.4, 0.0049, true, 0, 0, "する"},
    };
    mView.mPresenter.mImageSize = tools::graphic::pointd(640, 480);
    // Builds the page once; from here on the rows change only the presenter and rely on the event
    // to bring the new values into the items.
    mWindow->Update(&mView);
    EXPECT_EQ(QStringLiteral("480"), Text(Properties::eViewHeight));
    EXPECT_EQ(QStringLiteral("640"), Text(Properties::eViewWidth));
    for (const Case& c : cases) {
        mView.mPresenter.mRotation = c.rotation;
        mView.mPresenter.mZoom = c.zoom;
        mView.mPresenter.mFlipVertical = c.flipVertical;
        SendPresenterEvent(mView);
        EXPECT_EQ(c.rotationShown, Item(Properties::eViewRotation)->Value().toInt()) << c.rotation;
        EXPECT_EQ(c.zoomShown, Item(Properties::eViewZoom)->Value().toInt()) << c.zoom;
        EXPECT_EQ(QString::fromUtf8(c.flipShown), Text(Properties::eViewFlipVertical)) << c.rotation;
    }
}

// Only the view page of the active view follows the presenter.
TEST_F(GuiPropertiesView, PresenterEventChangesNothingUnlessItsViewIsActiveOnTheViewPage)
{
    fakes::FakeCameraView other;
    mView.mPresenter.mRotation = 10.0;
    mWindow->Update(&mView);
    ASSERT_EQ(10, Item(Properties::eViewRotation)->Value().toInt());

    mView.mPresenter.mRotation = 20.0;
    // The other view is active and sends the event, but the window still shows mView. The item
    // must stay at 10 although mView's presenter already holds 20.
    mApplication.mActiveCameraView = &other;
    SendPresenterEvent(other);
    EXPECT_EQ(10, Item(Properties::eViewRotation)->Value().toInt());

    // With its own view active again, the same kind of event brings in the 20 that was waiting.
    mApplication.mActiveCameraView = &mView;
    SendPresenterEvent(mView);
    EXPECT_EQ(20, Item(Properties::eViewRotation)->Value().toInt());
}

TEST_F(GuiPropertiesView, PresenterEventOnTheShapePageChangesNothing)
{
    Shape line(IShape::eCommentLine, new ILineProperty);
    mWindow->Update(&mView);
    // Replaces the view page by the shape page, so the event below comes from the active view but
    // finds no view items to refresh.
    Select({&line});
    const auto groups = Groups();
    SendPresenterEvent(mView);
    EXPECT_EQ(groups, Groups());
    EXPECT_EQ(nullptr, Item(Properties::eViewRotation));
    EXPECT_EQ(Properties::eShapePage, mWindow->PageKind());
}

// An event sent from a worker reaches the grid only once the GUI thread runs its queue.
TEST_F(GuiPropertiesView, PresenterEventFromAWorkerIsAppliedOnTheGuiThread)
{
    mWindow->Update(&mView);
    // Written before the worker starts, so the two threads do not touch the zoom at the same time.
    mView.mPresenter.mZoom = 3.0;
    std::thread worker([&] { SendPresenterEvent(mView); });
    // After the join the event has surely been sent. The 100 below therefore shows that it is
    // still queued, not that it is late.
    worker.join();
    EXPECT_EQ(100, Item(Properties::eViewZoom)->Value().toInt());
    QCoreApplication::processEvents();
    EXPECT_EQ(300, Item(Properties::eViewZoom)->Value().toInt());
}

TEST_F(GuiPropertiesView, SameViewIsNotRebuiltButForceUpdateIs)
{
    mWindow->Update(&mView);
    // Kept as a mark: the same pointer after the second Update means the items were not rebuilt.
    // It is not used after ForceUpdate, which makes new ones.
    auto* pitch = Item(Properties::eGridPitch);
    ASSERT_NE(nullptr, pitch);
    EXPECT_EQ(50, pitch->Value().toInt());
    mOverlays.gridPitch = 75.9;
    mWindow->Update(&mView);
    EXPECT_EQ(pitch, Item(Properties::eGridPitch));
    mWindow->ForceUpdate();
    // The new pitch of 75.9 shows as 75: the item cuts the fraction, unlike the rounded view
    // information.
    EXPECT_EQ(75, Item(Properties::eGridPitch)->Value().toInt());
    EXPECT_EQ(Properties::eViewPage, mWindow->PageKind());
    EXPECT_EQ(0, mWindow->PageCombo().currentIndex());

    // The cast picks the overload for a camera view, as Update also takes a list of shapes. A null
    // view empties the grid and is remembered as the current view.
    mWindow->Update(static_cast<ICameraView*>(nullptr));
    EXPECT_EQ(0, mWindow->Grid().topLevelItemCount());
    EXPECT_EQ(nullptr, mWindow->CameraView());
}

TEST_F(GuiPropertiesView, ViewPageShowsTheOverlayGroupsInOrder)
{
    // Each of these settings departs from the fixture's defaults, so the hidden display text, the
    // one checked flag and the empty calendar style below cannot come from defaults.
    mOverlays.info.mVisible = false;
    mOverlays.showFlags[IImageInfoOption::eFieldOfView] = true;
    mOverlays.calendarStyle = 7;
    mWindow->Update(&mView);
    EXPECT_EQ((std::vector<QString>{"ビュー情報", "画像情報", "スケール", "校正情報", "グリッド", "日付"}), Groups());
    EXPECT_EQ(QStringLiteral("表示しない"), Text(Properties::eImageInfoDisp));
    EXPECT_EQ(QStringLiteral("PROP_表示する"), Text(Properties::eGridDisp));
    EXPECT_EQ(QStringLiteral("mm"), Text(Properties::eScaleUnit));
    // Written as an escape because the Greek letter mu looks the same as the micro sign U+00B5,
    // which would not compare equal.
    EXPECT_EQ(QString::fromUtf16(u"\u03BCm"), Text(Properties::eGridUnit));
    EXPECT_FALSE(Value(Properties::eScaleUnit)->Options().contains(QStringLiteral("pix")));
    EXPECT_EQ(2, Item(Properties::eCalibDecimal)->Value().toInt());
    // A stored style outside the list shows empty.
    EXPECT_EQ(QString(), Text(Properties::eCalendarStyle));
    auto* fieldOfView = dynamic_cast<control::custom::CCheckEditProp*>(Item(Properties::eInfoFieldOfView));
    ASSERT_NE(nullptr, fieldOfView);
    EXPECT_TRUE(fieldOfView->Check());
    EXPECT_FALSE(dynamic_cast<control::custom::CCheckEditProp*>(Item(Properties::eInfoFileName))->Check());
}

// Overlay items write the overlay's option (recalculating where the layout depends on it), also
// right after start with nothing ever selected; a value that names nothing or lies outside
// its range is refused and the item shows the value in force again.
TEST_F(GuiPropertiesView, OverlayItemsWriteTheOptionsOrAreRefused)
{
    // Select is deliberately not called, so the helper has never been given a selection when the
    // first change arrives.
    mWindow->Update(&mView);
    // The rows build on each other and the recalculation numbers are running totals. The pitch 200
    // raises the grid's total to 1; 1001 and 0 are refused and leave it there; the unit nm raises
    // it to 2. Changes of the grid or calendar style recalculate none of the three.
    struct Case {
        int id;
        QVariant value;
        std::function<bool()> applied;
        int gridRecalcs, scaleRecalcs, calibRecalcs;
        QString shownAfter;
    } cases[] = {
        {515, QStringLiteral("XY軸"), [&] { return mOverlays.gridStyle == 1; }, 0, 0, 0, "XY軸"},
        {516, 200, [&] { return mOverlays.gridPitch == 200.0; }, 1, 0, 0, "200"},
        {516, 1001, [&] { return mOverlays.gridPitch == 200.0; }, 1, 0, 0, "200"},
        {516, 0, [&] { return mOverlays.gridPitch == 200.0; }, 1, 0, 0, "200"},
        {517, QStringLiteral("nm"), [&] { return mOverlays.gridUnit == IUnit::nm; }, 2, 0, 0, "nm"},
        {517, QStringLiteral("furlong"), [&] { return mOverlays.gridUnit == IUnit::nm; }, 2, 0, 0, "nm"},
        {518, QStringLiteral("日付 + 時刻"), [&] { return mOverlays.calendarStyle == 2; }, 2, 0, 0, "日付 + 時刻"},
        {519, QStringLiteral("inch"), [&] { return mOverlays.scaleUnit == IUnit::inch; }, 2, 1, 0, "inch"},
        {520, 4, [&] { return mOverlays.decimals == 4; }, 2, 1, 1, "4"},
        {520, 9, [&] { return mOverlays.decimals == 4; }, 2, 1, 1, "4"},
    };
    for (const Case& c : cases) {
        Change(c.id, c.value);
        EXPECT_TRUE(c.applied()) << c.id << " " << c.value.toString().toStdString();
        EXPECT_EQ(c.gridRecalcs, mOverlays.grid.mRecalcs) << c.id;
        EXPECT_EQ(c.scaleRecalcs, mOverlays.scale.mRecalcs) << c.id;
        EXPECT_EQ(c.calibRecalcs, mOverlays.calib.mRecalcs) << c.id;
        EXPECT_EQ(c.shownAfter, Text(c.id)) << c.id;
    }
    // One refresh for each of the ten rows, so the four refused values count as well.
    EXPECT_EQ(10, mApplication.Count("UpdateRibbonProperty"));
}

// A spin box offers exactly the values the window takes: each end is applied, one past it is
// refused. The view's own spin boxes only show the view's state.
TEST_F(GuiPropertiesView, SpinBoxesOfferTheRangeTheWindowTakes)
{
    mWindow->Update(&mView);
    // The field is a function and not a reference because the pitch is a double and the decimals
    // are an int; both are compared as double.
    struct Case {
        int id;
        int min, max;
        std::function<double()> field;  // null: shown only
    } cases[] = {
        {Properties::eGridPitch, 1, 1000, [&] { return mOverlays.gridPitch; }},
        {Properties::eCalibDecimal, 1, 5, [&] { return double(mOverlays.decimals); }},
        {Properties::eViewRotation, 0, 359, nullptr},
        {Properties::eViewZoom, 1, 10000, nullptr},
    };
    for (const Case& c : cases) {
        ValueProp* spin = Value(c.id);
        ASSERT_NE(nullptr, spin) << c.id;
        EXPECT_TRUE(spin->IsSpin()) << c.id;
        EXPECT_EQ(c.min, spin->SpinMin()) << c.id;
        EXPECT_EQ(c.max, spin->SpinMax()) << c.id;
        if (!c.field)
            continue;
        // The upper end is applied last, so max is the value that both refused changes must leave
        // in place.
        for (int end : {c.min, c.max}) {
            Change(c.id, end);
            EXPECT_EQ(end, c.field()) << c.id;
        }
        for (int past : {c.min - 1, c.max + 1}) {
            Change(c.id, past);
            EXPECT_EQ(c.max, c.field()) << c.id << " took " << past;
        }
    }
}

TEST_F(GuiPropertiesView, DisplayAndShowFlagItemsSwitchTheOverlays)
{
    mWindow->Update(&mView);
    // Drops what showing the page recorded, so the ribbon count below covers just the two display
    // changes.
    mApplication.Clear();
    Change(Properties::eScaleDisp, QStringLiteral("表示しない"));
    Change(Properties::eCalendarDisp, QStringLiteral("PROP_表示する"));
    EXPECT_EQ((std::vector<std::string>{"ShowSystemShape(" + std::to_string(IShape::eSystemScale) + ",false)",
                                         "ShowSystemShape(" + std::to_string(IShape::eSystemCalendar) + ",true)"}),
              mController.Calls());
    EXPECT_EQ(0, mApplication.Count("UpdateRibbonProperty"));

    struct Flag {
        int id;
        IImageInfoOption::eType flag;
    } flags[] = {{1000, IImageInfoOption::eFileName},     {1001, IImageInfoOption::eCameraSettings},
                 {1002, IImageInfoOption::eFieldOfView},  {1003, IImageInfoOption::eFreezeDate},
                 {1004, IImageInfoOption::eSaveDate},     {1005, IImageInfoOption::eLens},
                 {1006, IImageInfoOption::eEquipment}};
    for (const Flag& f : flags) {
        auto* item = dynamic_cast<control::custom::CCheckEditProp*>(Item(f.id));
        ASSERT_NE(nullptr, item) << f.id;
        // Check() gives access to the item's own flag. Setting it and then notifying stands in for
        // a click on the check box.
        item->Check() = true;
        item->NotifyChanged();
        // All flags are checked after every step, so a switch that also touches a neighbour is
        // caught. After 1002, ids 1000 to 1002 must be on and 1003 to 1006 still off. This needs
        // the table in ascending id order.
        for (const Flag& g : flags)
            EXPECT_EQ(g.id <= f.id, mOverlays.showFlags[g.flag]) << f.id << " then " << g.id;
    }
}

}  // namespace
}  // namespace zel::application::test

namespace zel::application::test {
namespace {

// What the user types into an item is refused, the old value kept, unless the item takes it.
TEST(GuiPropertiesValue, TypedTextOutsideTheItemsRulesIsRefused)
{
    fakes::TestApplication();
    ValueProp spin(QStringLiteral("pitch"), 50, 516);
    spin.EnableSpinControl(1, 1000);
    // With editing off, only the listed options are taken: c is refused and b accepted. The item
    // typed below keeps editing on and so takes nm although its list holds only mm.
    ValueProp fixed(QStringLiteral("kind"), QStringLiteral("a"), 515);
    fixed.AddOption(QStringLiteral("a"));
    fixed.AddOption(QStringLiteral("b"));
    fixed.AllowEdit(false);
    ValueProp typed(QStringLiteral("unit"), QStringLiteral("mm"), 517);
    typed.AddOption(QStringLiteral("mm"));
    // The items are references, so their values carry over from row to row: the spin item stays at
    // 50 through the refused texts, then goes to 1000, where the blanks around the number are
    // ignored, and then to 1.
    struct Case {
        ValueProp& item;
        const char* text;
        bool taken;
        QVariant after;
    } cases[] = {
        {spin, "2000", false, 50},   {spin, "0", false, 50},     {spin, "12x", false, 50},
        {spin, "", false, 50},       {spin, " 1000 ", true, 1000}, {spin, "1", true, 1},
        {fixed, "c", false, "a"},    {fixed, "b", true, "b"},     {typed, "nm", true, "nm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.taken, c.item.TakeText(QString::fromUtf8(c.text))) << c.text;
        // Compared as text because the table mixes numbers and strings.
        EXPECT_EQ(c.after.toString(), c.item.Value().toString()) << c.text;
    }
    // The spin editor itself keeps to the range, and a disabled item opens no editor.
    QWidget parent;
    // Declared after parent, so the editor is destroyed first and takes itself out of the parent's
    // children; the parent does not delete it a second time.
    std::unique_ptr<QWidget> editor(spin.CreateEditor(&parent));
    auto* box = qobject_cast<QSpinBox*>(editor.get());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(1, box->minimum());
    EXPECT_EQ(1000, box->maximum());
    spin.Enable(false);
    EXPECT_EQ(nullptr, spin.CreateEditor(&parent));
}

}  // namespace
}  // namespace zel::application::test
