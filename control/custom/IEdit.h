#pragma once

namespace zel::control::custom {

// The options of the family's edits; the owner sets them directly after construction.
class IEdit {
public:
    IEdit() = default;
    IEdit(const IEdit&) = default;
    IEdit& operator=(const IEdit&) = default;
    virtual ~IEdit() = default;

    // Kept for the owner; no behaviour of the controls reads it.
    bool& MultiLine() { return mMultiLine; }
    // Numeric input: only digits, one "." and one "-" may be entered, and the text is
    // compared with the range of the linked slider or spin.
    bool& Number() { return mNumber; }
    // In numeric input, whether "-" may be entered.
    bool& Minus() { return mMinus; }
    // In text input, the most characters the user may enter (0 or less: no limit).
    int& Length() { return mLength; }
    // Decimals shown; also the scale between the text and the linked slider and spin: a shown
    // value v stands at the integer position v x 10^decimal.
    int& Decimal() { return mDecimal; }

    bool MultiLine() const { return mMultiLine; }
    bool Number() const { return mNumber; }
    bool Minus() const { return mMinus; }
    int Length() const { return mLength; }
    int Decimal() const { return mDecimal; }

private:
    bool mMultiLine = false;
    bool mNumber = false;
    bool mMinus = false;
    int mLength = 0;
    int mDecimal = 0;
};

// 10^decimal in single precision by repeated squaring; a negative decimal gives the inverse.
float DecimalScale(int decimal);

}  // namespace zel::control::custom
