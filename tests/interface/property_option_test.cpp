/*
 * Tests option records, which work on variables handed to their constructors, and the texts
 * IImageInfoOption derives from picture metadata. The text tests go through a real file: a fixture
 * writes a small picture with EXIF data, loads it back into an IMetaData and passes that to the
 * option. The same fixture creates the unit object before each test and terminates it afterwards.
 */
#include "interface/IShapeOption.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "interface/IBinarization.h"
#include "interface/IMetaData.h"
#include "interface/IUnit.h"
#include "tests/interface/metadata_fixtures.h"
#include "tools/direct2d/wic.h"

namespace zel::test {
namespace {

using namespace fixtures;

// Compile-time checks: a record that became copyable would stop the build here, before a test
// runs.
static_assert(!std::is_copy_constructible_v<ICircleOption>);
static_assert(!std::is_copy_assignable_v<IGridOption>);
static_assert(!std::is_copy_constructible_v<IImageInfoOption>);

// Kinds are not unique per class: the calendar and image info records both give 4, so a kind alone
// does not identify the record type.
TEST(PropertyOption, KindIsThatOfTheBaseRecord)
{
    int mode = 0, style = 0;
    bool flag = false;
    tools::container::array<bool> flags(7);
    EXPECT_EQ(1, ICircleOption(mode, flag).mKind);
    EXPECT_EQ(3, IPolylineOption(flag).mKind);
    EXPECT_EQ(4, ICalendarOption(style).mKind);
    EXPECT_EQ(4, IImageInfoOption(flags).mKind);
}

// The record and the shape work on one variable, whichever side writes.
TEST(PropertyOption, ValuesAreBoundBothWays)
{
    bool selectable = true;
    int style = 1;
    double distance = 50.0;
    IUnit::eType unit = IUnit::um;
    IGridOption grid(selectable, style, distance, unit);
    grid.Style() = 2;
    EXPECT_EQ(2, style);
    distance = 75.5;
    EXPECT_EQ(75.5, grid.Distance());

    int smooth = 0, areaMin = 10;
    float ratio = 0.5f;
    IBinarization binarization;
    IAutoCountOption count(smooth, areaMin, ratio, binarization);
    count.MaxRatio() = 0.25f;
    EXPECT_EQ(0.25f, ratio);
    EXPECT_EQ(&binarization, &count.Binarization());

    // The text is reached through a plain member instead of an accessor, yet assigning to it must
    // still change the caller's string.
    tools::string text = L"a";
    ICommentTextOption comment(text);
    EXPECT_FALSE(comment.Resize());
    comment.mText = L"b";
    EXPECT_STREQ(L"b", text.Safe());

    tools::container::array<bool> flags(7);
    IImageInfoOption info(flags);
    info.ShowFlg(IImageInfoOption::eLens) = true;
    EXPECT_TRUE(flags[6]);
    // An item the array does not hold is a spare flag, never a write past the array.
    info.ShowFlg(static_cast<IImageInfoOption::eType>(7)) = true;
    // The write through index 7 just before must not show up here: a lookup outside the array
    // reads false even after an earlier one was set to true.
    EXPECT_FALSE(info.ShowFlg(static_cast<IImageInfoOption::eType>(-1)));
}

class ImageInfoTexts : public ::testing::Test {
protected:
    // The pointer is not kept, because TearDown reaches the object through IUnit::Instance().
    void SetUp() override { new IUnit(); }
    void TearDown() override
    {
        if (IUnit::Instance())
            IUnit::Instance()->Terminate();
    }

    // The width goes into the EXIF pixel size, while the picture itself stays 16 x 8, so a test
    // can claim 1600 pixels without writing a large file.
    IMetaData Read(const std::vector<uint8_t>& block, uint16_t width)
    {
        tools::direct2d::wic::exif exif = Exif(L"MX-5169", block);
        exif.PixelSize(width, 100);
        exif.DateTime(L"2024:05:06 07:08:09");
        exif.DateTimeOriginal(L"2024:05:06 07:00:00");
        const auto path = mFolder / "info.jpg";
        WritePicture(path, 16, 8, exif);
        IMetaData metadata;
        tools::direct2d::wic::LoadExif(WidePath(path).c_str(), &metadata);
        return metadata;
    }

    tools::container::array<bool> mFlags{7};
    TempFolder mFolder;
};

TEST_F(ImageInfoTexts, FieldOfViewAndLensFromTheCalibration)
{
    CalibrationRecord r;
    r.pixel = 800.0;
    r.scale = 1000.0;
    r.unit = IUnit::um;
    r.lens = "A";
    r.adapter = "";
    r.magnification = "C";
    IMetaData metadata = Read(MakerBlock(r, FirstCamera{}), 1600);
    ASSERT_TRUE(metadata.IsEnable());
    IImageInfoOption info(mFlags);
    info.MetaData(&metadata);
    // 1600 pixels at 800 pixels per 1000 um: 1600 / 800 * 1000 = 2000.00.
    EXPECT_STREQ(L"2000.00\u03BCm", info.FieldOfView().Safe());
    // Lens, adapter and magnification are joined by spaces. The empty adapter still keeps its
    // place, hence two spaces between A and C.
    EXPECT_STREQ(L"A  C", info.Lens().Safe());
    EXPECT_STREQ(L"MX-5169", info.Equipment().Safe());
    EXPECT_STREQ(L"2024:05:06 07:08:09", info.SaveDate().Safe());
    EXPECT_STREQ(L"2024:05:06 07:00:00", info.FreezeDate().Safe());
}

TEST_F(ImageInfoTexts, EmptyWithoutEnabledMetadataOrPixelCount)
{
    IImageInfoOption info(mFlags);
    EXPECT_TRUE(info.FieldOfView().IsEmpty());
    EXPECT_TRUE(info.Lens().IsEmpty());

    IMetaData foreign = Read(MakerBlock(CalibrationRecord{}, FirstCamera{}, 1234), 1600);
    ASSERT_FALSE(foreign.IsEnable());
    info.MetaData(&foreign);
    EXPECT_TRUE(info.FieldOfView().IsEmpty());
    // The file does carry a DateTime, so this shows that metadata which is not enabled hides the
    // ordinary EXIF texts too, not just the calibration.
    EXPECT_TRUE(info.SaveDate().IsEmpty());
    EXPECT_TRUE(info.CameraSettings().IsEmpty());

    CalibrationRecord r;
    // The pixel count is the divisor of the field of view, so zero has to give an empty text, not
    // an infinite width.
    r.pixel = 0.0;
    IMetaData noPixels = Read(MakerBlock(r, FirstCamera{}), 1600);
    info.MetaData(&noPixels);
    EXPECT_TRUE(info.FieldOfView().IsEmpty());
}

}  // namespace
}  // namespace zel::test
