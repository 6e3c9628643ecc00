/*
 * Builds maker blocks byte by byte and writes pictures that carry them as metadata. Head lays out
 * the part common to both camera kinds, an identifier followed by the calibration record, and each
 * MakerBlock overload adds its camera's fields from offset 260. Exif joins such a block with a
 * model name, and WritePicture saves the result with a generated pattern. Numbers are stored low
 * byte first at fixed offsets, so the layout does not depend on struct padding.
 */
#include "tests/interface/metadata_fixtures.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tools/direct2d/wic.h"
#include "tools/string.h"

namespace zel::test::fixtures {

namespace {

// Stores the low byte first: 0x1234 becomes 34 12. Like the other Put functions it writes through
// the unchecked operator[], so the vector must already reach past the value's last byte.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put64(std::vector<uint8_t>& b, size_t at, uint64_t v)
{
    Put32(b, at, static_cast<uint32_t>(v));
    Put32(b, at + 4, static_cast<uint32_t>(v >> 32));
}

void PutFloat(std::vector<uint8_t>& b, size_t at, float v)
{
    // The bit pattern is copied, since a cast would convert the value: 1.0f is stored as 00 00 80
    // 3F.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put32(b, at, bits);
}

void PutDouble(std::vector<uint8_t>& b, size_t at, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Put64(b, at, bits);
}

void PutName(std::vector<uint8_t>& b, size_t at, const std::string& name)
{
    // Names are cut at 33 bytes, the width of their field. A shorter one is followed by the zeros
    // Head put there; one of 33 bytes or more has no terminator.
    std::memcpy(b.data() + at, name.data(), std::min<size_t>(name.size(), 33));
}

std::vector<uint8_t> Head(size_t size, const CalibrationRecord& r, int32_t identifier)
{
    std::vector<uint8_t> b(size, 0);
    // Bytes the readers must ignore are not zero, so that a reader that looks at them shows.
    for (size_t i = 133; i < 260 && i < size; ++i)
        b[i] = 0xA5;
    Put32(b, 0, static_cast<uint32_t>(identifier));
    // The offsets added to c count from the start of the record, behind the 4-byte identifier.
    // Three names of 33 bytes fill 4 to 102, so the first double starts unaligned at 103. The last
    // field ends at 4 + 125 + 4 = 133, exactly where the filler above begins.
    const size_t c = 4;
    PutFloat(b, c + 0, r.format);
    PutName(b, c + 4, r.lens);
    PutName(b, c + 37, r.adapter);
    PutName(b, c + 70, r.magnification);
    PutDouble(b, c + 103, r.pixel);
    PutDouble(b, c + 111, r.scale);
    Put16(b, c + 119, r.unit);
    Put32(b, c + 121, static_cast<uint32_t>(r.pixelPerInch));
    Put32(b, c + 125, static_cast<uint32_t>(r.valid));
    return b;
}

}  // namespace

std::vector<uint8_t> MakerBlock(const CalibrationRecord& record, const FirstCamera& k, int32_t identifier)
{
    std::vector<uint8_t> b = Head(kFirstBlockSize, record, identifier);
    const size_t c = 260;
    // These are the bytes among the first 16 that belong to no field. Their non-zero filler makes
    // a reader with a wrong offset return a wrong value instead of a plausible zero.
    for (size_t i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 11, 14, 15})
        b[c + i] = 0x5A;
    b[c + 4] = k.exposure;
    b[c + 10] = k.brightness;
    Put16(b, c + 12, k.gain);
    Put32(b, c + 16, static_cast<uint32_t>(k.denominator));
    Put32(b, c + 20, static_cast<uint32_t>(k.numerator));
    b[c + 24] = k.lensCorrection;
    b[c + 25] = k.lensNumber;
    b[c + 26] = k.greyScale;
    b[c + 27] = k.gammaNumber;
    b[c + 28] = k.colourNumber;
    // The cast keeps the bits of a negative saturation: -1 is stored as FF.
    b[c + 29] = static_cast<uint8_t>(k.saturation);
    b[c + 30] = k.edge;
    return b;
}

std::vector<uint8_t> MakerBlock(const CalibrationRecord& record, const SecondCamera& k, int32_t identifier)
{
    std::vector<uint8_t> b = Head(kSecondBlockSize, record, identifier);
    const size_t c = 260;
    PutFloat(b, c + 8, k.version);
    b[c + 25] = k.exposure;
    b[c + 26] = k.pictureMode;
    b[c + 27] = k.edge;
    Put32(b, c + 28, static_cast<uint32_t>(k.denominator));
    // This single filler byte lies between the denominator, at 28 to 31, and the brightness, which
    // therefore starts at the odd offset 33. A reader that assumes 32 picks up 5A.
    b[c + 32] = 0x5A;
    Put32(b, c + 33, static_cast<uint32_t>(k.brightness));
    PutDouble(b, c + 61, k.gain);
    Put32(b, c + 73, static_cast<uint32_t>(k.red));
    Put32(b, c + 77, static_cast<uint32_t>(k.green));
    Put32(b, c + 81, static_cast<uint32_t>(k.blue));
    Put32(b, c + 480, static_cast<uint32_t>(k.optimised));
    Put32(b, c + 496, static_cast<uint32_t>(k.brightnessCorrection));
    // The highest write ends at 260 + 500 + 4 = 764, so kSecondBlockSize must be at least that.
    Put32(b, c + 500, static_cast<uint32_t>(k.correction));
    return b;
}

tools::direct2d::wic::exif Exif(const std::wstring& model, const std::vector<uint8_t>& block)
{
    tools::direct2d::wic::exif metadata;
    metadata.Model(model);
    metadata.SetMakerBlock(block.data(), block.size());
    return metadata;
}

void WritePicture(const std::filesystem::path& path, int width, int height,
                  const tools::direct2d::wic::exif& metadata)
{
    tools::direct2d::wic picture;
    picture.Create(static_cast<float>(width), static_cast<float>(height));
    {
        // The lock has its own block so that it is released before Save.
        tools::direct2d::wic::lock lock(picture, tools::direct2d::wic::lock::write);
        for (int y = 0; y < lock.Height(); ++y) {
            // Rows are found by the stride, which may exceed 4 * width. The cast makes the product
            // pointer-sized, so it cannot overflow an int.
            uint8_t* row = lock.Bits() + static_cast<ptrdiff_t>(y) * lock.Stride();
            for (int x = 0; x < lock.Width(); ++x) {
                // Each pixel gets bytes derived from its position, which wrap at 256: x = 200, y =
                // 100 gives 200, 100, 44 and 255.
                row[4 * x + 0] = static_cast<uint8_t>(x);
                row[4 * x + 1] = static_cast<uint8_t>(y);
                row[4 * x + 2] = static_cast<uint8_t>(x + y);
                row[4 * x + 3] = 0xFF;
            }
        }
    }
    picture.Save(WidePath(path).c_str(), 0.9f, &metadata);
}

TempFolder::TempFolder()
{
    // The array must be writable, because mkdtemp replaces the six X characters in place with the
    // name it created.
    char pattern[] = "/tmp/zel-metadata-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload reports a failed removal without throwing, as an exception leaving a
    // destructor would end the program. The result is ignored.
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
}

std::wstring WidePath(const std::filesystem::path& path)
{
    return tools::string::converter::Unicode(path.string()).ToStdWString();
}

}  // namespace zel::test::fixtures
