/*
 * Keeps a calibration record as its raw bytes and converts a field only when it is read or
 * written, so a record read from a picture goes back byte for byte apart from the fields that were
 * set. Numbers pass through the little-endian helpers at fixed offsets. Names pass through the
 * code page from the local settings, with a fixed one as fallback, and are filtered on reading and
 * shortened on writing. Resolution and unit name are worked out from the stored fields at each
 * call.
 */
#include "interface/IMetaDataCalibration.h"

#include <algorithm>
#include <cmath>

#include "interface/IEnvironment.h"
#include "interface/IUnit.h"
#include "tools/exception.h"

namespace zel {

namespace {

// Offsets within the record. Each is the one before plus that field's size, without padding: the
// unit at 119 takes two bytes, so the next int32 starts at the odd offset 121 and cannot be read
// through a plain int pointer.
constexpr size_t kFormat = 0;
constexpr size_t kLens = 4;
constexpr size_t kAdapter = 37;
constexpr size_t kMagnification = 70;
constexpr size_t kPixel = 103;
constexpr size_t kScale = 111;
constexpr size_t kUnit = 119;
constexpr size_t kPixelPerInch = 121;
constexpr size_t kValid = 125;
// Stops the build when the offsets and the record size no longer agree.
static_assert(kValid + 4 == IMetaDataCalibration::kSize);

constexpr const char* kDefaultCodePage = "CP932";

const tools::string& EmptyName()
{
    // UnitName returns a reference, so its empty answer needs an object that outlives the call.
    static const tools::string empty;
    return empty;
}

tools::string Decode(const uint8_t* bytes, size_t count, const std::string& codePage)
{
    // The code page name comes from a settings file and may be one the converter rejects. An
    // exception from the second attempt goes on to the caller.
    try {
        return tools::string::converter::FromCodePage(bytes, count, codePage.c_str());
    } catch (const tools::exception&) {
        return tools::string::converter::FromCodePage(bytes, count, kDefaultCodePage);
    }
}

std::string Encode(const wchar_t* text, const std::string& codePage)
{
    try {
        return tools::string::converter::ToCodePage(text, codePage.c_str());
    } catch (const tools::exception&) {
        return tools::string::converter::ToCodePage(text, kDefaultCodePage);
    }
}

}  // namespace

IMetaDataCalibration::IMetaDataCalibration()
{
    std::memset(mBytes, 0, sizeof mBytes);
    // The unit gets its "none" value explicitly, so a new record does not depend on what unit
    // number 0 means.
    littleendian::WriteU16(mBytes + kUnit, kNoUnit);
}

bool IMetaDataCalibration::Read(const uint8_t* bytes, size_t count)
{
    // More bytes than the record needs are fine, as callers pass all that is left of the block;
    // only the first kSize are copied.
    if (!bytes || count < kSize)
        return false;
    std::memcpy(mBytes, bytes, kSize);
    return true;
}

std::string IMetaDataCalibration::CodePage()
{
    // Looked up at each call, so names follow the setting as it is at that moment, and the code
    // also works before an environment exists.
    if (IEnvironment* environment = IEnvironment::Instance()) {
        const tools::string name = environment->GetLocalXmlStr(L"LOCAL/SERVER/CODEPAGE");
        if (!name.IsEmpty())
            return tools::string::converter::Mbcs(name.Safe());
    }
    return kDefaultCodePage;
}

tools::string IMetaDataCalibration::_Name(size_t offset) const
{
    const uint8_t* field = mBytes + offset;
    // A field filled to its last byte has no closing zero; the search then stops at the field's
    // end and the whole field is the name.
    const uint8_t* end = std::find(field, field + kNameField, uint8_t(0));
    const tools::string decoded = Decode(field, static_cast<size_t>(end - field), CodePage());
    // A name is shown in lists and on the picture: a control character there is noise.
    tools::string name;
    for (int i = 0; i < decoded.Length(); ++i) {
        const wchar_t c = decoded[i];
        // Drops the control ranges 0x00 to 0x1F, 0x7F and 0x80 to 0x9F; "10x" followed by a tab
        // becomes "10x".
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            name += c;
    }
    return name;
}

void IMetaDataCalibration::_Name(size_t offset, const wchar_t* name)
{
    const std::string codePage = CodePage();
    std::wstring text = name ? name : L"";
    std::string bytes = Encode(text.c_str(), codePage);
    // Shortened by whole characters, so a double-byte character is never cut in half.
    while (bytes.size() > kNameField - 1 && !text.empty()) {
        // The text is encoded again after each removal, because characters differ in byte length.
        // With a limit of 32 bytes, 20 double-byte characters (40 bytes) shrink to 16.
        text.pop_back();
        bytes = Encode(text.c_str(), codePage);
    }
    // Clearing the whole field first removes the rest of a longer old name, and leaves the closing
    // zero, since at most kNameField - 1 bytes are copied.
    std::memset(mBytes + offset, 0, kNameField);
    std::memcpy(mBytes + offset, bytes.data(), std::min(bytes.size(), kNameField - 1));
}

float IMetaDataCalibration::Format() const { return littleendian::ReadFloat(mBytes + kFormat); }
void IMetaDataCalibration::Format(float value) { littleendian::WriteFloat(mBytes + kFormat, value); }

tools::string IMetaDataCalibration::LensName() const { return _Name(kLens); }
tools::string IMetaDataCalibration::AdapterName() const { return _Name(kAdapter); }
tools::string IMetaDataCalibration::MagnificationName() const { return _Name(kMagnification); }
void IMetaDataCalibration::LensName(const wchar_t* name) { _Name(kLens, name); }
void IMetaDataCalibration::AdapterName(const wchar_t* name) { _Name(kAdapter, name); }
void IMetaDataCalibration::MagnificationName(const wchar_t* name) { _Name(kMagnification, name); }

double IMetaDataCalibration::Pixel() const { return littleendian::ReadDouble(mBytes + kPixel); }
void IMetaDataCalibration::Pixel(double value) { littleendian::WriteDouble(mBytes + kPixel, value); }
double IMetaDataCalibration::Scale() const { return littleendian::ReadDouble(mBytes + kScale); }
void IMetaDataCalibration::Scale(double value) { littleendian::WriteDouble(mBytes + kScale, value); }
uint16_t IMetaDataCalibration::Unit() const { return littleendian::ReadU16(mBytes + kUnit); }
void IMetaDataCalibration::Unit(uint16_t unit) { littleendian::WriteU16(mBytes + kUnit, unit); }
int32_t IMetaDataCalibration::PixelPerInch() const { return littleendian::ReadI32(mBytes + kPixelPerInch); }
void IMetaDataCalibration::PixelPerInch(int32_t value) { littleendian::WriteI32(mBytes + kPixelPerInch, value); }
int32_t IMetaDataCalibration::Valid() const { return littleendian::ReadI32(mBytes + kValid); }
void IMetaDataCalibration::Valid(int32_t value) { littleendian::WriteI32(mBytes + kValid, value); }

double IMetaDataCalibration::Resolution() const
{
    const double pixel = Pixel();
    // Covers a blank record, whose pixel value is zero.
    if (pixel == 0.0)
        return 0.0;
    const double resolution = Scale() / pixel;
    // Catches NaN or infinite stored values and a quotient that overflows; callers get 0 for each
    // of these.
    return std::isfinite(resolution) ? resolution : 0.0;
}

const tools::string& IMetaDataCalibration::UnitName() const
{
    const IUnit* units = IUnit::Instance();
    const auto unit = static_cast<IUnit::eType>(Unit());
    // The number may come from a file, so it is checked before it is used to look up a name.
    if (!units || !IUnit::IsValid(unit))
        return EmptyName();
    return units->Name(unit);
}

}  // namespace zel
