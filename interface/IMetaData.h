#pragma once

// The EXIF data of one image file, and whether its maker block is the microscope's.
//
// The microscope's maker block (little-endian, no alignment):
//     0    4  int32 model number, 5169 for the microscope
//     4  129  calibration record (IMetaDataCalibration)
//   133  127  not read
//   260   31  camera settings, first layout (IMetaDataCamera), or
//   260  504  camera settings, second layout (camera models "QTV-07" and "TV-450")
//
// The block comes from a file someone else wrote, so each record is read only when the block
// holds all of its bytes; a shorter block gives no record, never a read past its end.
//
// Loaded by the tool library's picture loader (wic::Load, wic::LoadExif), which calls Load on
// whatever thread loads the picture; afterwards the object is a plain value used by one thread
// at a time. Image files share it through an sptr.

#include <cstdint>

#include "interface/IMetaDataCalibration.h"
#include "interface/IMetaDataCamera.h"
#include "tools/direct2d/wic.h"
#include "tools/string.h"

namespace zel {

class IMetaData : public tools::direct2d::wic::exif {
public:
    using string = tools::string;
    using reader = tools::direct2d::wic::exif::reader;

    static constexpr int32_t kModelNumber = 5169;
    static constexpr size_t kCalibrationOffset = 4;
    static constexpr size_t kCameraOffset = 260;
    static constexpr size_t kSecondCameraSize = 504;

    // Empty, not enabled.
    IMetaData();
    // Copies the EXIF data and the enabled flag.
    IMetaData(const IMetaData& other) = default;
    IMetaData& operator=(const IMetaData& other) = default;
    ~IMetaData() override;

    // Reads the EXIF data, then enables the metadata when the maker block has at least four
    // bytes and its first int32 is kModelNumber.
    void Load(const reader& source) override;
    // A new copy, owned by the caller.
    virtual IMetaData* Duplicate() const;

    // Decided by Load; a block set directly (SetMakerBlock) does not change it.
    bool IsEnable() const { return mEnable; }

    // The block's first int32 (a 32-bit value on every platform); 0 when the block is
    // shorter than four bytes.
    int32_t Identifier() const;
    // The calibration record; false (record untouched) unless the metadata is enabled and
    // the block holds the whole record.
    bool Calibration(IMetaDataCalibration& record) const;
    // Writes a record into the microscope's block, for a picture saved with this metadata.
    // A block too short for it is lengthened with zeros. False, and nothing changed, when the
    // metadata is not enabled.
    bool WriteCalibration(const IMetaDataCalibration& record);
    // The camera settings of the first layout; false unless enabled and the block holds them.
    bool Camera(IMetaDataCamera& record) const;

    // The camera settings as lines of text, in the layout the camera model selects; empty
    // when the metadata is not enabled or the block does not hold the layout's record.
    string CameraText() const;

private:
    bool mEnable = false;
};

}  // namespace zel
