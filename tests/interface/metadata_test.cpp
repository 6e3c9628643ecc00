// The microscope's maker block inside the EXIF data of a picture: recognised by its model
// number, its calibration record and camera settings read only where the block holds them, the
// camera settings shown as text in both layouts, and the record written back on save.

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "interface/ICalibration.h"
#include "interface/IImageFile.h"
#include "interface/IMetaData.h"
#include "interface/IUnit.h"
#include "tests/interface/metadata_fixtures.h"

namespace zel::test {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;
using tools::direct2d::wic;

// Gives each test its own IUnit and its own folder. SetUp drops the pointer from new, so the
// object is reached again only through IUnit::Instance(), and TearDown ends it there; the null
// test covers a test that leaves no instance behind.
class MetaData : public ::testing::Test {
protected:
    void SetUp() override { new IUnit(); }
    void TearDown() override
    {
        if (IUnit::Instance())
            IUnit::Instance()->Terminate();
    }

    // The metadata as the loader reads it from a picture that carries the block.
    IMetaData Read(const std::vector<uint8_t>& block, const std::wstring& model = L"MX-5169",
                   const char* name = "block.jpg")
    {
        // The default name is reused from case to case, so each call overwrites the previous
        // picture, whose metadata has been read by then. The extension picks the container: a .tif
        // name sends the same block through TIFF instead of JPEG.
        const fs::path path = mFolder / name;
        WritePicture(path, 16, 8, Exif(model, block));
        IMetaData metadata;
        wic::LoadExif(WidePath(path).c_str(), &metadata);
        return metadata;
    }

    static std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) { return bytes; }

    // Lives as long as the test object, so the pictures stay on disk until the test has ended.
    TempFolder mFolder;
};

// The first four bytes form a little-endian 32-bit number: 31 14 00 00 gives 0x1431 = 5169, which
// enables the metadata. Fewer than four bytes give identifier 0, while a complete but different
// number, such as 5170, is still reported by Identifier() with the metadata disabled.
TEST_F(MetaData, EnabledOnlyByTheModelNumberInFourBytes)
{
    struct Case {
        std::vector<uint8_t> block;
        bool enabled;
        int32_t identifier;
    } cases[] = {
        {{}, false, 0},
        {Bytes({0x31, 0x14, 0x00}), false, 0},              // three bytes: never, whatever they hold
        {Bytes({0x31, 0x14, 0x00, 0x00}), true, 5169},        // exactly four
        {Bytes({0x32, 0x14, 0x00, 0x00}), false, 5170},
        {Bytes({0x00, 0x00, 0x14, 0x31}), false, 0x31140000},  // big-endian 5169 is not it
        // The identifier is 32 bits: what follows it is no part of the number.
        {Bytes({0x31, 0x14, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}), true, 5169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.size());
        IMetaData metadata = Read(c.block);
        // The size must survive the trip through the file even for a block that is not recognised,
        // so foreign blocks are kept and not dropped.
        EXPECT_EQ(c.block.size(), metadata.MakerBlockSize());
        EXPECT_EQ(c.enabled, metadata.IsEnable());
        EXPECT_EQ(c.identifier, metadata.Identifier());
        IMetaDataCalibration record;
        EXPECT_FALSE(metadata.Calibration(record));  // no block here holds the record
        EXPECT_TRUE(metadata.CameraText().IsEmpty());
    }
}

