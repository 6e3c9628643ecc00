/*
 * Keeps a private copy of a camera record and turns it into translated text. Read copies a block
 * in; Text decodes that copy anew on each call, so nothing is cached, and a record never filled by
 * Read is described as automatic exposure at level 0 with no lens correction. The exposure lines
 * come first. After them comes either one lens correction line or the gamma, colour and edge
 * lines.
 */
#include "interface/IMetaDataCamera.h"

#include <cmath>
#include <cstring>

#include "interface/IEnvironment.h"
#include "interface/IMetaDataCalibration.h"

namespace zel {

IMetaDataCamera::IMetaDataCamera() { std::memset(mBytes, 0, sizeof mBytes); }

bool IMetaDataCamera::Read(const uint8_t* bytes, size_t count)
{
    if (!bytes || count < kSize)
        return false;
    std::memcpy(mBytes, bytes, kSize);
    return true;
}

tools::string IMetaDataCamera::Text() const
{
    using tools::string;
    const uint8_t* b = mBytes;
    const bool manual = b[4] != 0;
    const int level = b[10];
    const int gain = littleendian::ReadU16(b + 12);
    const int32_t denominator = littleendian::ReadI32(b + 16);
    const int32_t numerator = littleendian::ReadI32(b + 20);
    const bool lensCorrection = b[24] != 0;
    const int lensNumber = b[25];
    const bool greyScale = b[26] != 0;
    const int gammaNumber = b[27];
    const int colourNumber = b[28];
    // The cast keeps the sign: a byte of 0xF6 is shown as -10, not 246.
    const int saturation = static_cast<int8_t>(b[29]);
    const int edge = b[30];

    string text;
    if (!manual) {
        text.Format(L"%s:%s\n%s:%d\n", Lookup(L"シャッタスピード"), Lookup(L"自動"),
                    Lookup(L"明るさレベル"), level);
    } else {
        // 2 over 1 is shown as "2", 1 over 250 as "1/250". The two numbers are printed and never
        // divided, so a denominator of 0 is shown as it stands.
        const string shutter = denominator == 1 ? string::Formatter(L"%d", numerator)
                                                : string::Formatter(L"%d/%d", numerator, denominator);
        // Rounded to the nearest whole number: a gain of 100 gives 3.58 and is shown as 4 dB.
        const long decibel = std::lround(gain * 0.0358);
        text.Format(L"%s:%ss\n%s:%ld dB\n", Lookup(L"シャッタスピード"), shutter, Lookup(L"ゲイン"),
                    decibel);
    }
    if (lensCorrection) {
        const string key = string::Formatter(L"レンズ補正%d", lensNumber + 1);
        text += string::Formatter(L"%s:%s(%s)", Lookup(L"補正"), Lookup(L"自動"), Lookup(key.Safe()));
        return text;
    }
    const string gammaKey = string::Formatter(L"ガンマ補正%d", gammaNumber + 1);
    text += string::Formatter(L"%s:%s\n", Lookup(L"ガンマ補正"), Lookup(gammaKey.Safe()));
    if (greyScale) {
        text += string::Formatter(L"%s:%s\n", Lookup(L"色補正(彩度)"), Lookup(L"グレースケール"));
    } else {
        const string colourKey = string::Formatter(L"色補正%d", colourNumber + 1);
        text += string::Formatter(L"%s:%s(%d)\n", Lookup(L"色補正(彩度)"), Lookup(colourKey.Safe()),
                                  saturation);
    }
    text += string::Formatter(L"%s:%d", Lookup(L"エッジ補正"), edge);
    return text;
}

}  // namespace zel
