/*
 * Decides whether a picture's maker block belongs to the microscope and gives access to the
 * records inside it. Load must run first: it fills the block through the base class and sets the
 * flag that the record methods test before anything else. Each of them then checks the block's
 * size against the end of its own record before passing on a pointer. The camera text comes either
 * from the first layout's record class or from the decoder here, depending on the camera model.
 */
#include "interface/IMetaData.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "interface/IEnvironment.h"

namespace zel {

namespace {

using tools::string;

// The picture-mode names of the second layout, translated once for the rest of the run.
const std::array<string, 7>& PictureModes()
{
    // The position in the table is the stored mode number, so the order must not change: mode 3 is
    // "コントラスト中". The names keep the language in force at the first call.
    static const std::array<string, 7> names = {
        string(Lookup(L"標準")),         string(Lookup(L"アンチハレーション")),
        string(Lookup(L"コントラスト弱")), string(Lookup(L"コントラスト中")),
        string(Lookup(L"コントラスト強")), string(Lookup(L"ハイコントラスト")),
        string(Lookup(L"グレースケール")),
    };
    return names;
}

// A float or double of the block as a whole number, as the text shows it; a value that is not
// finite or lies beyond int's range gives 0 rather than an undefined conversion.
long long Whole(double value, bool round)
{
    // The limit lies just inside int's range of about 2.147e9. The finite test comes first because
    // a NaN would pass the comparison.
    if (!std::isfinite(value) || std::fabs(value) > 2.0e9)
        return 0;
    return round ? std::llround(value) : static_cast<long long>(value);
}

// The second camera layout, 504 bytes from `c`.
string SecondLayoutText(const uint8_t* c)
{
    // The version is compared as hundredths. Rounding matters: a float 1.15 is really about
    // 1.14999998, which gives 115 here but would be cut to 114.
    const long long version = Whole(static_cast<double>(littleendian::ReadFloat(c + 8)) * 100.0, true);
    const bool manual = c[25] != 0;
    const unsigned mode = c[26];
    const int edge = c[27];
    const int32_t denominator = littleendian::ReadI32(c + 28);
    // Stored with an offset of 128, so 128 shows as 0 and 100 as -28. Widening before the
    // subtraction keeps the lowest int32 from overflowing.
    const long long brightness = static_cast<long long>(littleendian::ReadI32(c + 33)) - 128;
    const long long gain = Whole(littleendian::ReadDouble(c + 61), false);
    const int32_t red = littleendian::ReadI32(c + 73);
    const int32_t green = littleendian::ReadI32(c + 77);
    const int32_t blue = littleendian::ReadI32(c + 81);
    const bool optimised = littleendian::ReadI32(c + 480) != 0;
    const bool brightnessCorrection = littleendian::ReadI32(c + 496) != 0;
    // The last field read; its four bytes end exactly at 504, the size the caller has checked.
    const int32_t correction = littleendian::ReadI32(c + 500);

    string text;
    if (!manual) {
        text.Format(L"%s : %s\n%s : %lld\n", Lookup(L"シャッタスピード"), Lookup(L"自動"),
                    Lookup(L"明るさレベル"), brightness);
    } else {
        // A denominator of 60 gives "1/60", and the format below adds the unit; a full second is
        // shown as "1", not "1/1".
        const string shutter = denominator == 1 ? string(L"1") : string::Formatter(L"1/%d", denominator);
        text.Format(L"%s : %ss\n%s : %lld dB\n", Lookup(L"シャッタスピード"), shutter, Lookup(L"ゲイン"), gain);
    }
    string modeText;
    // From version 110 on, the optimised flag takes precedence over the mode number; an older
    // block's flag is ignored.
    if (version >= 110 && optimised)
        modeText = Lookup(L"最適化");
    else if (mode < PictureModes().size())
        modeText = PictureModes()[mode];
    else
        modeText = string::Formatter(L"%u", mode);  // not in the table: the number, not a name
    text += string::Formatter(L"%s : %s\n", Lookup(L"カメラ映像モード"), modeText);
    text += string::Formatter(L"%s : RGB %d,%d,%d\n", Lookup(L"ホワイトバランス"), red, green, blue);
    text += string::Formatter(L"%s : %d", Lookup(L"エッジ強調"), edge);
    // The line before has no newline, so this one brings its own and the text ends without one in
    // either case.
    if (version >= 123) {
        text += L"\n";
        if (brightnessCorrection)
            text += string::Formatter(L"%s : %d", Lookup(L"明るさ補正"), correction);
        else
            text += string::Formatter(L"%s : %s", Lookup(L"明るさ補正"), Lookup(L"無し"));
    }
    return text;
}

}  // namespace

IMetaData::IMetaData() = default;
IMetaData::~IMetaData() = default;

void IMetaData::Load(const reader& source)
{
    // The base class has to load first, since the test below looks at the maker block it fills.
    tools::direct2d::wic::exif::Load(source);
    mEnable = MakerBlockSize() >= 4 && Identifier() == kModelNumber;
}

IMetaData* IMetaData::Duplicate() const { return new IMetaData(*this); }

int32_t IMetaData::Identifier() const
{
    if (MakerBlockSize() < 4)
        return 0;
    return littleendian::ReadI32(MakerBlock());
}

bool IMetaData::Calibration(IMetaDataCalibration& record) const
{
    if (!mEnable || MakerBlockSize() < kCalibrationOffset + IMetaDataCalibration::kSize)
        return false;
    return record.Read(MakerBlock() + kCalibrationOffset, MakerBlockSize() - kCalibrationOffset);
}

bool IMetaData::WriteCalibration(const IMetaDataCalibration& record)
{
    if (!mEnable)
        return false;
    constexpr size_t kEnd = kCalibrationOffset + IMetaDataCalibration::kSize;
    // Works on a copy of the whole block, so the model number in front and the camera settings
    // behind the record are kept. A block of 10 bytes grows to 133.
    std::vector<uint8_t> block(MakerBlock(), MakerBlock() + MakerBlockSize());
    if (block.size() < kEnd)
        block.resize(kEnd, 0);
    std::memcpy(block.data() + kCalibrationOffset, record.Bytes(), IMetaDataCalibration::kSize);
    SetMakerBlock(block.data(), block.size());
    return true;
}

bool IMetaData::Camera(IMetaDataCamera& record) const
{
    if (!mEnable || MakerBlockSize() < kCameraOffset + IMetaDataCamera::kSize)
        return false;
    return record.Read(MakerBlock() + kCameraOffset, MakerBlockSize() - kCameraOffset);
}

tools::string IMetaData::CameraText() const
{
    if (!mEnable)
        return string();
    // The model alone picks the layout. A block of these models with fewer than 764 bytes (260 +
    // 504) gives no text; the first layout is not tried instead.
    if (Model() == L"QTV-07" || Model() == L"TV-450") {
        if (MakerBlockSize() < kCameraOffset + kSecondCameraSize)
            return string();
        return SecondLayoutText(MakerBlock() + kCameraOffset);
    }
    IMetaDataCamera camera;
    if (!Camera(camera))
        return string();
    return camera.Text();
}

}  // namespace zel