// A part counts as present only when its last byte is inside the block. The record ends at 133:
// identifier 4, format 4, three names of 33, two doubles, unit 2 and two 32-bit numbers, so 4 + 4
// + 99 + 16 + 2 + 8. Camera settings start at 260, so the first layout ends at 291 and the second
// at 764. The cases stand on each limit and one byte short of it.
TEST_F(MetaData, RecordsAreReadOnlyWhenTheBlockHoldsThemWhole)
{
    CalibrationRecord calibration;
    calibration.lens = "x10";
    const std::vector<uint8_t> first = MakerBlock(calibration, FirstCamera{});
    const std::vector<uint8_t> second = MakerBlock(calibration, SecondCamera{});
    struct Case {
        const std::vector<uint8_t>* block;
        size_t size;
        // Selects the camera layout: QTV-07 and TV-450 are read in the second one, MX-5169 in the
        // first.
        const wchar_t* model;
        bool record;
        bool camera;
    } cases[] = {
        {&first, 132, L"MX-5169", false, false},  {&first, 133, L"MX-5169", true, false},
        {&first, 290, L"MX-5169", true, false},   {&first, 291, L"MX-5169", true, true},
        {&second, 291, L"QTV-07", true, false},   {&second, 763, L"TV-450", true, false},
        {&second, 764, L"TV-450", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << testing::PrintToString(std::wstring(c.model)));
        IMetaData metadata = Read(std::vector<uint8_t>(c.block->begin(), c.block->begin() + c.size), c.model);
        ASSERT_TRUE(metadata.IsEnable());
        IMetaDataCalibration record;
        EXPECT_EQ(c.record, metadata.Calibration(record));
        // When the record does not fit, the caller's object must still show an empty lens name,
        // not a partly read one.
        EXPECT_EQ(c.record ? L"x10" : L"", record.LensName());
        EXPECT_EQ(c.camera, !metadata.CameraText().IsEmpty());
        IMetaDataCamera camera;
        // Camera() goes by the size of the first layout whatever the model, so the 291-byte QTV-07
        // block gives true here although its CameraText() is empty.
        EXPECT_EQ(c.size >= 291, metadata.Camera(camera));
    }
}

// The resolution is scale divided by pixel, here 250 / 500 = 0.5 um per pixel. It is checked on
// the record and again on the calibration built from it, for both containers.
TEST_F(MetaData, CalibrationFromARecordInAPicture)
{
    CalibrationRecord r;
    r.lens = "\x91\xce\x95\xa8";  // 対物 in CP932
    r.adapter = std::string(40, 'A');  // fills its field with no terminator
    r.magnification = "x100";
    r.pixel = 500;
    r.scale = 250;
    r.unit = IUnit::um;
    for (const char* name : {"record.jpg", "record.tif"}) {
        SCOPED_TRACE(name);
        IMetaData metadata = Read(MakerBlock(r, FirstCamera{}), L"MX-5169", name);
        ASSERT_TRUE(metadata.IsEnable());
        IMetaDataCalibration record;
        ASSERT_TRUE(metadata.Calibration(record));
        EXPECT_EQ(0.5, record.Resolution());
        // The unit name uses the Greek letter mu, U+03BC. The micro sign U+00B5 looks the same but
        // compares unequal.
        EXPECT_EQ(L"\u03BCm", record.UnitName());
        ICalibration calibration(&record);
        EXPECT_EQ(L"対物", calibration.LensName());
        // Forty letters were given, but the field keeps 33 and has no terminator. The reader must
        // stop at the field's end, or bytes of the next field would join the name.
        EXPECT_EQ(std::wstring(33, L'A'), calibration.AdapterName().ToStdWString());
        EXPECT_EQ(L"x100", calibration.MagnificationName());
        EXPECT_EQ(0.5, calibration.Resolution());
    }
}

