// The property grid's items: check boxes in the name column, the slider, the image list and
// the formatted values, and how often the grid hears of a change.

#include <QLineEdit>

#include "control/custom/PropertyGrid.h"
#include "control/custom/PropertyItems.h"
#include "tests/control/control_fixture.h"

namespace zel::test {
namespace {

using namespace control::custom;

// The grid is sized and shown because clicks are aimed at rectangles computed from its layout.
// Each PropertyChanged signal adds its item to changed, so the tests can check how often a change
// is reported as well as for which item.
struct GuiPropertyGrid : ::testing::Test {
    // Made before the widgets below.
    QApplication& app = App();

    void SetUp() override
    {
        App();
        grid.resize(300, 200);
        grid.show();
        QObject::connect(&grid, &PropertyGrid::PropertyChanged, [this](PropertyItem* item) { changed.push_back(item); });
    }
    QPoint BoxCentre(PropertyItem* item) { return CheckBoxRect(grid.ColumnRect(item, 0)).center(); }
    void ClickAt(QPoint at) { Click(grid.viewport(), at); }
    // An open text editor is a QLineEdit somewhere below the grid, so finding one means that a
    // value is being edited.
    bool Editing() const { return grid.findChild<QLineEdit*>() != nullptr; }

    PropertyGrid grid;
    std::vector<PropertyItem*> changed;
};

TEST_F(GuiPropertyGrid, CheckEditBoxClickTogglesWithoutTheEditor)
{
    auto* item = new CCheckEditProp("Label", L"text", false, L"", 7);
    grid.AddProperty(item);
    ClickAt(BoxCentre(item));
    EXPECT_TRUE(item->Check());
    EXPECT_FALSE(Editing());
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(item, changed[0]);
    // The 7 passed as the last constructor argument comes back unchanged.
    EXPECT_EQ(7u, item->Data());
}

TEST_F(GuiPropertyGrid, CheckEditSwallowsLettersAndSpaceToggles)
{
    auto* item = new CCheckEditProp("Label", L"text", true, L"", 0);
    grid.AddProperty(item);
    grid.setCurrentItem(item);
    Type(&grid, "ab");
    // Typed letters neither toggle the box nor open the editor, and nothing is reported.
    EXPECT_TRUE(item->Check());
    EXPECT_FALSE(Editing());
    EXPECT_TRUE(changed.empty());
    Key(&grid, Qt::Key_Space, " ");
    EXPECT_FALSE(item->Check());
    EXPECT_EQ(1u, changed.size());
    // The text and the check are separate values: toggling leaves the text alone.
    EXPECT_EQ(QString("text"), item->Value().toString());
}

TEST_F(GuiPropertyGrid, CheckBoxItemTogglesOnlyWhenEnabled)
{
    auto* item = new CCheckBoxProp("Flag", false, L"", 0);
    grid.AddProperty(item);
    ClickAt(BoxCentre(item));
    EXPECT_TRUE(item->Checked());
    EXPECT_FALSE(Editing());
    EXPECT_EQ(QString(), item->text(1));
    // With the enabled flag cleared, a click on the same spot changes nothing, so the count stays
    // at the one report from before.
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    ClickAt(BoxCentre(item));
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(1u, changed.size());
}

TEST_F(GuiPropertyGrid, SliderOpensAtTheValueAndReportsOnceAtRelease)
{
    auto* item = new CSliderProp("Width", 40, L"", 0);
    item->SetRange(0, 100);
    grid.AddProperty(item);
    // The slider is asked for only after EditValue has opened the editor.
    grid.EditValue(item);
    QSlider* slider = item->Slider();
    ASSERT_NE(nullptr, slider);
    EXPECT_EQ(40, slider->value());
    EXPECT_EQ(100, slider->maximum());
    // While the handle is held down, the six values from 45 to 70 must not be reported one by one.
    slider->setSliderDown(true);
    for (int v = 45; v <= 70; v += 5)
        slider->setValue(v);
    EXPECT_TRUE(changed.empty());
    // Letting go produces the single report, and the item takes the last value, 70.
    slider->setSliderDown(false);
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(70, item->Value().toLongLong());
    EXPECT_EQ(QString("70"), item->text(1));
}

TEST(GuiPropertyItems, IconBoxIsSquareUnlessExpanded)
{
    App();
    QPixmap image(32, 16);
    CIconListProp item("Style", {image, image}, 1, nullptr, L"", 0);
    const QRect value(100, 0, 200, 18);
    // The image is twice as wide as it is high. The closed box is a 16x16 square, and only the
    // expanded one has the full 32x16.
    EXPECT_EQ(QSize(16, 16), item.IconRect(value).size());
    item.Expand() = true;
    EXPECT_EQ(QSize(32, 16), item.IconRect(value).size());
    // The text is the index of the chosen image.
    EXPECT_EQ(QString("1"), item.text(1));
}

TEST(GuiPropertyItems, FormattedValues)
{
    App();
    // Shifts bind tighter than |, and red is the low byte: 10 + 20 * 256 + 30 * 65536 = 1971210.
    const uint32_t rgb = 10 | 20 << 8 | 30 << 16;
    EXPECT_EQ(QString("R:10 G:20 B:30"), CColorSelectProp("Colour", rgb, L"", 0).text(1));
    EXPECT_EQ(QString("dotted"), COptionProp("Line", {"solid", "dotted"}, 1, L"", 0).text(1));
    // Index 4 lies outside the single option and gives an empty text.
    EXPECT_EQ(QString(), COptionProp("Line", {"solid"}, 4, L"", 0).text(1));
}

}  // namespace
}  // namespace zel::test
