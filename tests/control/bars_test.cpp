// The ribbon (finding, state from the command target, the wheel over a slider), the status
// bar's message and click, and a toolbar whose owner decides its buttons' state.

#include <algorithm>
#include <map>
#include <set>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QStyle>
#include <QMainWindow>
#include <QToolButton>

#include "control/custom/CMFCRibbonRadio.h"
#include "control/custom/CommandTarget.h"
#include "control/custom/RibbonBar.h"
#include "control/custom/RibbonButton.h"
#include "control/custom/RibbonButtonsGroup.h"
#include "control/custom/RibbonCategory.h"
#include "control/custom/RibbonCheckBox.h"
#include "control/custom/RibbonColorButton.h"
#include "control/custom/RibbonComboBox.h"
#include "control/custom/RibbonEdit.h"
#include "control/custom/RibbonGallery.h"
#include "control/custom/RibbonLabel.h"
#include "control/custom/RibbonPanel.h"
#include "control/custom/RibbonSlider.h"
#include "control/window/StatusBar.h"
#include "control/window/ToolBar.h"
#include "control/window/ToolbarWnd.h"
#include "tests/control/control_fixture.h"

namespace zel::test {
namespace {

using namespace control::custom;
using namespace control::window;

// Handles the commands it has a state for; records every command it runs.
class Target : public CommandTarget {
public:
    // Every id goes into ran, and an id without an entry in states is then refused. The tests so
    // read from ran which target a command reached and from the return value whether it was
    // handled.
    bool OnCommand(unsigned id) override
    {
        // Recorded before the lookup, so a command this target refuses still shows in ran.
        ran.push_back(id);
        if (!states.count(id))
            return false;
        // A state that carries no mark counts as unchecked here, so the first run of a toggle sets
        // the mark, the second clears it and so on.
        if (toggles.count(id))
            states[id].checked = !states[id].checked.value_or(false);
        return true;
    }
    // Leaves state as it came and returns false for an id without an entry; the tests expect such
    // an element to be disabled.
    bool OnUpdateCommand(unsigned id, CommandState& state) override
    {
        auto it = states.find(id);
        if (it == states.end())
            return false;
        state = it->second;
        return true;
    }

    // An entry's presence makes a command handled, whatever its value: states[650] = {} is enough
    // to enable the slider. An entry with enabled false is handled but shown disabled.
    std::map<unsigned, CommandState> states;
    // An id here needs an entry in states as well, since OnCommand returns before it looks at the
    // toggles otherwise.
    std::set<unsigned> toggles;
    std::vector<unsigned> ran;
};

// Window and command target in one object, so a test can preset states on the very window it hands
// to the ribbon or toolbar.
class TargetMainWindow : public QMainWindow, public Target {};
// A toolbar window with handlers of its own, to tell apart from those of the main window when both
// know the same command.
class TargetToolbarWnd : public ToolbarWnd, public Target {};

// A ribbon of two categories; the first holds a panel with a slider, a check box, a radio, a
// button with a two-level menu and a combo.
class GuiRibbon : public ::testing::Test {
protected:
    // The application has to exist before the first widget is made. The elements are kept as plain
    // pointers for the tests to look at; TearDown deletes the ribbon only.
    void SetUp() override
    {
        App();
        ribbon = new RibbonBar;
        RibbonCategory* home = ribbon->AddCategory("Home");
        RibbonPanel* panel = home->AddPanel("Options");
        slider = new RibbonSlider(650);
        slider->SetRange(0, 255);
        panel->Add(slider);
        panel->Add(new RibbonLabel("Gradation"));
        check = new RibbonCheckBox(480, "Edge");
        panel->Add(check);
        // The radios sit one level deeper than the other elements, so finding 600 requires a
        // search that goes into groups.
        auto* group = new RibbonButtonsGroup(33000);
        radio = new CMFCRibbonRadio(600, L"Three points");
        group->Add(radio);
        group->Add(new CMFCRibbonRadio(601, L"Centre"));
        panel->Add(group);
        // Three levels: 483 holds 30000 with data 7, which holds 31000 with data 8. The different
        // data values show which of the two a search returned.
        lens = new RibbonButton(483, "Lens");
        RibbonButton* first = lens->AddSubItem(30000, "Lens A", 7);
        first->AddSubItem(31000, "Adapter", 8);
        panel->Add(lens);
        combo = new RibbonComboBox(476, false, 80, "Unit");
        combo->AddItem("mm");
        combo->AddItem("µm");
        panel->Add(combo);
        // Placed in the second category, which is not the active one after SetUp, to check that
        // searches and state updates reach beyond what is on top.
        ribbon->AddCategory("View")->AddPanel("Panes")->Add(new RibbonButton(135, "Measure list"));
        ribbon->resize(900, 130);
        ribbon->show();
    }
    void TearDown() override { delete ribbon; }