TEST_F(MetaData, FirstLayoutText)
{
    struct Case {
        const char* what;
        FirstCamera camera;
        const wchar_t* text;
    };
    FirstCamera automatic;
    automatic.brightness = 3;
    automatic.colourNumber = 1;
    automatic.saturation = -2;
    automatic.edge = 4;
    // The copy still holds brightness 3, which must disappear from the text once the exposure is
    // manual.
    FirstCamera manual = automatic;
    manual.exposure = 1;
    manual.numerator = 1;
    manual.denominator = 60;
    manual.gain = 168;  // 6.0144 dB
    FirstCamera whole = manual;
    whole.numerator = 2;
    // A denominator of 1 is left out of the text: 2s, not 2/1s.
    whole.denominator = 1;
    whole.gain = 0xFFFF;  // 2346.153 dB
    // Lens correction puts one line in place of the gamma, colour and edge lines, although those
    // fields are still filled.
    FirstCamera lens = automatic;
    lens.lensCorrection = 1;
    FirstCamera grey = automatic;
    // Grey scale replaces the colour correction's name and saturation, so the stored 1 and -2 are
    // ignored; gamma and edge are still shown.
    grey.greyScale = 1;
    grey.gammaNumber = 2;
    grey.edge = 255;
    Case cases[] = {
        {"automatic", automatic,
         L"シャッタスピード:自動\n明るさレベル:3\nガンマ補正:ガンマ補正1\n色補正(彩度):色補正2(-2)\nエッジ補正:4"},
        {"manual", manual,
         L"シャッタスピード:1/60s\nゲイン:6 dB\nガンマ補正:ガンマ補正1\n色補正(彩度):色補正2(-2)\nエッジ補正:4"},
        {"whole seconds", whole,
         L"シャッタスピード:2s\nゲイン:2346 dB\nガンマ補正:ガンマ補正1\n色補正(彩度):色補正2(-2)\nエッジ補正:4"},
        {"lens correction", lens, L"シャッタスピード:自動\n明るさレベル:3\n補正:自動(レンズ補正1)"},
        {"grey scale", grey,
         L"シャッタスピード:自動\n明るさレベル:3\nガンマ補正:ガンマ補正3\n色補正(彩度):グレースケール\nエッジ補正:255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IMetaData metadata = Read(MakerBlock(CalibrationRecord{}, c.camera));
        EXPECT_EQ(c.text, metadata.CameraText());
        IMetaDataCamera camera;
        ASSERT_TRUE(metadata.Camera(camera));
        EXPECT_EQ(c.text, camera.Text());
    }
}

// The version decides which fields count: optimised from 1.10, the brightness correction line from
// 1.23. Older blocks ignore them even when they are set. Both limits are tested on the value and
// one hundredth below. The variable c carries its changes from case to case, so a case that must
// not inherit them has to start from base again.
TEST_F(MetaData, SecondLayoutText)
{
    SecondCamera base;
    base.brightness = 130;
    base.pictureMode = 3;
    base.red = 10;
    base.green = 20;
    base.blue = -30;
    base.edge = 5;
    base.correction = 7;
    base.brightnessCorrection = 1;
    // The level 2 is the stored 130 less the offset of 128.
    const std::wstring head = L"シャッタスピード : 自動\n明るさレベル : 2\n";
    const std::wstring tail = L"ホワイトバランス : RGB 10,20,-30\nエッジ強調 : 5";
    struct Case {
        const char* what;
        SecondCamera camera;
        std::wstring text;
    };
    std::vector<Case> cases;
    SecondCamera c = base;
    c.version = 1.22f;
    cases.push_back({"1.22: no brightness correction", c, head + L"カメラ映像モード : コントラスト中\n" + tail});
    c.version = 1.23f;
    cases.push_back({"1.23: brightness correction", c, head + L"カメラ映像モード : コントラスト中\n" + tail + L"\n明るさ補正 : 7"});
    // A zero here keeps the line but shows 無し, and the stored correction of 7 is not used.
    c.brightnessCorrection = 0;
    cases.push_back({"1.23: none", c, head + L"カメラ映像モード : コントラスト中\n" + tail + L"\n明るさ補正 : 無し"});
    c = base;
    c.version = 1.09f;
    c.optimised = 1;
    cases.push_back({"1.09 ignores optimised", c, head + L"カメラ映像モード : コントラスト中\n" + tail});
    // From this version on, a set optimised flag wins over the picture mode, so mode 3 is no
    // longer named.
    c.version = 1.10f;
    cases.push_back({"1.10 optimised", c, head + L"カメラ映像モード : 最適化\n" + tail});
    c = base;
    c.version = 1.0f;
    c.exposure = 1;
    c.denominator = 250;
    // Fractions are cut towards zero: -6.9 shows as -6, where rounding would give -7.
    c.gain = -6.9;
    c.pictureMode = 6;
    cases.push_back({"manual", c, L"シャッタスピード : 1/250s\nゲイン : -6 dB\nカメラ映像モード : グレースケール\n" + tail});
    c.denominator = 1;
    // Neither NaN nor the 1e300 below has a defined conversion to an integer, so the text falls
    // back to 0 dB for both.
    c.gain = std::numeric_limits<double>::quiet_NaN();
    c.pictureMode = 7;  // beyond the table: the number, never a name read past it
    cases.push_back({"bad values", c, L"シャッタスピード : 1s\nゲイン : 0 dB\nカメラ映像モード : 7\n" + tail});
    c.gain = 1e300;
    c.pictureMode = 255;
    // An infinite version must not pass as a late one: brightnessCorrection is still 1 here, yet
    // no such line is expected.
    c.version = std::numeric_limits<float>::infinity();
    cases.push_back({"huge values", c, L"シャッタスピード : 1s\nゲイン : 0 dB\nカメラ映像モード : 255\n" + tail});
    c = base;
    // Taking off the offset needs more than 32 bits: -2147483648 - 128 = -2147483776, which would
    // overflow an int32_t.
    c.brightness = std::numeric_limits<int32_t>::min();
    c.version = 1.0f;
    cases.push_back({"lowest brightness", c,
                     L"シャッタスピード : 自動\n明るさレベル : -2147483776\nカメラ映像モード : コントラスト中\n" + tail});

    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const wchar_t* model : {L"QTV-07", L"TV-450"})
            EXPECT_EQ(k.text, Read(MakerBlock(CalibrationRecord{}, k.camera), model).CameraText().ToStdWString());
    }
    // Another model reads the first layout from the same bytes; the model must match exactly.
    EXPECT_NE(cases[0].text, Read(MakerBlock(CalibrationRecord{}, base), L"QTV-07 ").CameraText().ToStdWString());
}

