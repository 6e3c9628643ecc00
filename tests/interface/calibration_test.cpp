// Calibration values and the calibration of a shown image: the resolution invariant, unit
// conversion of the resolution, and the microscope's record written from a calibration and
// read back into one.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "interface/ICalibration.h"
#include "interface/IImageFile.h"
#include "interface/IMetaDataCalibration.h"
#include "interface/IUnit.h"
#include "tests/interface/environment_fixture.h"

namespace zel::test {
namespace {

using Info = ICalibration::IInfo;

// Brackets each test with a live IUnit, reached through its static Instance(), and builds
// calibrations from a pixel count, a scale and a unit. The tests then push those values through
// copies, duplicates and unit conversions, and through the byte record in both directions. A
// calibration is written with Setup(&record) and read back by constructing an ICalibration from
// the record's address, so the two directions check each other.
class Calibration : public ::testing::Test {
protected:
    // The returned pointer is not kept; TearDown finds the object again through IUnit::Instance().
    void SetUp() override { new IUnit(); }
    void TearDown() override
    {
        if (IUnit::Instance())
            IUnit::Instance()->Terminate();
    }

    // Depth and comment stay at the Info defaults. The trailing 3 and 1 are the lens ID and camera
    // channel that SetupAndDuplicate expects back.
    static ICalibration Make(double pixel, double scale, IUnit::eType unit)
    {
        Info info;
        info.Pixel(pixel);
        info.Scale(scale);
        info.Unit(unit);
        ICalibration calibration;
        calibration.Setup(L"L", L"A", L"M", info, 3, 1);
        return calibration;
    }
};

TEST_F(Calibration, ValueKeepsResolutionEqualToScaleOverPixel)
{
    Info info;
    EXPECT_EQ(1.0, info.Resolution());
    EXPECT_EQ(1600.0, info.Pixel());
    EXPECT_EQ(IUnit::um, info.Unit());
    EXPECT_EQ(100.0, info.Depth());
    EXPECT_EQ(L"Default", info.Comment());

    // A pixel count of 0 gives resolution 0 instead of a division by zero, and a later Scale()
    // keeps it at 0. Once the count is 20 again, the scale set in between takes effect: 5 / 20 =
    // 0.25.
    info.Pixel(0);
    EXPECT_EQ(0.0, info.Resolution());
    info.Scale(5);
    EXPECT_EQ(0.0, info.Resolution());
    info.Pixel(20);
    EXPECT_EQ(0.25, info.Resolution());
    info.Unit(IUnit::mm);
    info.Depth(7);
    EXPECT_EQ(0.25, info.Resolution());
}

TEST_F(Calibration, CopiesKeepTheStoredResolutionThePointerCopyRecomputes)
{
    // A catalogue record whose stored resolution disagrees with scale / pixel.
    struct Stored : Info {
        explicit Stored(double resolution)
        {
            Pixel(10);
            Scale(2);
            // Must come after Pixel() and Scale(), because those setters recompute the resolution
            // and would replace the given value with 2 / 10 = 0.2.
            mResolution = resolution;
        }
    } source(0.9);
    Info copied(source);
    EXPECT_EQ(0.9, copied.Resolution());
    Info assigned;
    assigned = source;
    EXPECT_EQ(0.9, assigned.Resolution());
    Info byCopy;
    byCopy.Copy(source);
    EXPECT_EQ(0.9, byCopy.Resolution());
    // Construction from a pointer takes over pixel and scale but derives the resolution afresh, 2
    // / 10 = 0.2, so the stored 0.9 is lost. The reference copy, assignment and Copy() above keep
    // it.
    Info recomputed(&source);
    EXPECT_EQ(0.2, recomputed.Resolution());
    EXPECT_EQ(10.0, recomputed.Pixel());

    ICalibration calibration;
    calibration.Setup(L"l", L"a", L"m", source, 0, 0);
    EXPECT_EQ(0.9, calibration.Resolution());
}

TEST_F(Calibration, ResolutionVariants)
{
    ICalibration mm = Make(1000, 2, IUnit::mm);  // 0.002 mm per pixel
    EXPECT_DOUBLE_EQ(0.002, mm.Resolution());
    // The argument type selects the overload: a unit converts (0.002 mm is 2 μm), while a double
    // divides the resolution (0.002 / 2.0 = 0.001). A unit without length and a divisor of 0 both
    // give 0.
    EXPECT_DOUBLE_EQ(2.0, mm.Resolution(IUnit::um));
    EXPECT_EQ(0.0, mm.Resolution(IUnit::pix));
    EXPECT_EQ(mm.Resolution(), mm.Resolution(IUnit::mm));
    EXPECT_DOUBLE_EQ(0.001, mm.Resolution(2.0));
    EXPECT_EQ(0.0, mm.Resolution(0.0));
    EXPECT_EQ(L"mm", mm.UnitName());

    ICalibration half = Make(2, 1, IUnit::um);
    // The resolution is 1 / 2 = 0.5 μm per pixel, so 100 pixels are 50 μm, and dividing by the
    // second argument 2 leaves 25. A second argument of 0 gives 0.
    EXPECT_EQ(25.0, half.Width(100, 2));
    EXPECT_EQ(0.0, half.Width(100, 0));
}

TEST_F(Calibration, SetupAndDuplicate)
{
    ICalibration calibration = Make(100, 10, IUnit::um);
    EXPECT_EQ(L"L", calibration.LensName());
    EXPECT_EQ(L"A", calibration.AdapterName());
    EXPECT_EQ(L"M", calibration.MagnificationName());
    EXPECT_EQ(3, calibration.LensID());
    EXPECT_EQ(1, calibration.CameraChannel());

    // Duplicate() hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<ICalibration> same(calibration.Duplicate());
    EXPECT_EQ(0.1, same->Resolution());
    EXPECT_EQ(L"M", same->MagnificationName());

    // The two arguments are numerator and denominator applied to the scale: 10 * 1 / 2 = 5, and 5
    // / 100 pixels = 0.05. The source keeps its scale of 10.
    std::unique_ptr<ICalibration> halved(calibration.Duplicate(1, 2));
    EXPECT_EQ(5.0, halved->Info().Scale());
    EXPECT_DOUBLE_EQ(0.05, halved->Resolution());
    EXPECT_EQ(10.0, calibration.Info().Scale());

    // A zero denominator would make the scale infinite; the copy keeps it instead.
    std::unique_ptr<ICalibration> kept(calibration.Duplicate(3, 0));
    EXPECT_EQ(10.0, kept->Info().Scale());
    EXPECT_TRUE(std::isfinite(kept->Resolution()));
}

TEST_F(Calibration, RealImageRatioFollowsTheAttachedImage)
{
    ICalibration calibration;
    EXPECT_EQ(1.0, calibration.RealImageRatio());
    EXPECT_EQ(-1, calibration.LensID());
    EXPECT_EQ(-1, calibration.CameraChannel());
    EXPECT_TRUE(calibration.LensName().IsEmpty());

    tools::direct2d::wic picture;
    picture.Create(28000, 8);
    IImageFile file(picture, nullptr);
    calibration.ImageFile(&file);
    EXPECT_EQ(4.0, calibration.RealImageRatio());
    ICalibration copy(calibration);
    // A copied calibration refers to the same image object; the image itself is not duplicated.
    EXPECT_EQ(&file, copy.ImageFile());
}

// ---- the microscope's record

TEST_F(Calibration, RecordHoldsPixelsPerInch)
{
    struct Case {
        double pixel, scale;
        IUnit::eType unit;
        // Expected values rest on 25399.5 μm to the inch and are cut, not rounded: 1 mm over 100
        // pixels is 10 μm per pixel, so 2539.95 becomes 2539. A result that has no meaning or does
        // not fit is stored as 0.
        int32_t want;
    } cases[] = {
        {1600, 1600, IUnit::um, 25399},        // 25399.5 truncated
        {25399.5, 1, IUnit::inch, 25399},      // no conversion for inch, same value
        {100, 1, IUnit::mm, 2539},             // 10 μm per pixel
        {1600, 1600, IUnit::pix, 0},           // pix has no length
        {0, 1600, IUnit::um, 0},               // no resolution
        {1, 1e-12, IUnit::nm, 0},              // beyond int32
        {1, 1, static_cast<IUnit::eType>(0xFFFF), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel << " " << c.scale << " " << c.unit);
        IMetaDataCalibration record;
        Make(c.pixel, c.scale, c.unit).Setup(&record);
        EXPECT_EQ(c.want, record.PixelPerInch());
        // Format and the valid mark are the same in every case, and pixel, scale and unit are
        // stored as given even where the pixels per inch come out as 0.
        EXPECT_EQ(1.0f, record.Format());
        EXPECT_EQ(1, record.Valid());
        EXPECT_EQ(c.pixel, record.Pixel());
        EXPECT_EQ(c.scale, record.Scale());
        EXPECT_EQ(static_cast<uint16_t>(c.unit), record.Unit());
    }
}

TEST_F(Calibration, RecordLayoutIsLittleEndianAtFixedOffsets)
{
    IMetaDataCalibration record;
    // This pointer stays in use after Setup(), so the record has to be filled in place for the
    // later checks to see the new bytes.
    const uint8_t* b = record.Bytes();
    // Before anything is written the unit field reads 0xFFFF, the mark for no unit.
    EXPECT_EQ(0xFF, b[119]);
    EXPECT_EQ(0xFF, b[120]);
    Make(1600, 1600, IUnit::mm).Setup(&record);
    double pixel;
    // Offset 103 is not aligned for a double, so the value is copied out rather than read through
    // a cast pointer.
    std::memcpy(&pixel, b + 103, 8);  // the test host is little-endian x86-64
    EXPECT_EQ(1600.0, pixel);
    EXPECT_EQ(2, b[119]);
    EXPECT_EQ(0, b[120]);
    EXPECT_EQ(1, b[125]);
    EXPECT_EQ(0, b[126]);
    // The three name fields start at 4, 37 and 70, each 33 bytes long: up to 32 bytes of text and
    // a terminator.
    EXPECT_EQ('L', b[4]);
    EXPECT_EQ(0, b[5]);
    EXPECT_EQ('A', b[37]);
    EXPECT_EQ('M', b[70]);
}

TEST_F(Calibration, RecordRoundTripsNamesInTheMicroscopeCodePage)
{
    Info info;
    info.Pixel(800);
    info.Scale(200);
    info.Unit(IUnit::mm);
    ICalibration source;
    // 16 double-byte characters fill the field; the 17th and the "X" do not fit.
    std::wstring longName(17, L'レ');
    source.Setup(L"対物レンズ", (L"A" + longName).c_str(), longName.c_str(), info, 1, 2);
    IMetaDataCalibration record;
    source.Setup(&record);
    const uint8_t* b = record.Bytes();
    EXPECT_EQ(0x91, b[4]);  // 対 in CP932 is 91 CE
    EXPECT_EQ(0xCE, b[5]);
    // The last byte of a full field stays 0. The adapter name takes 1 + 15 * 2 = 31 bytes; a 16th
    // double-byte character would need 33 and leave no terminator, so it is dropped whole, not
    // split.
    EXPECT_EQ(0, b[37 + 32]);
    EXPECT_EQ(0, b[70 + 32]);

    ICalibration read(&record);
    EXPECT_EQ(L"対物レンズ", read.LensName());
    EXPECT_EQ(L"A" + std::wstring(15, L'レ'), read.AdapterName().ToStdWString());
    EXPECT_EQ(std::wstring(16, L'レ'), read.MagnificationName().ToStdWString());
    EXPECT_EQ(0.25, read.Resolution());
    EXPECT_EQ(IUnit::mm, read.Unit());
    // Depth, comment, lens ID and image do not travel in the record, so they come back as defaults
    // although the source had lens ID 1.
    EXPECT_EQ(100.0, read.Depth());
    EXPECT_EQ(L"Default", read.Info().Comment());
    EXPECT_EQ(-1, read.LensID());
    EXPECT_EQ(nullptr, read.ImageFile());
}

TEST_F(Calibration, RecordFromOutsideIsReadWithinItsFields)
{
    IMetaDataCalibration record;
    Make(10, 5, IUnit::um).Setup(&record);
    // Bytes() gives read-only access, so the damage is done on a copy and loaded through Read().
    uint8_t bytes[IMetaDataCalibration::kSize];
    std::memcpy(bytes, record.Bytes(), sizeof bytes);
    // The lens field without a terminator runs straight into the adapter field; control
    // characters and bytes that are no text in the code page are not shown as they are.
    std::memset(bytes + 4, 'A', 33);
    // Seven bytes include the literal's terminator. The two control characters are dropped on
    // reading while the printable rest stays, which gives "B[2J".
    std::memcpy(bytes + 37, "B\x01\x1b[2J", 7);
    bytes[70] = 0x82;  // a lead byte with no trail byte
    bytes[71] = 0;
    ASSERT_TRUE(record.Read(bytes, sizeof bytes));
    ICalibration read(&record);
    EXPECT_EQ(std::wstring(33, L'A'), read.LensName().ToStdWString());
    EXPECT_EQ(L"B[2J", read.AdapterName());
    // The lone lead byte turns into one replacement character instead of emptying the name.
    EXPECT_EQ(L"\uFFFD", read.MagnificationName());
    // A buffer one byte short of the record size is refused.
    EXPECT_FALSE(record.Read(bytes, IMetaDataCalibration::kSize - 1));
}

TEST_F(Calibration, RecordWithoutUsableValuesGivesTheDefaultCalibration)
{
    // Pixel count 0 is a calibration with no resolution, not a refused record.
    IMetaDataCalibration zero;
    Make(0, 5, IUnit::um).Setup(&zero);
    ICalibration noPixels(&zero);
    EXPECT_EQ(0.0, noPixels.Resolution());
    EXPECT_EQ(0.0, noPixels.Resolution(0.5));
    // The name survives here, which tells this record apart from the refused ones below, whose
    // names come back empty.
    EXPECT_EQ(L"L", noPixels.LensName());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case spoils one value: an unknown unit twice, then a pixel count that is not a number,
    // then an infinite scale.
    struct Case {
        double pixel, scale;
        uint16_t unit;
    } cases[] = {{10, 5, 0xFFFF}, {10, 5, 8}, {nan, 5, 1}, {10, inf, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        IMetaDataCalibration record;
        // Set so that the empty name expected below proves the whole record is refused, not just
        // its numbers.
        record.LensName(L"lens");
        record.Pixel(c.pixel);
        record.Scale(c.scale);
        record.Unit(c.unit);
        ICalibration read(&record);
        EXPECT_EQ(1.0, read.Resolution());
        EXPECT_EQ(IUnit::um, read.Unit());
        EXPECT_TRUE(read.LensName().IsEmpty());
        EXPECT_TRUE(record.UnitName().IsEmpty() || IUnit::IsValid(static_cast<IUnit::eType>(c.unit)));
    }
    // The cast selects the constructor that takes a record; a null record gives the default
    // calibration.
    ICalibration none(static_cast<const IMetaDataCalibration*>(nullptr));
    EXPECT_EQ(1.0, none.Resolution());
}

TEST_F(Calibration, RecordResolutionAndUnitName)
{
    IMetaDataCalibration record;
    EXPECT_EQ(0.0, record.Resolution());
    EXPECT_TRUE(record.UnitName().IsEmpty());  // 0xFFFF: none
    record.Pixel(4);
    record.Scale(1);
    record.Unit(IUnit::cm);
    EXPECT_EQ(0.25, record.Resolution());
    EXPECT_EQ(L"cm", record.UnitName());
    // The pixel count is tiny but not 0, so a test for zero alone would not catch this: 1e300 /
    // 1e-310 is about 1e610, far beyond the range of a double.
    record.Pixel(1e-310);
    record.Scale(1e300);
    EXPECT_EQ(0.0, record.Resolution());  // overflows to infinity: no resolution
}

// The microscope's code page is a setting; a name that is not a known code page falls back to
// CP932 rather than losing the names.
class CalibrationCodePage : public EnvironmentWorld {
protected:
    void TearDown() override
    {
        // IUnit was created after the environment started, so it is ended before the environment
        // is taken down.
        if (IUnit::Instance())
            IUnit::Instance()->Terminate();
        EnvironmentWorld::TearDown();
    }
    // Called by each test instead of a SetUp, since the code page differs. The settings file has
    // to be written before Start() for the setting to be there when the environment comes up.
    void StartWith(const char* codePage)
    {
        WriteFile(mProgram / "ProgramData" / "local.xml",
                  std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LOCAL><SERVER><CODEPAGE>") +
                      codePage + "</CODEPAGE></SERVER></LOCAL>\n");
        Start();
        new IUnit();
    }
};

TEST_F(CalibrationCodePage, NamesFollowTheSetting)
{
    StartWith("EUC-JP");
    EXPECT_EQ("EUC-JP", IMetaDataCalibration::CodePage());
    IMetaDataCalibration record;
    record.LensName(L"対物");
    EXPECT_EQ(0xC2, record.Bytes()[4]);  // 対 in EUC-JP is C2 D0
    EXPECT_EQ(0xD0, record.Bytes()[5]);
    // Reading decodes with the same code page that writing used, so the name returns unchanged.
    EXPECT_EQ(L"対物", record.LensName());
}

TEST_F(CalibrationCodePage, UnknownCodePageFallsBackToCp932)
{
    StartWith("NO-SUCH-PAGE");
    IMetaDataCalibration record;
    record.LensName(L"対物");
    // 0x91 is the first CP932 byte of 対, which shows that the fallback page did the encoding.
    EXPECT_EQ(0x91, record.Bytes()[4]);
    EXPECT_EQ(L"対物", record.LensName());
}

}  // namespace
}  // namespace zel::test