    RibbonBar* ribbon = nullptr;
    RibbonSlider* slider = nullptr;
    RibbonCheckBox* check = nullptr;
    CMFCRibbonRadio* radio = nullptr;
    RibbonButton* lens = nullptr;
    RibbonComboBox* combo = nullptr;
};

TEST_F(GuiRibbon, FindsElementsInPanelsGroupsAndMenus)
{
    EXPECT_EQ(slider, ribbon->Find<RibbonSlider>(650));
    EXPECT_EQ(radio, ribbon->Find<CMFCRibbonRadio>(600));
    // The id exists, but as a radio: a search by kind must match both and gives null rather than
    // an element of another type.
    EXPECT_EQ(nullptr, ribbon->Find<RibbonSlider>(600)) << "wrong kind";
    RibbonButton* adapter = ribbon->Find<RibbonButton>(31000);
    ASSERT_NE(nullptr, adapter);
    EXPECT_EQ(8u, adapter->Data());
    EXPECT_NE(nullptr, ribbon->FindByID(135)) << "in a category not on top";
    // Hiding an element takes it out of the default search. Passing false as the second argument
    // finds it all the same, so the element is still in its panel.
    check->SetShown(false);
    EXPECT_EQ(nullptr, ribbon->FindByID(480));
    EXPECT_EQ(check, ribbon->FindByID(480, false));
    EXPECT_EQ(ribbon->Category(0)->Panel(0), slider->Panel());
    EXPECT_EQ(nullptr, ribbon->FindByID(999));
}

TEST_F(GuiRibbon, WheelOverASliderAtItsMaximumStaysAndStillReports)
{
    std::vector<unsigned> commands;
    QObject::connect(ribbon, &RibbonBar::Command, [&](unsigned id) { commands.push_back(id); });
    // The range is 0 to 255, so a further notch upward has nowhere to go; what is tested is that
    // the notch is still accepted and reported.
    slider->SetPos(255);
    EXPECT_TRUE(commands.empty()) << "a position set by the program is silent";
    EXPECT_TRUE(Wheel(slider, 120));
    EXPECT_EQ(255, slider->GetPos());
    EXPECT_TRUE(commands.empty()) << "the command is posted, not sent";
    ASSERT_TRUE(SpinUntil([&] { return !commands.empty(); }, 2000));
    EXPECT_EQ(std::vector<unsigned>{650}, commands);

    // Emptied so that the next wait ends on the command of the second notch and not on the one
    // already received.
    commands.clear();
    EXPECT_TRUE(Wheel(slider, -120));
    EXPECT_EQ(254, slider->GetPos()) << "one step per notch";
    ASSERT_TRUE(SpinUntil([&] { return !commands.empty(); }, 2000));
    // The same limit at the lower end: a notch down from 0 stays at 0 and does not go negative.
    slider->SetPos(0);
    Wheel(slider, -120);
    EXPECT_EQ(0, slider->GetPos());
}

TEST_F(GuiRibbon, WheelElsewhereSwitchesTheCategory)
{
    // The elements leave the wheel to the ribbon (the desktop hands an event they do not
    // take on to their parents).
    EXPECT_FALSE(Wheel(check, -120));
    // Starts at the first of two items, where a plain combo box would move to the second on a
    // notch down; a wheel that got through would therefore show as index 1.
    combo->Box()->setCurrentIndex(0);
    EXPECT_FALSE(Wheel(combo->Box(), -120));
    EXPECT_EQ(0, combo->GetCurSel()) << "scrolling past never changes a setting";
    // The two refused notches were sent straight to the elements and a synthetic event is not
    // handed on to the parent, so the ribbon has not moved yet.
    ASSERT_EQ(0, ribbon->ActiveCategoryIndex());
    EXPECT_TRUE(Wheel(ribbon, -120));
    EXPECT_EQ(1, ribbon->ActiveCategoryIndex());
    // With two categories, index 1 is the last; a second notch down must neither run past it nor
    // wrap round to 0.
    Wheel(ribbon, -120);
    EXPECT_EQ(1, ribbon->ActiveCategoryIndex()) << "stays at the last";
    Wheel(ribbon, 120);
    EXPECT_EQ(0, ribbon->ActiveCategoryIndex());
}

TEST_F(GuiRibbon, StateComesFromTheTargetAndUnhandledCommandsAreDisabled)
{
    // Three kinds of command are set up: handled and enabled (480, 600, 650), handled but disabled
    // (30000), and with no entry at all (135, 31000). The last two look alike in the ribbon. No
    // events are processed between setting the target and the checks, so the state has to be taken
    // over at once.
    Target target;
    target.states[480].checked = false;
    target.toggles.insert(480);
    target.states[600].checked = true;
    target.states[601].checked = false;
    target.states[650] = {};
    target.states[476] = {};
    target.states[483] = {};
    target.states[30000].enabled = false;
    ribbon->SetCommandTarget(&target);
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(radio->isChecked());
    EXPECT_FALSE(ribbon->FindByID(135)->Widget()->isEnabled()) << "no handler";
    EXPECT_FALSE(ribbon->FindByID(31000)->Widget()->isEnabled()) << "no handler";
    EXPECT_FALSE(ribbon->FindByID(30000)->Widget()->isEnabled());

    // The click runs 480, the target flips its mark from false to true, and the box shows that new
    // state. The next click takes it back to false, so the mark is never a count of clicks kept by
    // the box alone.
    check->click();
    EXPECT_EQ(std::vector<unsigned>{480}, target.ran);
    EXPECT_TRUE(check->isChecked()) << "the mark follows the handler at once";
    check->click();
    EXPECT_FALSE(check->isChecked());
    // 600 is not among the toggles, so its state stays true after the command, and the radio must
    // still show it.
    radio->click();
    EXPECT_TRUE(radio->isChecked()) << "a radio stays as the handler says";
}

TEST_F(GuiRibbon, MenuItemsRunTheirCommands)
{
    std::vector<unsigned> commands;
    QObject::connect(ribbon, &RibbonBar::Command, [&](unsigned id) { commands.push_back(id); });
    ASSERT_NE(nullptr, lens->Menu());
    // Stands in for opening the menu: whatever is prepared when the menu is about to show has to
    // be done before its actions are read.
    emit lens->Menu()->aboutToShow();
    QList<QAction*> actions = lens->Menu()->actions();
    ASSERT_EQ(1, actions.size());
    ASSERT_NE(nullptr, actions[0]->menu()) << "the lens with its adapter is a submenu";
    QList<QAction*> inner = actions[0]->menu()->actions();
    ASSERT_EQ(1, inner.size());
    // Only the innermost item is triggered, and only its id may arrive: the parents 30000 and 483
    // report nothing. Unlike the slider's command, this one is expected without waiting for
    // events.
    inner[0]->trigger();
    EXPECT_EQ(std::vector<unsigned>{31000}, commands);
    // Removing the sub-items also takes them out of the ribbon's search, so 30000 is no longer
    // found.
    lens->RemoveAllSubItems();
    EXPECT_EQ(nullptr, ribbon->FindByID(30000));
}

// The zoom box: what is typed and entered runs its command whatever item the box chose last
// (after an open the chosen item is 100 % while the box shows the fitted 39 %), and so does
// picking an item from the list.
TEST_F(GuiRibbon, AnEditableComboRunsEveryValueTypedOrPicked)
{
    auto* zoom = new RibbonComboBox(358, true, 80, "Zoom");
    for (const char* text : {"50", "100", "200"})
        zoom->AddItem(text);
    ribbon->Category(0)->Panel(0)->Add(zoom);
    // Chooses "100" before the signal is connected, so this choice by the program cannot end up
    // among the recorded commands.
    zoom->SelectItem(1);
    std::vector<unsigned> commands;
    QObject::connect(ribbon, &RibbonBar::Command, [&](unsigned id) { commands.push_back(id); });
    QLineEdit* edit = zoom->Box()->lineEdit();
    ASSERT_NE(nullptr, edit);
    // Typed as a user types, into the focused box of the active window: the box completes
    // what is typed from its items only then.
    ribbon->activateWindow();
    ASSERT_TRUE(SpinUntil([&] { return ribbon->isActiveWindow(); }, 2000));

    // 39 to 100 enters the text of the item already chosen, where a box that reported only a
    // changed index would stay silent. 150 is no item at all, once as the shown text and once as
    // the typed one. 100 to 200 goes from one item to another.
    const struct {
        const char* shown;  // what the view last showed in the box
        const char* typed;
    } cases[] = {{"39", "100"}, {"14", "100"}, {"150", "100"}, {"39", "150"}, {"100", "200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " -> " + c.typed);
        commands.clear();
        zoom->SetEditText(c.shown);
        zoom->Box()->setFocus();
        // The typed text has to replace what is shown; without the selection, typing 100 after 39
        // would give 39100.
        edit->selectAll();
        Type(zoom->Box(), QString::fromLatin1(c.typed));
        Key(zoom->Box(), Qt::Key_Return);
        // Waits for the command instead of expecting it at once, as it may only come when events
        // are processed; the comparison below then also checks that no second one came with it.
        ASSERT_TRUE(SpinUntil([&] { return !commands.empty(); }, 2000));
        EXPECT_EQ(std::vector<unsigned>{358}, commands);
        EXPECT_EQ(c.typed, zoom->GetEditText());
    }

    // The item the box already has, picked from its list.
    commands.clear();
    zoom->SetEditText("39");
    // A combo box sends activated for every pick by the user, even of the item it already has,
    // whereas a signal for a changed index would not come. Emitting it here acts as that pick
    // while the box shows 39.
    emit zoom->Box()->activated(zoom->Box()->currentIndex());
    ASSERT_TRUE(SpinUntil([&] { return !commands.empty(); }, 2000));
    EXPECT_EQ(std::vector<unsigned>{358}, commands);
}

// A combo without an edit part given a value that is none of its items (a transparency of
// 75 % among steps of 10 %) shows that value, looking as an item of that text would, and
// no longer the item chosen before.
TEST_F(GuiRibbon, AComboWithoutEditShowsAValueThatIsNoneOfItsItems)
{
    // Chooses "µm" first, so that the -1 below proves the old choice was dropped and was not
    // simply missing from the start.
    combo->SelectItem(1);
    combo->SetEditText("75%");
    EXPECT_EQ(-1, combo->GetCurSel());
    EXPECT_EQ("75%", combo->GetEditText());

    // Drawn as a combo that has the value as its chosen item is.
    RibbonComboBox value(436, false, 80), item(436, false, 80);
    // Both boxes get the same first two items; only item also has 75% as an entry, at index 2.
    // They should look the same although value has no such item.
    for (const char* text : {"0%", "10%"}) {
        value.AddItem(text);
        item.AddItem(text);
    }
    item.AddItem("75%");
    value.SelectItem(1);
    value.SetEditText("75%");
    item.SelectItem(2);
    // One fixed size for both, since the images can only be equal if their sizes are, and a box's
    // natural width may depend on its items.
    for (RibbonComboBox* box : {&value, &item})
        box->Box()->resize(80, 24);
    // Compares pixels because the text alone could match while being drawn differently, as a combo
    // box does with placeholder text when no item is chosen.
    EXPECT_EQ(value.Box()->grab().toImage(), item.Box()->grab().toImage()) << "the value is not shown as an item is";

    // An item's text chooses the item.
    combo->SetEditText("mm");
    EXPECT_EQ(0, combo->GetCurSel());
    EXPECT_EQ("mm", combo->GetEditText());
}

TEST_F(GuiRibbon, PanelsMoveAndGo)
{
    RibbonCategory* home = ribbon->Category(0);
    for (const char* name : {"B", "C", "D"})
        home->AddPanel(name);
    // The panel is taken out at 3 and put in at 1, and those between move up by one: Options, B,
    // C, D becomes Options, D, B, C.
    home->MovePanel(3, 1);
    std::vector<QString> names;
    for (int i = 0; i < home->PanelCount(); ++i)
        names.push_back(home->Panel(i)->Name());
    EXPECT_EQ((std::vector<QString>{"Options", "D", "B", "C"}), names);
    // Index 0 is Options, which goes together with its elements; that is why the slider 650 is no
    // longer found.
    home->RemovePanel(0);
    EXPECT_EQ(nullptr, ribbon->FindByID(650));
    EXPECT_EQ(3, home->PanelCount());
}

// The arrow buttons at the category's ends that scroll its panels.
QToolButton* Arrow(RibbonCategory* category, Qt::ArrowType type)
{
    // Looks at direct children only, so that a tool button inside a panel is not taken for an
    // arrow. Gives null if there is none, which the caller checks before use.
    for (auto* button : category->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (button->arrowType() == type)
            return button;
    return nullptr;
}

// A window too narrow for the panels scrolls them under arrows that lie over the panels: the
// ribbon stays as high as its panels at every width, so the picture below never moves.
TEST_F(GuiRibbon, PanelsTooWideScrollUnderArrowsWithoutMakingTheRibbonHigher)
{
    RibbonCategory* home = ribbon->Category(0);
    // With Options this makes five panels, with texts long enough to exceed a width of 300 but not
    // 2400. The shared id 135 plays no part here, as nothing is looked up by it.
    for (const char* name : {"Measure", "Comment", "Calibration", "Overlay"})
        home->AddPanel(name)->Add(new RibbonButton(135, QString(name) + " settings of the picture"));
    // The height to compare with is taken at a width where nothing scrolls, after the pending
    // layout work has been done.
    ribbon->resize(2400, ribbon->height());
    QApplication::processEvents();
    const int high = ribbon->sizeHint().height();
    int tallest = 0;
    for (int p = 0; p < home->PanelCount(); ++p)
        tallest = std::max(tallest, home->Panel(p)->sizeHint().height());
    EXPECT_EQ(tallest, home->sizeHint().height()) << "room for a scroll bar below the panels";
    QToolButton* back = Arrow(home, Qt::LeftArrow);
    QToolButton* forward = Arrow(home, Qt::RightArrow);
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, forward);

    struct Case {
        int width;
        bool scrolls;
    };
    // The wide case comes twice: the second time checks that the forward arrow disappears again
    // once there is room, after the narrow case has shown it.
    for (const Case& c : {Case{2400, false}, Case{300, true}, Case{2400, false}}) {
        SCOPED_TRACE(c.width);
        ribbon->resize(c.width, ribbon->height());
        QApplication::processEvents();
        EXPECT_EQ(high, ribbon->sizeHint().height());
        // The panels start at the first one in each case, so there is nothing to go back to; the
        // narrow case scrolls back at its end, which keeps this true for the case after it.
        EXPECT_FALSE(back->isVisible());
        EXPECT_EQ(c.scrolls, forward->isVisible());
        if (!c.scrolls)
            continue;
        // Forward until the last panel shows whole, then back to the first.
        RibbonPanel* last = home->Panel(home->PanelCount() - 1);
        // The limit of 50 clicks turns an arrow that never hides into a failed check below instead
        // of an endless loop.
        for (int i = 0; i < 50 && forward->isVisible(); ++i)
            forward->click();
        EXPECT_FALSE(forward->isVisible());
        EXPECT_TRUE(back->isVisible());
        // The last panel's right edge, converted to the category's coordinates, must lie within
        // its width: the panel shows whole and is not merely in sight.
        EXPECT_LE(last->mapTo(home, QPoint(last->width(), 0)).x(), home->width());
        for (int i = 0; i < 50 && back->isVisible(); ++i)
            back->click();
        EXPECT_FALSE(back->isVisible());
        // Scrolled fully back, the first panel starts 2 pixels from the category's left edge,
        // hence the subtraction.
        EXPECT_EQ(0, home->Panel(0)->mapTo(home, QPoint(0, 0)).x() - 2);
        EXPECT_EQ(high, ribbon->sizeHint().height());
    }
}

TEST(GuiRibbonColorButton, ChoiceGivesColourAndPalettePosition)
{
    App();
    RibbonColorButton button(479, "Cursor colour");
    for (uint32_t c : {0x000000u, 0x00FF00u, 0x0000FFu})
        button.AddColor(c);
    // Positions count from 0 in the order added, so 0x0000FF is at 2. Choose works the other way,
    // from position 1 to the colour 0x00FF00.
    button.SetColor(0x0000FF);
    EXPECT_EQ(2, button.GetSelectedIndex());
    button.Choose(1);
    EXPECT_EQ(0x00FF00u, button.GetColor());
    EXPECT_EQ(1, button.GetSelectedIndex());
    // A colour outside the palette is accepted but has no position, which -1 stands for.
    button.SetColor(0x123456);
    EXPECT_EQ(-1, button.GetSelectedIndex());
    // Red is in the lowest byte and blue in the third: 0x123456 splits into red 0x56, green 0x34
    // and blue 0x12. This is the reverse of QColor's own rgb value, so colours have to pass
    // through these two functions.
    EXPECT_EQ(QColor(0x56, 0x34, 0x12), RibbonColorButton::ToColor(0x123456));
    EXPECT_EQ(0x123456u, RibbonColorButton::FromColor(QColor(0x56, 0x34, 0x12)));
}

class GuiStatusBar : public ::testing::Test {
protected:
    void SetUp() override { App(); }
    // A member of the fixture, so it outlives the status bars that the test bodies create with it.
    Owner owner;
};

TEST_F(GuiStatusBar, ShowsTheMessageWithItsIconOnYellowAndReportsAClick)
{
    QMainWindow window;
    // Declared after the window so that it is destroyed first and leaves the window's children; in
    // the other order the window would delete an object on the stack.
    StatusBar bar(owner);
    bar.CreateStausBar(&window);
    // statusBar() makes an empty bar when none is set, so the comparison with this very object is
    // what shows it was installed.
    EXPECT_EQ(&bar, window.statusBar());
    EXPECT_EQ("59393", bar.objectName());
    bar.Message(L"IDI_WARNING", L"接続が切れました");
    EXPECT_EQ(QString::fromWCharArray(L"接続が切れました"), bar.TextLabel()->text());
    EXPECT_FALSE(bar.IconLabel()->pixmap().isNull());
    EXPECT_EQ(QColor(255, 255, 0), bar.palette().color(QPalette::Window));
    // A child widget does not paint its palette's background unless this is set, so the yellow
    // would otherwise not be seen.
    EXPECT_TRUE(bar.autoFillBackground());
    window.show();
    // The press alone counts as the click, no release is sent. The right button further down must
    // leave the count at 1.
    Mouse(&bar, QEvent::MouseButtonPress, QPoint(5, 5));
    ASSERT_EQ(1u, owner.Count());
    EXPECT_EQ(&bar, owner.senders[0]);
    Mouse(&bar, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(1u, owner.Count());
    // An unknown icon name clears the icon, so the warning sign of the earlier message does not
    // stay beside the new text.
    bar.Message(L"no-such-icon-name", L"x");
    EXPECT_TRUE(bar.IconLabel()->pixmap().isNull());
}

TEST(GuiToolBar, OwnerThatDoesNotHandleACommandShowsItDisabled)
{
    App();
    TargetMainWindow main;
    // The main window knows 101 and 102, the toolbar's owner only 101. Command 102 therefore shows
    // which of the two is asked.
    main.states[101] = {};
    main.states[102] = {};
    TargetToolbarWnd owner;
    owner.states[101].checked = true;
    ToolbarWnd* wnd = &owner;
    wnd->CreateToolBar(339, false);
    ToolBar* bar = wnd->Bar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ("339", bar->objectName());
    QAction* handled = bar->InsertButton(101, QIcon(), "Handled");
    QAction* unhandled = bar->InsertButton(102, QIcon(), "Only the main frame");
    // The main window is passed in, yet with the toolbar created with false the owner's states
    // decide: 101 is enabled and checked, 102 disabled.
    bar->OnUpdateCmdUI(&main, true);
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_TRUE(handled->isChecked());
    EXPECT_FALSE(unhandled->isEnabled()) << "whatever the main frame supports";
    EXPECT_FALSE(bar->toggleViewAction()->isVisible()) << "not offered in the bar lists";
    handled->trigger();
    EXPECT_EQ(std::vector<unsigned>{101}, owner.ran);
    EXPECT_TRUE(main.ran.empty());

    // Routed to the main window, the main window's handlers decide.
    wnd->CreateToolBar(339, true);
    // Creating the toolbar again leaves none of the earlier buttons, so the new one is fetched
    // through Bar() and its button inserted anew. The earlier bar and action pointers are not used
    // from here on.
    EXPECT_EQ(nullptr, handled = wnd->Bar()->Button(101));
    QAction* routed = wnd->Bar()->InsertButton(102, QIcon(), "Routed");
    wnd->Bar()->OnUpdateCmdUI(&main, true);
    // The owner still has no entry for 102, so the enabled state can only come from the main
    // window, which then also runs the command.
    EXPECT_TRUE(routed->isEnabled());
    routed->trigger();
    EXPECT_EQ(std::vector<unsigned>{102}, main.ran);
}

// What a user sees: a frame with the ribbon, a toolbar, a dialog-like body and the status
// bar. With ZEL_CONTROLS_SHOT set, the picture is saved there.
TEST(GuiShowcase, RibbonToolbarAndStatusBarStandInTheirPlaces)
{
    App();
    // Declared before the window, so it is still there while the window takes down the status bar
    // that reports to it.
    Owner owner;
    TargetMainWindow window;
    // 103 is left out on purpose: its toolbar button has to appear disabled in the checks at the
    // end.
    for (unsigned id : {650u, 480u, 600u, 483u, 476u, 135u, 429u, 479u, 481u, 101u, 102u})
        window.states[id] = {};
    window.states[600].checked = true;
    window.states[601].checked = false;
    window.states[480].checked = true;
    auto* ribbon = new RibbonBar;
    RibbonCategory* home = ribbon->AddCategory(QString::fromWCharArray(L"計測"));
    ribbon->AddCategory(QString::fromWCharArray(L"表示"));
    RibbonPanel* file = home->AddPanel("File");
    file->Add(new RibbonButton(101, "Open", QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton), true));
    file->Add(new RibbonButton(102, "Save", QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton)));
    auto* lens = new RibbonButton(483, "Lens");
    lens->AddSubItem(30000, "x20");
    file->Add(lens);
    RibbonPanel* options = home->AddPanel("Circle - Properties");
    auto* group = new RibbonButtonsGroup(33000);
    group->Add(new CMFCRibbonRadio(600, L"3 points"));
    group->Add(new CMFCRibbonRadio(601, L"Centre"));
    options->Add(new RibbonLabel("Method"));
    options->Add(group);
    options->Add(new RibbonCheckBox(480, "Edge"));
    auto* slider = new RibbonSlider(650);
    slider->SetRange(0, 255);
    slider->SetPos(128);
    options->Add(slider);
    RibbonPanel* display = home->AddPanel("Display");
    auto* unit = new RibbonComboBox(476, false, 70, "Unit");
    unit->AddItem("mm");
    display->Add(unit);
    auto* distance = new RibbonEdit(481, 50, "Edge distance");
    distance->SetEditText("10");
    display->Add(distance);
    auto* colour = new RibbonColorButton(479, "Cursor", 0x0000FF);
    display->Add(colour);
    auto* gallery = new RibbonGallery(429, "Style");
    display->Add(gallery);
    ribbon->SetCommandTarget(&window);
    window.setMenuWidget(ribbon);

    auto* body = new ToolbarWnd;
    body->CreateToolBar(594, true);
    body->Bar()->InsertButton(101, QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton), "Open");
    body->Bar()->InsertButton(102, QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton), "Save");
    body->Bar()->InsertButton(103, QApplication::style()->standardIcon(QStyle::SP_TrashIcon), "Delete");
    body->layout()->addWidget(new QLabel("  image view", body));
    window.setCentralWidget(body);
    auto* status = new StatusBar(owner);
    status->CreateStausBar(&window);
    status->Message(L"IDI_WARNING", L"The microscope is not connected");
    window.resize(1000, 420);
    window.show();
    // Gives the layout and the toolbar's state time to settle; this test does not call
    // OnUpdateCmdUI itself, yet checks the buttons below.
    Pump(100);

    // The three are children of the window, so their geometries share one coordinate system.
    // bottom() is the last row inside a rectangle, so widgets that touch pass and an overlap of a
    // single row fails.
    EXPECT_LT(ribbon->geometry().bottom(), body->geometry().top());
    EXPECT_LT(body->geometry().bottom(), status->geometry().top());
    EXPECT_GE(ribbon->height(), 80) << "room for three rows of small elements";
    EXPECT_TRUE(body->Bar()->Button(101)->isEnabled());
    EXPECT_FALSE(body->Bar()->Button(103)->isEnabled()) << "the main window has no handler";
    for (RibbonElement* element : {ribbon->FindByID(600), ribbon->FindByID(650), ribbon->FindByID(476)})
        EXPECT_TRUE(element->Widget()->isVisible());
    if (const char* shot = std::getenv("ZEL_CONTROLS_SHOT"))
        window.grab().save(shot);
}

}  // namespace
}  // namespace zel::test