TEST_F(MetaData, CopiesKeepTheFlagAndTheBlock)
{
    IMetaData metadata = Read(MakerBlock(CalibrationRecord{}, FirstCamera{}));
    // The caller owns what Duplicate() returns. The assignment below starts from this copy, so a
    // flag lost in either step shows up.
    std::unique_ptr<IMetaData> copy(metadata.Duplicate());
    EXPECT_TRUE(copy->IsEnable());
    EXPECT_EQ(metadata.MakerBlockSize(), copy->MakerBlockSize());
    IMetaData assigned;
    assigned = *copy;
    EXPECT_TRUE(assigned.IsEnable());
    EXPECT_FALSE(IMetaData().IsEnable());
}

// The save of a rescaled picture: a copy of the metadata gets the calibration's record, the
// picture is written with it, and the file read back names the new calibration.
TEST_F(MetaData, RecordWrittenBackIsReadFromTheSavedPicture)
{
    CalibrationRecord original;
    original.lens = "old";
    IMetaData loaded = Read(MakerBlock(original, FirstCamera{}));
    ASSERT_TRUE(loaded.IsEnable());
    const std::vector<uint8_t> before(loaded.MakerBlock(), loaded.MakerBlock() + loaded.MakerBlockSize());

    ICalibration::IInfo info;
    // 3 mm over 1000 pixels is 0.003 mm per pixel. Duplicate(2, 1) doubles this to the 0.006
    // expected from the saved file.
    info.Pixel(1000);
    info.Scale(3);
    info.Unit(IUnit::mm);
    ICalibration calibration;
    calibration.Setup(L"新レンズ", L"adapter", L"x50", info, 0, 0);
    std::unique_ptr<ICalibration> halved(calibration.Duplicate(2, 1));
    IMetaDataCalibration record;
    // Setup with a record pointer works outwards and fills the record, whereas the constructor
    // that takes a record reads from it.
    halved->Setup(&record);
    std::unique_ptr<IMetaData> copy(loaded.Duplicate());
    ASSERT_TRUE(copy->WriteCalibration(record));

    for (const char* name : {"saved.jpg", "saved.tif"}) {
        SCOPED_TRACE(name);
        const fs::path path = mFolder / name;
        WritePicture(path, 20, 10, *copy);
        IImageFile file;
        // Loads through IImageFile, not through wic::LoadExif as Read does, so the metadata is
        // checked where an opened picture offers it.
        ASSERT_TRUE(file.Load(WidePath(path).c_str()));
        ASSERT_TRUE(file.MetaData()->IsEnable());
        IMetaDataCalibration read;
        ASSERT_TRUE(file.MetaData()->Calibration(read));
        ICalibration shown(&read);
        EXPECT_EQ(L"新レンズ", shown.LensName());
        EXPECT_EQ(L"x50", shown.MagnificationName());
        EXPECT_DOUBLE_EQ(0.006, shown.Resolution());
        EXPECT_EQ(IUnit::mm, shown.Unit());
        EXPECT_EQ(4233, read.PixelPerInch());  // 25.3995 mm / 0.006 mm
        // The camera settings and the bytes between the records are kept as they were.
        const std::vector<uint8_t> after(file.MetaData()->MakerBlock(),
                                         file.MetaData()->MakerBlock() + file.MetaData()->MakerBlockSize());
        ASSERT_EQ(before.size(), after.size());
        // Offset 133 is the first byte after the record, so this covers the gap up to 260 and the
        // 31 camera bytes. The next check covers the identifier in front of the record.
        EXPECT_TRUE(std::equal(before.begin() + 133, before.end(), after.begin() + 133));
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4, after.begin()));
    }
}

