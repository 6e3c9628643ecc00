// The colour picker's pick, the image control and the filter list's moves and check boxes.

#include "control/custom/ColorPicker.h"
#include "control/custom/FilterList.h"
#include "control/custom/Image.h"
#include "interface/filter/IImageFilters.h"
#include "tests/control/control_fixture.h"

namespace zel::test {
namespace {

using namespace control::custom;

// The picker begins with one green row and one green colour, and the owner counts what is reported
// to it. Mouse events go to the viewport, and the pixel source stands in for the screen, so the
// result doesn't depend on what is displayed.
struct GuiColorPicker : ::testing::Test {
    // Made before the widgets below.
    QApplication& app = App();

    void SetUp() override
    {
        App();
        picker.Initialize();
        picker.resize(200, 150);
        picker.show();
        // The colour goes straight into the picker's list, and Update then builds the row for it
        // without a report to the owner.
        picker.Color().Add(0x00FF00);
        picker.Update();
        picker.SetPixelSource([](const QPoint&) { return uint32_t(0x0000FF); });  // pure red
    }
    QWidget* View() { return picker.viewport(); }

    // Declared before the picker, which is built with it, so the owner is destroyed last.
    Owner owner;
    ColorPicker picker{owner};
};

TEST_F(GuiColorPicker, RightClickCancelsThePick)
{
    picker.Add();
    Mouse(View(), QEvent::MouseMove, QPoint(20, 20));
    // The running pick already has a row of its own below the green one. Cancelling has to take
    // that row away again and leave the colour list as it was.
    ASSERT_EQ(2, picker.rowCount());
    Mouse(View(), QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton);
    EXPECT_FALSE(picker.Picking());
    EXPECT_EQ(1, picker.rowCount());
    ASSERT_EQ(1, picker.Color().Size());
    EXPECT_EQ(0x00FF00u, picker.Color()[0]);
    EXPECT_EQ(0u, owner.Count());
}

TEST_F(GuiColorPicker, LeftClickKeepsThePickedColourAndReportsOnce)
{
    picker.Add();
    Mouse(View(), QEvent::MouseMove, QPoint(20, 20));
    // The press alone ends the pick; no release is sent.
    Mouse(View(), QEvent::MouseButtonPress, QPoint(20, 20));
    EXPECT_FALSE(picker.Picking());
    ASSERT_EQ(2, picker.rowCount());
    // Red sits in the low byte, so 0x0000FF reads as R:255 G:0 B:0. Column 0 shows the colour as
    // its background and column 1 as text.
    EXPECT_EQ(QString("R:255 G:0 B:0"), picker.item(1, 1)->text());
    EXPECT_EQ(QColor(255, 0, 0), picker.item(1, 0)->background().color());
    ASSERT_EQ(2, picker.Color().Size());
    EXPECT_EQ(0x0000FFu, picker.Color()[1]);
    // The move before the click is not reported, only the finished pick.
    EXPECT_EQ(1u, owner.Count());
}

TEST_F(GuiColorPicker, DeleteNeedsASelection)
{
    picker.clearSelection();
    EXPECT_FALSE(picker.Delete());
    picker.selectRow(0);
    EXPECT_TRUE(picker.Delete());
    EXPECT_EQ(0, picker.rowCount());
    EXPECT_EQ(0, picker.Color().Size());
    // Delete tells its caller through the return value and does not report to the owner.
    EXPECT_EQ(0u, owner.Count());
}

TEST(GuiImage, EmptyPictureShowsNothingAndAPictureIsScaled)
{
    App();
    Image image;
    image.resize(40, 30);
    image.SetImage(tools::direct2d::wic());
    EXPECT_TRUE(image.Picture().IsEmpty());
    tools::direct2d::wic picture;
    picture.Create(80, 60);
    image.SetImage(picture);
    // Both sizes are 4:3, so 80x60 is halved and fills the 40x30 control exactly.
    EXPECT_EQ(40, image.Picture().Width());
    EXPECT_EQ(30, image.Picture().Height());
}

// A filter that counts its setting dialogs.
class CountingFilter : public IImageFilter {
public:
    // The base class needs a kind; these tests don't depend on which one it is.
    explicit CountingFilter(const wchar_t* name) : IImageFilter(eGrayScale, name) {}
    void Exec(tools::direct2d::wic&) override {}
    void SettingDialog(QWidget*) override { ++dialogs; }
    int dialogs = 0;
};

// Names reads the order from the chain and Rows from the widget, so a test can tell whether a move
// reached both.
struct GuiFilterList : ::testing::Test {
    // Made before the widgets below.
    QApplication& app = App();

    void SetUp() override
    {
        App();
        for (const wchar_t* name : {L"A", L"B", L"C"}) {
            auto* filter = new CountingFilter(name);
            filter->Enable() = true;
            chain.Add(filter);
        }
        list.Initialize();
        // The list is given the chain's address and works on it directly: moves and check boxes
        // change the chain itself.
        list.Set(&chain);
    }
    QString Names() const
    {
        QString s;
        for (int i = 0; i < chain.Size(); ++i)
            s += QString::fromWCharArray(chain[i]->Name());
        return s;
    }
    QString Rows() const
    {
        QString s;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            s += list.topLevelItem(i)->text(0);
        return s;
    }

    // Declared before the list, which keeps working on it, so the chain is destroyed after the
    // list.
    IImageFilters chain;
    Owner owner;
    FilterList list{owner};
};

TEST_F(GuiFilterList, MovesStopAtTheEnds)
{
    list.ArrowUp();  // row 0 is selected
    EXPECT_EQ(QString("ABC"), Names());
    EXPECT_EQ(0u, owner.Count());
    list.ArrowDown();
    EXPECT_EQ(QString("BAC"), Names());
    EXPECT_EQ(QString("BAC"), Rows());
    // The selection has moved along with A, so a second step moves A again: ABC, BAC, BCA.
    list.ArrowDown();
    EXPECT_EQ(QString("BCA"), Names());
    EXPECT_EQ(2u, owner.Count());
    list.ArrowDown();  // now the last row
    EXPECT_EQ(QString("BCA"), Names());
    EXPECT_EQ(2u, owner.Count());
}

TEST_F(GuiFilterList, UntickingDisablesAndSettingThenDoesNothing)
{
    // Changing the state from code takes effect just as a click would: the filter is disabled and
    // the owner hears of it.
    list.topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(chain[0]->Enable());
    EXPECT_EQ(1u, owner.Count());
    list.Setting();
    // The cast holds because SetUp puts only CountingFilter objects into the chain.
    EXPECT_EQ(0, static_cast<CountingFilter*>(chain[0])->dialogs);
    list.topLevelItem(0)->setCheckState(0, Qt::Checked);
    list.Setting();
    EXPECT_EQ(1, static_cast<CountingFilter*>(chain[0])->dialogs);
    // The two reports come from the two check box changes; opening the setting dialog adds none.
    EXPECT_EQ(2u, owner.Count());
}

}  // namespace
}  // namespace zel::test
