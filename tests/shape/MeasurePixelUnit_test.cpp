// Results of a picture without a calibration are counted in pixels: shown as pixels in the
// lists and labels whatever the display unit, never converted into a length they are not.

#include <gtest/gtest.h>

#include <QString>

#include "shape/measure/MeasureItem.h"
#include "shape/base/TextSize.h"
#include "shape/measure/StatisticsList.h"
#include "tests/shape/MeasureWorld.h"
#include "tests/shape/shape_fixtures.h"
#include "tools/direct2d/factory.h"

namespace zel::shape::test {
namespace {

using measure::MeasureItem;
using measure::StatisticsList;

class MeasurePixelUnit : public MeasureWorld {};

TEST_F(MeasurePixelUnit, ResultsInPixelsAreShownInPixelsUnderEveryDisplayUnit)
{
    struct Case {
        MeasureItem::eType type;
        StatisticsList::eType statistics;
        double pixel;
        double value;
        const wchar_t* unit;
    };
    const Case cases[] = {
        {MeasureItem::eLength, StatisticsList::eLength, 12.5, 12.5, L"pix"},
        {MeasureItem::eDiameter, StatisticsList::eDiameter, 7.0, 7.0, L"pix"},
        {MeasureItem::eArea, StatisticsList::eArea, 30.0, 30.0, L"pix^2"},
    };
    for (const IUnit::eType display : {IUnit::um, IUnit::mm, IUnit::nm}) {
        mSetting.Unit() = display;
        for (const Case& c : cases) {
            MeasureItem item(nullptr, c.type, c.statistics);
            item.Set(c.pixel, {IUnit::pix, 1.0, 1.0});
            EXPECT_DOUBLE_EQ(c.value, item.Value()) << c.pixel;
            EXPECT_EQ(std::wstring(c.unit), item.Text(MeasureItem::eColumnUnit).ToStdWString()) << c.pixel;
            EXPECT_EQ(QString::number(c.value, 'f', 2).toStdWString(), item.CaptionValue().ToStdWString());
        }
    }
    // A calibrated result still follows the display unit.
    mSetting.Unit() = IUnit::mm;
    MeasureItem item(nullptr, MeasureItem::eLength, StatisticsList::eLength);
    item.Set(500.0, {IUnit::um, 2.0, 1.0});
    EXPECT_DOUBLE_EQ(1.0, item.Value());
    EXPECT_EQ(L"mm", item.Text(MeasureItem::eColumnUnit).ToStdWString());
}

class GuiMeasureUnitText : public MeasureWorld {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
};

// A label on the picture writes a result's unit as the lists, the CSV files and the report do:
// an area in "μm^2", not in a form of its own.
TEST_F(GuiMeasureUnitText, ALabelWritesTheUnitAsTheListsDo)
{
    struct Case {
        MeasureItem::eType type;
        StatisticsList::eType statistics;
        IUnit::eType unit;
        const wchar_t* text;
    };
    const Case cases[] = {
        {MeasureItem::eArea, StatisticsList::eArea, IUnit::um, L"\u03bcm^2"},
        {MeasureItem::eArea, StatisticsList::eArea, IUnit::pix, L"pix^2"},
        {MeasureItem::eLength, StatisticsList::eLength, IUnit::um, L"\u03bcm"},
    };
    auto f = tools::direct2d::factory::Factory().CreateFontW(L"Noto Sans", 24.0f, tools::direct2d::font_weight_normal,
                                                             tools::direct2d::font_style::normal);
    mSetting.Unit() = IUnit::um;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MeasureItem item(nullptr, c.type, c.statistics);
        item.Set(30.0, {c.unit, 1.0, 1.0});
        ASSERT_EQ(std::wstring(c.text), item.Text(MeasureItem::eColumnUnit).ToStdWString());
        const tools::direct2d::sizef written = algorithm::TextSize(f, tools::string(c.text), algorithm::kTextBox);
        EXPECT_FLOAT_EQ(written.width, item.SizeUnitName(f).width);
    }
}

}  // namespace
}  // namespace zel::shape::test
