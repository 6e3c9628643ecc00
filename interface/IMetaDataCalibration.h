#pragma once

// The calibration record that the microscope packs into the maker block of its pictures, at
// byte 4 of the block (all values little-endian, no alignment):
//
//   0   4  float   format value (1.0 when written by ICalibration::Setup)
//   4  33  bytes   lens name in the microscope's code page, zero-filled
//  37  33  bytes   adapter name, same form
//  70  33  bytes   magnification name, same form
// 103   8  double  pixel count of the calibration length
// 111   8  double  calibration length (scale)
// 119   2  uint16  unit (IUnit::eType)
// 121   4  int32   pixels per inch
// 125   4  int32   valid flag, 1 when written by ICalibration::Setup
//
// The record is kept as its 129 bytes and every field is decoded from them on access, so a
// record copied out of a file holds exactly what the file held. Its fields come from files
// other programs wrote: readers decode a name up to its first zero but never beyond its 33
// bytes, and a unit outside the unit table has no name.
//
// A plain value; any thread may use its own copy. The names go through the code page named by
// the setting "LOCAL/SERVER/CODEPAGE" (CP932 when the setting is empty, absent or names a code
// page iconv does not know).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/string.h"

namespace zel {

// Little-endian fields of the microscope's byte blocks, read and written byte by byte so that
// neither the host's byte order nor the alignment of the block matters.
namespace littleendian {

inline uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t ReadU64(const uint8_t* p)
{
    return static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}
inline int32_t ReadI32(const uint8_t* p)
{
    return static_cast<int32_t>(ReadU32(p));
}
inline float ReadFloat(const uint8_t* p)
{
    const uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline double ReadDouble(const uint8_t* p)
{
    const uint64_t bits = ReadU64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void WriteU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void WriteU64(uint8_t* p, uint64_t v)
{
    WriteU32(p, static_cast<uint32_t>(v));
    WriteU32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline void WriteI32(uint8_t* p, int32_t v)
{
    WriteU32(p, static_cast<uint32_t>(v));
}
inline void WriteFloat(uint8_t* p, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteU32(p, bits);
}
inline void WriteDouble(uint8_t* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteU64(p, bits);
}

}  // namespace littleendian

class IMetaDataCalibration {
public:
    using string = tools::string;

    static constexpr size_t kSize = 129;
    // A name field: at most 32 bytes of text and at least one zero.
    static constexpr size_t kNameField = 33;
    static constexpr uint16_t kNoUnit = 0xFFFF;

    // Every byte zero but the unit, which is kNoUnit.
    IMetaDataCalibration();
    IMetaDataCalibration(const IMetaDataCalibration&) = default;
    IMetaDataCalibration& operator=(const IMetaDataCalibration&) = default;

    // The record at bytes[0..kSize); false (and the record untouched) when count is smaller.
    bool Read(const uint8_t* bytes, size_t count);
    // The record's kSize bytes.
    const uint8_t* Bytes() const { return mBytes; }

    float Format() const;
    void Format(float value);
    // Decoded from the microscope's code page; control characters are dropped.
    string LensName() const;
    string AdapterName() const;
    string MagnificationName() const;
    // Encoded into the microscope's code page; a name longer than 32 bytes there loses
    // whole characters from its end until it fits. The field is zero-filled first.
    void LensName(const wchar_t* name);
    void AdapterName(const wchar_t* name);
    void MagnificationName(const wchar_t* name);
    double Pixel() const;
    void Pixel(double value);
    double Scale() const;
    void Scale(double value);
    // The raw 16-bit unit; it is an IUnit::eType only when IUnit::IsValid says so.
    uint16_t Unit() const;
    void Unit(uint16_t unit);
    int32_t PixelPerInch() const;
    void PixelPerInch(int32_t value);
    int32_t Valid() const;
    void Valid(int32_t value);

    // scale / pixel; 0 when the pixel count is 0 or the quotient is not a finite number.
    double Resolution() const;
    // The unit's name from the unit table; empty for a unit outside it or without the table.
    const string& UnitName() const;

    // The code page of the microscope's texts, from the settings.
    static std::string CodePage();

private:
    string _Name(size_t offset) const;
    void _Name(size_t offset, const wchar_t* name);

    uint8_t mBytes[kSize];
};

}  // namespace zel
