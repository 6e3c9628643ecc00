// The automatic count's stored maximum area ratio: written so that it reads back as written,
// and refused when what is stored would make every count find nothing.

#include <cmath>

#include "tests/shape/setting_fixtures.h"
#include "tools/converter.h"

namespace zel::shape::test {
namespace {

using base::Setting;
using converter = tools::string::converter;

float ReadBack(float value)
{
    return converter::Float(Setting::RatioText(value).Safe());
}

// The slider's positions (ratio x 10000) and the ratios that removing the particles from a
// size on leaves (an area of a crop, down to one pixel of a large picture).
TEST(SettingCountRatio, EveryRatioTheDialogAndTheRemovalSetReadsBackExactly)
{
    int wrong = 0;
    for (int position = 10; position <= 10000; ++position) {
        const float ratio = static_cast<float>(position / 10000.0);
        wrong += ReadBack(ratio) != ratio;
    }
    const int crops[][2] = {{96, 50}, {992, 699}, {4096, 3072}, {16, 1}};
    for (const auto& crop : crops) {
        const double pixels = static_cast<double>(crop[0]) * crop[1];
        for (int area = 1; area <= 20000 && area <= pixels; area += area < 200 ? 1 : 97) {
            const float ratio = static_cast<float>(area / pixels);
            wrong += ReadBack(ratio) != ratio;
        }
    }
    EXPECT_EQ(0, wrong);
    // The file keeps its four decimals where they suffice.
    EXPECT_STREQ(L"0.5000", Setting::RatioText(0.5f).Safe());
    EXPECT_STREQ(L"0.0012", Setting::RatioText(static_cast<float>(12 / 10000.0)).Safe());
}

TEST_F(SettingWorld, ATinyRatioSurvivesARestart)
{
    const float tiny = static_cast<float>(3.0 / (4096.0 * 3072.0));
    Setting& s = Begin(Local("<MEASURE><OPTION><ACOUNT><MAXRATIO>0.5000</MAXRATIO></ACOUNT></OPTION></MEASURE>"));
    s.AutoCountAreaMaxRatio() = tiny;
    s.Terminate();
    const std::string stored = Key(L"LOCAL/MEASURE/OPTION/ACOUNT/MAXRATIO");
    EXPECT_NE("0.0000", stored);
    // The next start reads what was stored.
    mSetting.reset();
    mSetting = std::make_unique<TestSetting>(std::vector<std::wstring>{L"Noto Sans"});
    mSetting->Initialize();
    Setting& again = *mSetting;
    EXPECT_EQ(tiny, again.AutoCountAreaMaxRatio());
}

struct RefusedCase {
    const char* name;
    const char* stored;
};

class SettingRefusedRatio : public SettingWorld, public ::testing::WithParamInterface<RefusedCase> {};

// The default instead, and a line in the log that says so.
TEST_P(SettingRefusedRatio, FallsBackToTheDefault)
{
    Setting& s = Begin(Local(std::string("<MEASURE><OPTION><ACOUNT><MAXRATIO>") + GetParam().stored +
                             "</MAXRATIO></ACOUNT></OPTION></MEASURE>"));
    EXPECT_FLOAT_EQ(0.5f, s.AutoCountAreaMaxRatio());
    const std::string log = zel::test::ReadFile(Vistrel() / "application.log");
    EXPECT_NE(std::string::npos, log.find("maximum ratio")) << GetParam().stored;
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingRefusedRatio,
                         ::testing::Values(RefusedCase{"Zero", "0.0000"}, RefusedCase{"Negative", "-0.2"},
                                           RefusedCase{"Text", "none"}, RefusedCase{"MoreThanAll", "1.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zel::shape::test
