// The image file of a view: which paths load, how a very large picture is shown reduced with
// the full-size one kept beside it, and that a file that cannot be read is reported as such
// and leaves the image the view already had.

#include <fstream>

#include <gtest/gtest.h>

#include "interface/IImageFile.h"
#include "interface/IMetaData.h"
#include "tests/interface/metadata_fixtures.h"
#include "tools/exception.h"

namespace zel::test {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;
using tools::direct2d::sizef;
using tools::direct2d::wic;

// gtest builds a new fixture object for each test, so the files one test writes into its folder
// are not there for the next one.
class ImageFile : public ::testing::Test {
protected:
    // The extension in the name matters: the tests that cut PNG and BMP files rely on it to decide
    // the format written. The block is left empty where a test needs no camera data.
    fs::path Picture(const char* name, int width, int height, const std::vector<uint8_t>& block = {})
    {
        const fs::path path = mFolder / name;
        WritePicture(path, width, height, Exif(L"MX-5169", block));
        return path;
    }

    // Gives a picture in memory, so the size rules can be tested without encoding a huge file. No
    // pixels are set here, so its users check sizes alone.
    static wic Blank(float width, float height)
    {
        wic picture;
        picture.Create(width, height);
        return picture;
    }

    TempFolder mFolder;
};

TEST_F(ImageFile, PictureWithinTheLimitIsShownAsItIs)
{
    // A width of exactly 7000 is still within the limit, so no second picture is kept and the
    // magnification stays 1.
    IImageFile file(Blank(7000, 5000), nullptr);
    EXPECT_FALSE(file.IsLarge());
    EXPECT_EQ(7000, file.Image().Width());
    EXPECT_TRUE(file.RealImage().IsEmpty());
    EXPECT_EQ(1.0f, file.RealMagnification());
    EXPECT_EQ(sizef(7000, 5000), file.RealSize());
    // A metadata object exists even when none was passed in. Whether it holds data is told by
    // IsEnable(), not by the pointer.
    ASSERT_FALSE(file.MetaData().IsEmpty());
    EXPECT_FALSE(file.MetaData()->IsEnable());
}

TEST_F(ImageFile, LargePictureIsHalvedUntilItFits)
{
    // Two halvings are needed: 28000 to 14000 to 7000. The height follows from 2000 to 500, and
    // the magnification is 28000 / 7000 = 4.
    IImageFile file(Blank(28000, 2000), nullptr);
    EXPECT_TRUE(file.IsLarge());
    EXPECT_EQ(7000, file.Image().Width());
    EXPECT_EQ(500, file.Image().Height());
    EXPECT_EQ(28000, file.RealImage().Width());
    EXPECT_EQ(4.0f, file.RealMagnification());
    EXPECT_EQ(sizef(28000, 2000), file.RealSize());
}

TEST_F(ImageFile, ReductionKeepsAThinPictureVisible)
{
    // Halving a height of 2 twice would give 0.5, which as a whole number of rows is none. The
    // height must stop at 1.
    wic thin = Blank(28000, 2);
    wic reduced = IImageFile::CutBack(thin);
    EXPECT_EQ(7000, reduced.Width());
    EXPECT_EQ(1, reduced.Height());
    wic small = Blank(30, 20);
    wic same = IImageFile::CutBack(small);
    EXPECT_EQ(30, same.Width());
    EXPECT_EQ(20, same.Height());
    wic empty;
    EXPECT_TRUE(IImageFile::CutBack(empty).IsEmpty());
    // The overload that takes a path reports a missing file by an empty picture, not by an
    // exception.
    EXPECT_TRUE(IImageFile::CutBack((mFolder / "missing.png").wstring().c_str()).IsEmpty());
}

TEST_F(ImageFile, LoadOfALargeFileKeepsTheFullPictureBesideTheShownOne)
{
    // One pixel over the limit is enough for a single halving.
    const fs::path path = Picture("wide.png", 7001, 100);
    IImageFile file;
    ASSERT_TRUE(file.Load(WidePath(path).c_str()));
    EXPECT_TRUE(file.IsLarge());
    EXPECT_EQ(3500, file.Image().Width());  // 3500.5 x 50 made whole by the picture
    EXPECT_EQ(50, file.Image().Height());
    EXPECT_EQ(7001, file.RealImage().Width());
    // The factor comes from the whole width really shown, 7001 / 3500, about 2.0003, and not from
    // the nominal 2.
    EXPECT_FLOAT_EQ(7001.0f / 3500.0f, file.RealMagnification());
    EXPECT_EQ(WidePath(path), file.Path().ToStdWString());
    EXPECT_TRUE(IImageFile::CheckSize(WidePath(path).c_str()));
    // The shown copy is drawn from the picture, not left transparent.
    wic::lock shown(file.Image(), wic::lock::read);
    // Row 25 is in the middle of the 50 rows, and the columns are the first, a middle and the last
    // of 3500. Offset 3 in a four-byte pixel is its alpha.
    for (int x : {0, 1750, 3499})
        EXPECT_EQ(0xFF, shown.Bits()[25 * shown.Stride() + 4 * x + 3]) << x;
}

TEST_F(ImageFile, SizeLimitIsStrictlyGreater)
{
    // Width and height are compared separately, so 7000 x 7000 passes while 1 x 7001 does not. The
    // 7000.5 case fails if the size is cut to an integer before the comparison.
    EXPECT_FALSE(IImageFile::CheckSize(sizef(7000, 7000)));
    EXPECT_TRUE(IImageFile::CheckSize(sizef(7000.5f, 1)));
    EXPECT_TRUE(IImageFile::CheckSize(sizef(1, 7001)));
    // A missing file also gives false, so false alone does not mean that the picture can be
    // loaded.
    EXPECT_FALSE(IImageFile::CheckSize((mFolder / "missing.png").wstring().c_str()));
}

TEST_F(ImageFile, OnlyExistingPictureFilesByExtensionAreLoaded)
{
    // All names get the same JPEG bytes, so the extension alone decides the result. "e.txt" is
    // refused although its content is a good picture, and "d.tiff" loads although it is not a
    // TIFF.
    const fs::path source = Picture("source.jpg", 12, 6);
    struct Case {
        const char* name;
        bool loads;
    } cases[] = {
        {"a.jpg", true}, {"b.JPG", true},  {"c.Jpeg", true}, {"d.tiff", true},
        {"e.txt", false}, {"f", false},    {"g.jpg.bak", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy_file(source, mFolder / c.name);
        IImageFile file;
        EXPECT_EQ(c.loads, file.Load(WidePath(mFolder / c.name).c_str()));
        EXPECT_EQ(c.loads, !file.Image().IsEmpty());
        EXPECT_EQ(c.loads ? WidePath(mFolder / c.name) : std::wstring(), file.Path().ToStdWString());
    }
    // A folder can carry a picture extension, so testing the name and that the path exists is not
    // enough.
    fs::create_directory(mFolder / "x.jpg");
    IImageFile folder;
    EXPECT_FALSE(folder.Load(WidePath(mFolder / "x.jpg").c_str()));
    EXPECT_FALSE(folder.LoadInfo(WidePath(mFolder / "x.jpg").c_str()));
    EXPECT_FALSE(folder.Load(WidePath(mFolder / "missing.jpg").c_str()));
    EXPECT_FALSE(folder.Load(nullptr));
    // The same object went through all the refused calls, and none of them may leave a path or
    // metadata behind.
    EXPECT_TRUE(folder.Path().IsEmpty());
    EXPECT_TRUE(folder.MetaData().IsEmpty());
}

TEST_F(ImageFile, UnreadableFileIsAFailureAndKeepsTheImageShown)
{
    // The camera record makes the metadata enabled, so the kept object can be told from a blank
    // one.
    CalibrationRecord record;
    record.lens = "kept";
    const fs::path good = Picture("good.jpg", 40, 30, MakerBlock(record, FirstCamera{}));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // These names have accepted extensions, so the failure has to come from reading the content.
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"truncated.jpg", bytes.substr(0, bytes.size() / 2)},
        {"empty.jpg", ""},
        {"garbage.png", std::string(300, '\x7f')},
        {"header-only.jpg", bytes.substr(0, 4)},
    };
    IImageFile file;
    ASSERT_TRUE(file.Load(WidePath(good).c_str()));
    ASSERT_TRUE(file.MetaData()->IsEnable());
    // Comparing addresses shows that the metadata object itself stays, not merely an equal copy.
    const IMetaData* shown = file.MetaData().Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope closes the stream, so the content is on disk before Load() reads it.
            std::ofstream out(mFolder / c.name, std::ios::binary);
            out << c.content;
        }
        const std::wstring path = WidePath(mFolder / c.name);
        EXPECT_FALSE(file.Load(path.c_str()));
        EXPECT_EQ(40, file.Image().Width());
        EXPECT_EQ(shown, file.MetaData().Get());
        EXPECT_EQ(WidePath(good), file.Path().ToStdWString());
        EXPECT_FALSE(IImageFile::CheckSize(path.c_str()));
        // A constructor cannot return false, so the failure that Load() returns is thrown here.
        EXPECT_THROW(IImageFile direct(path.c_str()), tools::exception);
    }
}

