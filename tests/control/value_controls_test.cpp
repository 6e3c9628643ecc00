// The edits, slider and spin: what the user may type or paste, the range check, the scale
// between the text and the linked controls, and when the owner hears of a change.

#include <QApplication>
#include <QClipboard>

#include "control/custom/Combo.h"
#include "control/custom/Edit.h"
#include "control/custom/Edit2.h"
#include "control/custom/Slider.h"
#include "control/custom/Spin.h"
#include "tests/control/control_fixture.h"

namespace zel::test {
namespace {

using namespace control::custom;

// An Edit linked to a Slider and a Spin. The two controls report to owner, so a test can tell a
// change that moved only the widgets from one the owner heard of.
struct GuiLinked : ::testing::Test {
    void SetUp() override
    {
        App();
        edit.SetSlider(&slider);
        edit.SetSpin(&spin);
        // Gives the drag test a known width: its mouse positions run from x 4 to 140 and must fall
        // on the slider.
        slider.resize(200, 24);
    }

    // Declared first, so App() has run before the widgets below are constructed; Qt needs a
    // QApplication before the first QWidget. For the same reason owner stands before the slider
    // and the spin that take it.
    QApplication& app = App();
    Owner owner;
    Edit edit;
    Slider slider{owner};
    Spin spin{owner};
};

// One row of the typing table. name becomes the test's suffix, so it must be unique and a plain
// identifier. A decimal of 0 refuses the point, and a length of 0 means no limit.
struct TypingCase {
    const char* name;
    bool number;
    bool minus;
    int decimal;
    int length;
    const char* typed;
    const char* shown;
};

class GuiEditTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(GuiEditTyping, RefusesWhatTheOptionsDoNotAllow)
{
    App();
    const TypingCase& c = GetParam();
    Edit edit;
    edit.Number() = c.number;
    edit.Minus() = c.minus;
    edit.Decimal() = c.decimal;
    edit.Length() = c.length;
    Type(&edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(QString::fromUtf8(c.shown), edit.text());
}

// A refused character is dropped by itself and the typing goes on: with two decimals, 1.2.3 loses
// only its second point and ends as 1.23, and -1-2 loses only the minus that is not in front.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiEditTyping,
    ::testing::Values(TypingCase{"PointWithoutDecimals", true, false, 0, 0, "1.5", "15"},
                      TypingCase{"PointWithDecimals", true, false, 1, 0, "1.5", "1.5"},
                      TypingCase{"SecondPoint", true, false, 2, 0, "1.2.3", "1.23"},
                      TypingCase{"MinusNotAllowed", true, false, 0, 0, "-12", "12"},
                      TypingCase{"MinusAllowed", true, true, 0, 0, "-12", "-12"},
                      TypingCase{"SecondMinus", true, true, 0, 0, "-1-2", "-12"},
                      TypingCase{"LettersInNumbers", true, true, 1, 0, "1a2", "12"},
                      TypingCase{"TextWithoutLimit", false, false, 0, 0, "ab.-c", "ab.-c"},
                      TypingCase{"TextAtItsLimit", false, false, 0, 3, "abcde", "abc"}),
    [](const auto& info) { return info.param.name; });

TEST(GuiEditPaste, GoesThroughTheSameCheckAsTyping)
{
    App();
    Edit edit;
    edit.Number() = true;
    Type(&edit, "12");
    QApplication::clipboard()->setText("3x");
    edit.paste();
    // A paste is taken whole or not at all: the 3 of 3x would pass alone, but the x makes the edit
    // refuse both. Typing drops only the offending character.
    EXPECT_EQ("12", edit.text());
    QApplication::clipboard()->setText("34");
    edit.paste();
    EXPECT_EQ("1234", edit.text());
}

TEST(GuiEditBackspace, AlwaysRemoves)
{
    App();
    Edit edit;
    edit.Length() = 2;
    // The program may put in a text longer than the user may type, or one with characters
    // the numeric check refuses; Backspace still takes characters away.
    edit.setText("abcd");
    // Puts the cursor behind the last character with nothing selected, so one Backspace takes
    // exactly one character. The result abc is still over the limit of 2, which must not stop the
    // deletion.
    edit.end(false);
    Key(&edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ("abc", edit.text());
    Edit number;
    number.Number() = true;
    number.setText("x1");
    number.end(false);
    Key(&number, Qt::Key_Backspace, "\b");
    EXPECT_EQ("x", number.text());
}

TEST_F(GuiLinked, OutOfRangeTextIsSelectedAndNotReported)
{
    edit.Number() = true;
    edit.Range(0, 255);
    // Set before the signal is connected, so the count below holds only what the typing causes.
    edit.Value(7);
    int changes = 0;
    QObject::connect(&edit, &Edit::Changed, [&] { ++changes; });
    edit.clear();
    Type(&edit, "30");
    // The texts 3 and 30 are each within 0..255 and give one Changed each; clear() adds none.
    EXPECT_EQ(2, changes);
    EXPECT_EQ(30, slider.value());
    // The third key makes 300, above 255. The text stays visible but is wholly selected, so the
    // next key replaces it, while the slider keeps the last good value, 30.
    Type(&edit, "0");
    EXPECT_EQ("300", edit.text());
    EXPECT_EQ(2, changes);
    EXPECT_EQ(30, slider.value());
    EXPECT_EQ("300", edit.selectedText());
    // The cursor stands at the start although everything is selected, so the selection runs from
    // the end backwards.
    EXPECT_EQ(0, edit.cursorPosition());
    EXPECT_EQ(0u, owner.Count());
}

TEST_F(GuiLinked, RangeCheckIsOffWithEqualBoundsOrNoLink)
{
    edit.Number() = true;
    // Equal bounds switch the check off; otherwise 999 would be selected as outside 5..5.
    edit.Range(5, 5);
    Type(&edit, "999");
    EXPECT_TRUE(edit.selectedText().isEmpty());
    Edit alone;
    alone.Number() = true;
    // An edit without slider or spin has no range to break, so the check passes even on empty
    // text.
    EXPECT_TRUE(alone.RangeCheck());
}

TEST_F(GuiLinked, ValueScalesSilently)
{
    edit.Number() = true;
    // Two decimals give a scale of 100 between the text and the whole-number positions: the bound
    // 2.0 becomes 200 and the value 1.25 becomes 125.
    edit.Decimal() = 2;
    edit.Range(0.0f, 2.0f);
    EXPECT_EQ(0, slider.minimum());
    EXPECT_EQ(200, slider.maximum());
    // Starting at -1 makes the test fail if GetRange32 leaves its outputs untouched, which a start
    // of 0 would hide.
    int lo = -1, hi = -1;
    spin.GetRange32(lo, hi);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(200, hi);
    int changes = 0;
    QObject::connect(&edit, &Edit::Changed, [&] { ++changes; });
    edit.Value(1.25);
    EXPECT_EQ("1.25", edit.text());
    EXPECT_EQ(125, slider.value());
    EXPECT_EQ(125, spin.GetPos32());
    EXPECT_EQ(0, changes);
    // Waits past the burst time, so a delayed report to the owner would have come by now.
    Pump(Slider::BurstMs + 150);
    EXPECT_EQ(0u, owner.Count());
}

TEST_F(GuiLinked, PositionsFromValuesAreRounded)
{
    edit.Decimal() = 2;
    edit.Range(0.0f, 1.0f);
    // 0.29 x 100 is 28.999... in binary.
    edit.Value(0.29);
    EXPECT_EQ(29, slider.value());
    EXPECT_EQ(29, spin.GetPos32());
    // The bounds need the same rounding as the value. Cutting off instead of rounding could put
    // the minimum at 28 and let the slider go below the range.
    edit.Range(0.29f, 0.57f);
    EXPECT_EQ(29, slider.minimum());
    EXPECT_EQ(57, slider.maximum());
    edit.Number() = true;
    edit.clear();
    // Pasted rather than typed: key by key the text would pass through 0, which is below 0.29 and
    // would be selected before the rest arrived.
    QApplication::clipboard()->setText("0.29");
    edit.paste();
    EXPECT_TRUE(edit.selectedText().isEmpty()) << "0.29 is inside 0.29..0.57";
    EXPECT_EQ(29, slider.value());
}

TEST_F(GuiLinked, SliderDragReportsOnceAtRelease)
{
    edit.Range(0, 100);
    edit.Value(0);
    slider.show();
    // Half the height keeps the pointer on the slider's middle line; the press at x 4 is near the
    // left end, where the value 0 lies.
    int y = slider.height() / 2;
    Mouse(&slider, QEvent::MouseButtonPress, QPoint(4, y));
    for (int x : {40, 90, 140})
        Mouse(&slider, QEvent::MouseMove, QPoint(x, y));
    EXPECT_GT(slider.value(), 0);
    EXPECT_EQ(QString::number(slider.value()), edit.text()) << "the edit follows every step";
    EXPECT_EQ(0u, owner.Count());
    Mouse(&slider, QEvent::MouseButtonRelease, QPoint(140, y));
    ASSERT_EQ(1u, owner.Count());
    EXPECT_EQ(&slider, owner.senders[0]);
    // The release has reported already; this wait shows that no burst timer adds a second report.
    Pump(Slider::BurstMs + 150);
    EXPECT_EQ(1u, owner.Count());
}

TEST_F(GuiLinked, SliderWheelBurstReportsOnceAfterItSettles)
{
    edit.Range(0, 100);
    edit.Value(50);
    // 120 is the wheel delta of one notch, so this is a burst of four notches within one burst
    // time.
    for (int i = 0; i < 4; ++i)
        Wheel(&slider, 120);
    EXPECT_GT(slider.value(), 50) << "away from the user is toward the maximum";
    EXPECT_EQ(QString::number(slider.value()), edit.text());
    EXPECT_EQ(0u, owner.Count());
    ASSERT_TRUE(SpinUntil([&] { return owner.Count() > 0; }, 3000));
    // One more burst time, in which a report for each notch would show up.
    Pump(Slider::BurstMs + 150);
    EXPECT_EQ(1u, owner.Count());
}

TEST_F(GuiLinked, FiveSpinClicksReportOnce400msAfterTheLast)
{
    edit.Range(0, 10);
    edit.Value(8);
    // Only the button's presence is checked here; the steps below go through Step().
    auto* up = spin.findChild<QWidget*>("up");
    ASSERT_NE(nullptr, up);
    std::vector<QString> shown;
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        spin.Step(1);
        shown.push_back(edit.text());
        // Taken again after every step, so the delay is measured from the last one and a timer
        // that was not restarted by each step would be caught.
        last = std::chrono::steady_clock::now();
    }
    // From 8 the first two steps reach 9 and 10; the other three meet the upper bound and change
    // nothing.
    EXPECT_EQ((std::vector<QString>{"9", "10", "10", "10", "10"}), shown) << "clamped to the range";
    EXPECT_EQ(10, spin.GetPos32());
    EXPECT_EQ(10, slider.value());
    EXPECT_EQ(0u, owner.Count());
    ASSERT_TRUE(SpinUntil([&] { return owner.Count() > 0; }, 3000));
    // The 5 ms of slack are needed because last is read after Step() returned, when its timer was
    // already running.
    EXPECT_GE(owner.times[0] - last, std::chrono::milliseconds(Spin::BurstMs - 5));
    EXPECT_EQ(&spin, owner.senders[0]);
    Pump(Spin::BurstMs + 150);
    EXPECT_EQ(1u, owner.Count());
}

TEST(GuiEdit2, ReportsWhenTheFocusLeaves)
{
    App();
    Owner owner;
    Edit2 edit(owner);
    // The event is sent directly, so the test does not depend on the window system giving the edit
    // the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &out);
    ASSERT_EQ(1u, owner.Count());
    EXPECT_EQ(&edit, owner.senders[0]);
    // A popup, such as a context menu, borrows the focus only for a while; the user has not
    // finished with the edit, so the count stays at 1.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&edit, &popup);
    EXPECT_EQ(1u, owner.Count());
}

TEST(GuiCombo, InnerEditTakesTheOptionsSetBeforeItIsShown)
{
    App();
    Combo combo;
    combo.setEditable(true);
    combo.Number() = true;
    combo.Decimal() = 1;
    combo.Length() = 4;
    // Set only to show that it is not passed on: the edit inside a combo stays single-line.
    combo.MultiLine() = true;
    combo.show();
    Edit* inner = combo.InnerEdit();
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(inner, combo.lineEdit());
    EXPECT_TRUE(inner->Number());
    EXPECT_EQ(1, inner->Decimal());
    EXPECT_EQ(4, inner->Length());
    EXPECT_FALSE(inner->MultiLine());
    combo.Minus() = true;
    // Hiding and showing again would copy the options a second time if every show did so; the
    // inner edit must keep those of the first.
    combo.hide();
    combo.show();
    EXPECT_FALSE(inner->Minus()) << "later options do not reach the inner edit";
}

TEST(DecimalScale, PowersOfTen)
{
    EXPECT_FLOAT_EQ(1.0f, DecimalScale(0));
    EXPECT_FLOAT_EQ(100.0f, DecimalScale(2));
    EXPECT_FLOAT_EQ(1000.0f, DecimalScale(3));
    // A negative count gives the inverse factor, 0.01 for two decimals.
    EXPECT_FLOAT_EQ(0.01f, DecimalScale(-2));
}

}  // namespace
}  // namespace zel::test