TEST_F(MetaData, RecordIsWrittenOnlyIntoTheMicroscopesBlock)
{
    IMetaDataCalibration record;
    record.LensName(L"lens");
    // These bytes do not start with 5169, so the write is refused and the length stays at 5.
    IMetaData foreign = Read(Bytes({1, 2, 3, 4, 5}));
    EXPECT_FALSE(foreign.WriteCalibration(record));
    EXPECT_EQ(5u, foreign.MakerBlockSize());

    // A four-byte block of the microscope is lengthened to hold the record.
    IMetaData shortBlock = Read(Bytes({0x31, 0x14, 0, 0}));
    ASSERT_TRUE(shortBlock.WriteCalibration(record));
    EXPECT_EQ(133u, shortBlock.MakerBlockSize());
    IMetaDataCalibration read;
    ASSERT_TRUE(shortBlock.Calibration(read));
    EXPECT_EQ(L"lens", read.LensName());
    EXPECT_EQ(5169, shortBlock.Identifier());
}

// Blocks written by someone else: whatever their bytes and length, reading them stays inside
// the block (AddressSanitizer watches), gives finite numbers and shows no control characters.
TEST_F(MetaData, ArbitraryBlocksAreReadSafely)
{
    // The fixed seed makes the rounds repeatable with one standard library. Distributions may give
    // other sizes with another library, so the trace names both round and size.
    std::mt19937 random(5169);
    const wchar_t* models[] = {L"MX-5169", L"QTV-07", L"TV-450"};
    for (int round = 0; round < 60; ++round) {
        // The range lies on both sides of the limits 133, 291 and 764.
        const size_t size = std::uniform_int_distribution<size_t>(4, 800)(random);
        std::vector<uint8_t> block(size);
        for (uint8_t& b : block)
            b = static_cast<uint8_t>(random());
        // Set after the random fill: without the model number almost every block would be rejected
        // before its record and settings were read.
        block[0] = 0x31;
        block[1] = 0x14;
        block[2] = 0;
        block[3] = 0;
        SCOPED_TRACE(testing::Message() << "round " << round << " size " << size);
        IMetaData metadata = Read(block, models[round % 3]);
        ASSERT_TRUE(metadata.IsEnable());
        const tools::string text = metadata.CameraText();
        for (int i = 0; i < text.Length(); ++i)
            EXPECT_TRUE(text[i] == L'\n' || text[i] >= 0x20) << i;
        IMetaDataCalibration record;
        if (metadata.Calibration(record)) {
            EXPECT_TRUE(std::isfinite(record.Resolution()));
            ICalibration calibration(&record);
            EXPECT_TRUE(std::isfinite(calibration.Resolution()));
            for (const tools::string& name : {calibration.LensName(), calibration.AdapterName(),
                                               calibration.MagnificationName(), record.UnitName()}) {
                // A name field has 33 bytes and a decoded character uses at least one, so a longer
                // name would mean a read past the field.
                EXPECT_LE(name.Length(), 33);
                for (int i = 0; i < name.Length(); ++i)
                    EXPECT_GE(name[i], 0x20);
            }
            IMetaDataCalibration written;
            calibration.Setup(&written);  // no undefined conversion of a strange resolution
        }
    }
}

}  // namespace
}  // namespace zel::test
