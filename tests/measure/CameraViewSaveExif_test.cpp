// A saved picture carries what it was taken with and what it measures: the file's EXIF
// (camera maker, model, dates) and the view's calibration in the microscope's block, so that
// the file opened again measures as the view did. A picture nobody calibrated measures in
// pixels, and its saved file claims no length.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <vector>

#include "interface/ICalibration.h"
#include "interface/IImageFile.h"
#include "interface/IMetaData.h"
#include "tests/measure/CameraViewWorld.h"

namespace {

using zel::ICalibration;
using zel::IUnit;
using zel::test::CameraViewWorld;
using zel::tools::direct2d::sizef;

// EXIF of an ordinary camera: no microscope block.
zel::IMetaData Camera()
{
    zel::IMetaData meta;
    meta.Make(L"Maker");
    meta.Model(L"Camera 5");
    meta.DateTime(L"2026:03:04 10:11:12");
    meta.DateTimeOriginal(L"2026:03:04 10:11:12");
    return meta;
}

// The microscope's block with a record of 1 μm a pixel and camera settings of its own.
zel::IMetaData Microscope()
{
    // 100 μm over 100 pixels gives the resolution of 1 that the view must show on opening.
    zel::IMetaDataCalibration record;
    record.Pixel(100.0);
    record.Scale(100.0);
    record.Unit(IUnit::um);
    record.Valid(1);
    // The block runs 31 bytes past the start of the camera settings, so the byte set below lies
    // inside it. All other bytes stay zero.
    std::vector<uint8_t> block(zel::IMetaData::kCameraOffset + 31, 0);
    // The model number at the very start is written in little-endian order, whatever the machine's
    // own order is.
    zel::littleendian::WriteI32(block.data(), zel::IMetaData::kModelNumber);
    std::memcpy(block.data() + zel::IMetaData::kCalibrationOffset, record.Bytes(), zel::IMetaDataCalibration::kSize);
    block[zel::IMetaData::kCameraOffset + 10] = 7;  // brightness level
    zel::IMetaData meta = Camera();
    meta.SetMakerBlock(block.data(), block.size());
    return meta;
}

// What a saved file holds when read back. The defaults remain for whatever the file lacks, so a
// missing record shows as false with kNoUnit.
struct Reopened {
    bool loaded = false;
    bool record = false;
    double resolution = 0.0;
    uint16_t unit = zel::IMetaDataCalibration::kNoUnit;
    std::wstring magnification;
    std::wstring make, model, date;
    uint8_t brightness = 0;
};

// Reads the file through a new IImageFile, so the values come from the disk and not from the view
// that saved it.
Reopened Reopen(const QString& path)
{
    Reopened r;
    zel::IImageFile file;
    r.loaded = file.Load(path.toStdWString().c_str());
    const zel::IMetaData* meta = file.MetaData().Get();
    // A file without metadata is no error here: loaded keeps its result and the rest keeps its
    // defaults.
    if (!meta)
        return r;
    zel::IMetaDataCalibration record;
    r.record = meta->Calibration(record);
    if (r.record) {
        r.resolution = record.Resolution();
        r.unit = record.Unit();
        r.magnification = record.MagnificationName().Safe();
    }
    r.make = meta->Make();
    r.model = meta->Model();
    r.date = meta->DateTime();
    // The size must exceed the index that is read; with a shorter block, or none, the brightness
    // stays 0.
    if (meta->MakerBlockSize() > zel::IMetaData::kCameraOffset + 10)
        r.brightness = meta->MakerBlock()[zel::IMetaData::kCameraOffset + 10];
    return r;
}

// The magnification chosen for the view: 100 μm over 400 pixels.
void ChooseMagnification(CameraViewWorld& world)
{
    // The resolution is scale over pixels, 100 / 400 = 0.25 μm a pixel, which differs from the 1
    // of the microscope's record and of an uncalibrated picture.
    ICalibration::IInfo info;
    info.Pixel(400.0);
    info.Scale(100.0);
    info.Unit(IUnit::um);
    world.Camera().Calibration()->Setup(L"Lens A", L"Adapter 1", L"x20", info, 0, -1);
}

class GuiCameraViewSaveExif : public ::testing::Test {
protected:
    QTemporaryDir mDir;
};

TEST_F(GuiCameraViewSaveExif, EveryFormatWithExifKeepsTheCameraAndTheViewsCalibration)
{
    const zel::IMetaData meta = Camera();
    const QString path = zel::test::WritePicture(mDir.filePath("camera.jpg"), 80, 60, {}, &meta);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    // The file itself has no calibration record, so the one found in the saved files can only come
    // from this choice.
    ChooseMagnification(world);
    for (const char* name : {"saved.jpg", "saved.tif", "saved.png"}) {
        const QString out = mDir.filePath(QString::fromUtf8(name));
        // The format number stays 3 for the three names, so only the extension differs. An empty
        // size saves the picture at its full size.
        ASSERT_TRUE(world.Camera().SaveImage(3, out.toStdWString().c_str(), sizef())) << name;
        const Reopened r = Reopen(out);
        ASSERT_TRUE(r.loaded) << name;
        EXPECT_TRUE(r.record) << name << ": no calibration in the saved file";
        // At full size a saved pixel is one of the view's, so the resolution stays 0.25.
        EXPECT_DOUBLE_EQ(0.25, r.resolution) << name;
        EXPECT_EQ(IUnit::um, r.unit) << name;
        EXPECT_EQ(L"x20", r.magnification) << name;
        EXPECT_EQ(L"Maker", r.make) << name;
        EXPECT_EQ(L"Camera 5", r.model) << name;
        EXPECT_EQ(L"2026:03:04 10:11:12", r.date) << name;
    }
    // A bitmap has no place for EXIF: it is saved as pixels only.
    const QString bitmap = mDir.filePath("saved.bmp");
    // Having nowhere to put the EXIF does not make the save fail.
    ASSERT_TRUE(world.Camera().SaveImage(1, bitmap.toStdWString().c_str(), sizef()));
    EXPECT_FALSE(Reopen(bitmap).record);
}

TEST_F(GuiCameraViewSaveExif, AReopenedSavedPictureMeasuresAsTheViewDid)
{
    const QString path = zel::test::WritePicture(mDir.filePath("plain.png"), 80, 60);
    const QString out = mDir.filePath("calibrated.jpg");
    {
        // The inner block closes the first view before the file is opened again, so the second
        // view can know the calibration only from the file.
        CameraViewWorld world(path);
        ASSERT_TRUE(world.mLoaded);
        world.Settle();
        ChooseMagnification(world);
        // Saved at half the width: a saved pixel spans two of the view's.
        ASSERT_TRUE(world.Camera().SaveImage(3, out.toStdWString().c_str(), sizef(40, 30)));
    }
    CameraViewWorld again(out);
    ASSERT_TRUE(again.mLoaded);
    const ICalibration* calibration = again.Camera().Calibration();
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(IUnit::um, calibration->Unit());
    // The width went from 80 to 40, so each saved pixel covers 2 * 0.25 = 0.5 μm.
    EXPECT_DOUBLE_EQ(0.5, calibration->Resolution());
    EXPECT_EQ(L"x20", std::wstring(calibration->MagnificationName().Safe()));
}

TEST_F(GuiCameraViewSaveExif, TheMicroscopesBlockKeepsItsCameraSettingsAndTakesTheCalibrationInUse)
{
    const zel::IMetaData meta = Microscope();
    const QString path = zel::test::WritePicture(mDir.filePath("microscope.tif"), 80, 60, {}, &meta);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    // On opening, the block's own record is in use. The choice that follows must replace it in the
    // saved file.
    EXPECT_DOUBLE_EQ(1.0, world.Camera().Calibration()->Resolution());
    ChooseMagnification(world);
    const QString out = mDir.filePath("saved.jpg");
    ASSERT_TRUE(world.Camera().SaveImage(3, out.toStdWString().c_str(), sizef()));
    const Reopened r = Reopen(out);
    ASSERT_TRUE(r.record);
    // The two checks belong together: the record inside the block was replaced, 0.25 for 1, while
    // the brightness beside it survived. Writing a fresh block would lose the 7.
    EXPECT_DOUBLE_EQ(0.25, r.resolution);
    EXPECT_EQ(7, r.brightness) << "the camera settings of the block are gone";
    EXPECT_EQ(L"Maker", r.make);
}

TEST_F(GuiCameraViewSaveExif, APictureWithoutACalibrationMeasuresInPixelsAndIsSavedWithoutARecord)
{
    const zel::IMetaData meta = Camera();
    const QString path = zel::test::WritePicture(mDir.filePath("camera.png"), 80, 60, {}, &meta);
    CameraViewWorld world(path);
    ASSERT_TRUE(world.mLoaded);
    const ICalibration* calibration = world.Camera().Calibration();
    // An uncalibrated view still has a calibration object, one pixel to a pixel, so callers get a
    // unit and a resolution here as well.
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(IUnit::pix, calibration->Unit());
    EXPECT_DOUBLE_EQ(1.0, calibration->Resolution());
    const QString out = mDir.filePath("saved.jpg");
    ASSERT_TRUE(world.Camera().SaveImage(3, out.toStdWString().c_str(), sizef()));
    const Reopened r = Reopen(out);
    EXPECT_FALSE(r.record);
    // The model shows that the EXIF did reach the file, so the record is absent because it was
    // left out and not because all the metadata was lost.
    EXPECT_EQ(L"Camera 5", r.model);
}

}  // namespace
