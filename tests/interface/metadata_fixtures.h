#pragma once

// Pictures carrying a synthetic maker block of the microscope, for the metadata and image-file
// tests. The block is laid out here byte by byte from the format description, independently of
// the readers under test, and written into JPEG and TIFF files by the project's own picture
// writer (wic::Save with EXIF data).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/direct2d/wic.h"

namespace zel::test::fixtures {

// The calibration record's fields; names are the field's raw bytes (any length: a name of 33
// bytes or more fills the field without a terminator and is cut at 33).
struct CalibrationRecord {
    float format = 1.0f;
    std::string lens;
    std::string adapter;
    std::string magnification;
    double pixel = 1600.0;
    double scale = 1600.0;
    uint16_t unit = 1;
    int32_t pixelPerInch = 25399;
    int32_t valid = 1;
};

// The first camera layout (31 bytes).
struct FirstCamera {
    uint8_t exposure = 0;  // 0 automatic
    uint8_t brightness = 0;
    uint16_t gain = 0;
    int32_t denominator = 1;
    int32_t numerator = 1;
    uint8_t lensCorrection = 0;
    uint8_t lensNumber = 0;
    uint8_t greyScale = 0;
    uint8_t gammaNumber = 0;
    uint8_t colourNumber = 0;
    int8_t saturation = 0;
    uint8_t edge = 0;
};

// The second camera layout (504 bytes).
struct SecondCamera {
    float version = 1.23f;
    uint8_t exposure = 0;
    uint8_t pictureMode = 0;
    uint8_t edge = 0;
    int32_t denominator = 1;
    int32_t brightness = 128;  // stored plus 128
    double gain = 0.0;
    int32_t red = 0, green = 0, blue = 0;
    int32_t optimised = 0;
    int32_t brightnessCorrection = 0;
    int32_t correction = 0;
};

constexpr int32_t kModelNumber = 5169;
constexpr size_t kFirstBlockSize = 260 + 31;
constexpr size_t kSecondBlockSize = 260 + 504;

// A block of kFirstBlockSize or kSecondBlockSize bytes: identifier, record, camera settings.
std::vector<uint8_t> MakerBlock(const CalibrationRecord& record, const FirstCamera& camera,
                                int32_t identifier = kModelNumber);
std::vector<uint8_t> MakerBlock(const CalibrationRecord& record, const SecondCamera& camera,
                                int32_t identifier = kModelNumber);

// EXIF data with the camera model and the block.
tools::direct2d::wic::exif Exif(const std::wstring& model, const std::vector<uint8_t>& block);

// Writes a width x height picture (a colour ramp) with the EXIF data; the format follows the
// extension (jpg, tif, png, ...).
void WritePicture(const std::filesystem::path& path, int width, int height,
                  const tools::direct2d::wic::exif& metadata);

// A fresh folder under /tmp, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const char* name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

// A path as the wide text the interfaces take.
std::wstring WidePath(const std::filesystem::path& path);

}  // namespace zel::test::fixtures
