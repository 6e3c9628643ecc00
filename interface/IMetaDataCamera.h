#pragma once

// The camera settings that the microscope packs into the maker block of its pictures, at byte
// 260 of the block, in the first of its two layouts (31 bytes, little-endian):
//
//   4  1  exposure: 0 automatic, other manual       10  1  brightness level (automatic)
//  12  2  uint16 gain in steps of 0.0358 dB          16  4  int32 shutter-time denominator
//  20  4  int32 shutter-time numerator               24  1  lens correction on (non-zero)
//  25  1  lens correction number, from 0            26  1  grey-scale colour mode on
//  27  1  gamma correction number, from 0           28  1  colour correction number, from 0
//  29  1  signed saturation                          30  1  edge correction value
//
// The other bytes are not read. The second layout (504 bytes, for two camera models) is
// decoded by IMetaData::CameraText alone. A plain value of 31 bytes.

#include <cstddef>
#include <cstdint>

#include "tools/string.h"

namespace zel {

class IMetaDataCamera {
public:
    using string = tools::string;

    static constexpr size_t kSize = 31;

    // All zero: automatic exposure, brightness 0, no corrections.
    IMetaDataCamera();
    IMetaDataCamera(const IMetaDataCamera&) = default;
    IMetaDataCamera& operator=(const IMetaDataCamera&) = default;

    // The record at bytes[0..kSize); false (and the record untouched) when count is smaller.
    bool Read(const uint8_t* bytes, size_t count);
    const uint8_t* Bytes() const { return mBytes; }

    // The settings as lines "label:value", the labels and fixed values translated; the last
    // line has no line break.
    string Text() const;

private:
    uint8_t mBytes[kSize];
};

}  // namespace zel
