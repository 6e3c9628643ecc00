// A manual calibration asked for with nothing in the catalogue says what to do first instead
// of doing nothing.

#include <QTableView>

#include "tests/application/CalibrationFixture.h"

namespace zel::test {
namespace {

class GuiCalibrationEmptyCatalogue : public CalibrationWorldBase {};

TEST_F(GuiCalibrationEmptyCatalogue, AManualCalibrationWithoutALensSaysToAddOneFirst)
{
    Base* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(0, dialog->List(Base::kLensList)->model()->rowCount()) << "a fresh catalogue has no lens";
    dialog->OnManualCalibration();
    ASSERT_TRUE(SpinFor([&] { return !mAnswerer.mMessages.empty(); })) << "nothing was said";
    EXPECT_EQ(control::Lookup(L"先にレンズを追加してください"), mAnswerer.mMessages.back());
    EXPECT_EQ(dialog->ManualDialog(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
}  // namespace zel::test