TEST_F(ImageFile, FileConstructorLoadsPixelsAndMetadata)
{
    CalibrationRecord record;
    record.lens = "x20";
    const fs::path path = Picture("made.tif", 24, 12, MakerBlock(record, FirstCamera{}));
    IImageFile file(WidePath(path).c_str());
    EXPECT_EQ(24, file.Image().Width());
    ASSERT_FALSE(file.MetaData().IsEmpty());
    EXPECT_TRUE(file.MetaData()->IsEnable());
    EXPECT_EQ(WidePath(path), file.Path().ToStdWString());

    // A copied image file points to the same metadata object, so a change made through one is seen
    // through the other.
    IImageFile copy(file);
    EXPECT_EQ(file.MetaData().Get(), copy.MetaData().Get());  // shared
    EXPECT_THROW(IImageFile missing((mFolder / "missing.jpg").wstring().c_str()), tools::exception);
}

TEST_F(ImageFile, LoadInfoTakesPathAndSizeThenExifOnDemand)
{
    wic::exif metadata = Exif(L"MX-5169", MakerBlock(CalibrationRecord{}, FirstCamera{}));
    // The EXIF size differs from the real 32 x 16 on purpose: the value of RealSize() then tells
    // which source it came from.
    metadata.PixelSize(640, 480);
    const fs::path path = mFolder / "info.jpg";
    WritePicture(path, 32, 16, metadata);

    IImageFile file;
    ASSERT_TRUE(file.LoadInfo(WidePath(path).c_str()));
    EXPECT_EQ(WidePath(path), file.Path().ToStdWString());
    EXPECT_EQ(sizef(32, 16), file.RealSize());
    EXPECT_FALSE(file.IsLarge());
    EXPECT_TRUE(file.Image().IsEmpty());
    ASSERT_FALSE(file.MetaData().IsEmpty());
    EXPECT_FALSE(file.MetaData()->IsEnable());  // a new, empty object

    // With a metadata object nothing is read.
    EXPECT_TRUE(file.LoadInfo());
    EXPECT_FALSE(file.MetaData()->IsEnable());
    // Without one, the EXIF data of the stored path is read, and the size it records taken.
    file.MetaData().Release();
    ASSERT_TRUE(file.LoadInfo());
    EXPECT_TRUE(file.MetaData()->IsEnable());
    EXPECT_EQ(sizef(640, 480), file.RealSize());

    // The extension is accepted but the content has no picture header, so LoadInfo() must fail
    // without storing the path.
    IImageFile bad;
    {
        std::ofstream out(mFolder / "bad.jpg", std::ios::binary);
        out << "not a picture";
    }
    EXPECT_FALSE(bad.LoadInfo(WidePath(mFolder / "bad.jpg").c_str()));
    EXPECT_TRUE(bad.Path().IsEmpty());
}

