/*
 * Loads overlay defaults from a settings fragment, builds a grid and a date stamp on them, changes
 * both and checks that Recalc writes the changes back to the same settings object.
 */
#include <gtest/gtest.h>

#include "interface/IShapeOption.h"
#include "shape/system/Calendar.h"
#include "shape/system/Grid.h"
#include "tests/shape/setting_fixtures.h"

namespace {

using zel::IShape;
using zel::IUnit;
namespace system = zel::shape::system;

class OverlaySetting : public zel::shape::test::SettingWorld {};

// The overlays start from the settings file's values and leave their changes there, so that
// the file written at the end holds them.
TEST_F(OverlaySetting, OverlaysTakeAndGiveTheSettingsFileDefaults)
{
    // s refers to the live settings, so the checks after Recalc read what the overlays wrote
    // there.
    auto& s = Begin(zel::shape::test::Local(
        "<SYSTEM><GRID><VISIBLE>1</VISIBLE><STYLE>3</STYLE><DISTANCE>12.50</DISTANCE><UNIT>2</UNIT></GRID>"
        "<CALENDAR><VISIBLE>0</VISIBLE><STYLE>1</STYLE></CALENDAR></SYSTEM>"));
    // Built after Begin, because a new grid takes the defaults in force at that moment, here style
    // 3 and 12.5 mm.
    system::Grid grid;
    EXPECT_TRUE(grid.IsVisible());
    EXPECT_EQ(grid.Style(), 3);
    auto& option = *static_cast<zel::IGridOption*>(grid.Property());
    EXPECT_DOUBLE_EQ(option.mDistance, 12.5);
    EXPECT_EQ(option.mUnit, IUnit::mm);
    option.mStyle = 0;
    option.mDistance = 7.0;
    grid.Recalc();
    EXPECT_EQ(s.GridStyle(), 0);
    EXPECT_DOUBLE_EQ(s.GridDistance(), 7.0);

    system::Calendar stamp;
    EXPECT_EQ(stamp.Style(), 1);
    stamp.Style() = 0;
    stamp.Visible() = true;
    stamp.Recalc();
    EXPECT_EQ(s.CalendarStyle(), 0);
    EXPECT_TRUE(s.DefaultVisibleShape(IShape::eSystemCalendar));
}

}  // namespace
