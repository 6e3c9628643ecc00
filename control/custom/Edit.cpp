#include "control/custom/Edit.h"

#include <QKeyEvent>
#include <QValidator>
#include <cmath>
#include <cwchar>

#include "control/custom/QtText.h"
#include "control/custom/Slider.h"
#include "control/custom/Spin.h"
#include "tools/converter.h"

namespace zel::control::custom {

float DecimalScale(int decimal)
{
    float result = 1.0f;
    float base = 10.0f;
    for (unsigned n = static_cast<unsigned>(decimal < 0 ? -static_cast<long>(decimal) : decimal); n != 0; n >>= 1) {
        if (n & 1u)
            result *= base;
        base *= base;
    }
    return decimal < 0 ? 1.0f / result : result;
}

namespace {

// The nearest slider position of a scaled value. Rounding, not truncation: 0.29 x 100 is
// 28.999... in binary and must stand at 29.
int Position(double scaled)
{
    if (!std::isfinite(scaled))
        return 0;
    double r = std::round(scaled);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(r);
}

// `now` is `before` with one run of characters removed.
bool IsDeletion(const QString& before, const QString& now)
{
    if (now.size() >= before.size())
        return false;
    qsizetype prefix = 0;
    while (prefix < now.size() && now[prefix] == before[prefix])
        ++prefix;
    qsizetype tail = now.size() - prefix;
    return QStringView(before).right(tail) == QStringView(now).right(tail);
}

}  // namespace

// Judges every change the user makes, typed or pasted or dropped, by the text it would give.
class Edit::validator : public QValidator {
public:
    explicit validator(Edit* edit) : QValidator(edit), mEdit(edit) {}

    State validate(QString& input, int&) const override
    {
        return mEdit->Accepts(input) ? Acceptable : Invalid;
    }

private:
    Edit* mEdit;
};

Edit::Edit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new validator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { mLastText = text; });
    connect(this, &QLineEdit::textEdited, this, [this] { _OnChange(); });
}

Edit::~Edit() = default;

tools::string Edit::Text() const
{
    return FromQString(text());
}

bool Edit::Accepts(const QString& text) const
{
    if (mSetting || text == mLastText)
        return true;
    // Removing characters always works (Backspace, Delete, Cut), even from a text the program
    // put in that the rules below would not let the user type.
    if (IsDeletion(mLastText, text))
        return true;
    if (!Number())
        return Length() <= 0 || text.size() <= Length();
    int points = 0;
    int minus = 0;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'.')
            ++points;
        else if (c == u'-')
            ++minus;
        else
            return false;
    }
    if (points > 1 || (points == 1 && Decimal() == 0))
        return false;
    if (minus > 1 || (minus == 1 && !Minus()))
        return false;
    return true;
}

void Edit::SetSlider(Slider* slider)
{
    mSlider = slider;
    if (slider)
        slider->mEdit = this;
}

void Edit::SetSpin(Spin* spin)
{
    mSpin = spin;
    if (spin)
        spin->mEdit = this;
}

void Edit::Range(int lo, int hi)
{
    if (mSlider)
        mSlider->_SetRange(lo, hi);
    if (mSpin)
        mSpin->SetRange32(lo, hi);
}

void Edit::Range(float lo, float hi)
{
    double scale = DecimalScale(Decimal());
    Range(Position(lo * scale), Position(hi * scale));
}

void Edit::Value(double v)
{
    _Value(v * DecimalScale(Decimal()));
}

void Edit::_Value(double position)
{
    int decimals = Decimal() > 0 ? Decimal() : 0;
    double shown = Decimal() == 0 ? position : position / DecimalScale(Decimal());
    mSetting = true;
    setText(ToQString(tools::string::converter::Text(shown, decimals)));
    mSetting = false;
    int at = Position(position);
    if (mSlider)
        mSlider->_SetPos(at);
    if (mSpin)
        mSpin->SetPos32(at);
}

bool Edit::RangeCheck() const
{
    int lo = 0;
    int hi = 0;
    if (mSlider) {
        lo = mSlider->minimum();
        hi = mSlider->maximum();
    } else if (mSpin) {
        mSpin->GetRange32(lo, hi);
    } else {
        return true;
    }
    if (lo == hi)
        return true;
    if (lo > hi)
        std::swap(lo, hi);
    std::wstring wide = text().toStdWString();
    const wchar_t* begin = wide.c_str();
    wchar_t* end = nullptr;
    long long at;
    if (Decimal() != 0) {
        double v = std::wcstod(begin, &end);
        at = Position(v * DecimalScale(Decimal()));
    } else {
        at = std::wcstoll(begin, &end, 10);
    }
    if (end == begin || *end != L'\0')
        return false;
    return lo <= at && at <= hi;
}

void Edit::_OnChange()
{
    if (Number() && !RangeCheck()) {
        // The whole text selected with the caret at its start, so the user sees what is wrong
        // and overtypes it; the owner hears nothing of this text.
        int length = static_cast<int>(text().size());
        setSelection(length, -length);
        return;
    }
    if (mSlider) {
        double v = tools::string::converter::Real(text().toStdWString().c_str());
        double scaled = Decimal() == 0 ? v : v * DecimalScale(Decimal());
        mSlider->_SetPos(Position(scaled));
    }
    emit Changed();
}

void Edit::keyPressEvent(QKeyEvent* event)
{
    mKeyDown = true;
    QLineEdit::keyPressEvent(event);
}

void Edit::keyReleaseEvent(QKeyEvent* event)
{
    mKeyDown = false;
    QLineEdit::keyReleaseEvent(event);
}

}  // namespace zel::control::custom