TEST_F(ImageFile, ExifWithoutAPixelSizeKeepsTheMeasuredSize)
{
    const fs::path path = Picture("nosize.jpg", 32, 16, MakerBlock(CalibrationRecord{}, FirstCamera{}));
    IImageFile file;
    ASSERT_TRUE(file.LoadInfo(WidePath(path).c_str()));
    file.MetaData().Release();
    // The EXIF data is read but records no size, so the 32 x 16 measured by the first call must
    // not be overwritten.
    ASSERT_TRUE(file.LoadInfo());
    EXPECT_TRUE(file.MetaData()->IsEnable());
    EXPECT_EQ(sizef(32, 16), file.RealSize());
}

// A file is measured by the size its header declares: a picture whose pixels are missing
// still tells its size, though it cannot be shown.
TEST_F(ImageFile, SizeIsReadFromTheHeaderWithoutDecodingThePixels)
{
    struct Case {
        const char* name;
        qsizetype (*cut)(const std::string& bytes);  // how much of the whole file is kept
    } cases[] = {
        // The header and the start of the first data chunk.
        {"cut.png", [](const std::string& b) { return qsizetype(b.find("IDAT") + 20); }},
        // The headers up to the pixel offset they declare, no pixel row.
        {"cut.bmp", [](const std::string& b) {
             // The offset is stored low byte first: 0x36, 0, 0 gives 54. The casts keep bytes
             // above 127 from turning negative where char is signed.
             return qsizetype(uint8_t(b[10]) | uint8_t(b[11]) << 8 | uint8_t(b[12]) << 16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width is just over the limit, so the checks for a large picture below depend on the
        // width read from the header.
        const fs::path path = Picture(c.name, 7001, 3);
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const qsizetype kept = c.cut(bytes);
        // This also catches a failed search: npos + 20 wraps round to 19, which is not above 20.
        ASSERT_GT(kept, 20);
        ASSERT_LT(kept, qsizetype(bytes.size()));
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes.substr(0, size_t(kept));
        }
        const std::wstring wide = WidePath(path);
        IImageFile file;
        ASSERT_TRUE(file.LoadInfo(wide.c_str()));
        EXPECT_EQ(sizef(7001, 3), file.RealSize());
        EXPECT_TRUE(file.IsLarge());
        EXPECT_TRUE(IImageFile::CheckSize(wide.c_str()));
        // A new object is used so that nothing from LoadInfo() plays a part: the same file that
        // could be measured cannot be loaded.
        IImageFile shown;
        EXPECT_FALSE(shown.Load(wide.c_str()));
    }
}

}  // namespace
}  // namespace zel::test
