/*
 * Moves the settings of one comment shape into a set of widgets and back. The constructor builds
 * the controls without the shape's values; OnInitDialog fills them from the option that _Option
 * finds. accept() leads to OnOK, which writes the controls back into that option and then closes
 * through the base class. Without an option the dialog still opens and closes, carrying just the
 * resize flag in mDefReset.
 */
#include "application/window/dialog/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "application/window/dialog/ColorButton.h"
#include "application/window/dialog/DialogButtons.h"
#include "control/custom/QtText.h"
#include "interface/IMeasureSetting.h"
#include "interface/IShape.h"
#include "interface/IShapeOption.h"

namespace zel::application::window::dialog {

bool Text::mDefReset = false;

namespace {

const char* const kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

}  // namespace

Text::Text(IShape* comment, QWidget* parent)
    : Dialog(324, parent),
      mShape(comment),
      mText(new QLineEdit(this)),
      mFont(new QFontComboBox(this)),
      mColor(new ColorButton(this)),
      mSize(new QComboBox(this)),
      mBold(new QCheckBox(control::Lookup(L"太字"), this)),
      mItalic(new QCheckBox(control::Lookup(L"斜体"), this)),
      mResize(new QCheckBox(control::Lookup(L"文字に合わせる"), this))
{
    DialogName(L"COMMENT");
    setWindowTitle(control::Lookup(L"コメント"));
    mText->setObjectName("1029");
    mFont->setObjectName("1033");
    mColor->setObjectName("1012");
    mSize->setObjectName("1045");
    mBold->setObjectName("1014");
    mItalic->setObjectName("1015");
    mResize->setObjectName("1013");
    for (const char* size : kSizes)
        mSize->addItem(QString::fromLatin1(size));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mText);
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(control::Lookup(L"フォント"), this), 0, 0);
    grid->addWidget(mFont, 0, 1, 1, 3);
    grid->addWidget(new QLabel(control::Lookup(L"サイズ"), this), 1, 0);
    grid->addWidget(mSize, 1, 1);
    grid->addWidget(new QLabel(control::Lookup(L"色"), this), 1, 2);
    grid->addWidget(mColor, 1, 3);
    grid->addWidget(mBold, 2, 0);
    grid->addWidget(mItalic, 2, 1);
    grid->addWidget(mResize, 2, 2, 1, 2);
    layout->addLayout(grid);
    layout->addWidget(OkCancelButtons(this));
}

Text::~Text() = default;

// Null when there is no shape or its property is not a comment text option, so callers test the
// result before use.
ICommentTextOption* Text::_Option() const
{
    return mShape ? dynamic_cast<ICommentTextOption*>(mShape->Property()) : nullptr;
}

// The modulo visits indices 1, 2, up to count - 1, then 0. With kSizes, prefix "8" matches last,
// at index 0, while "1" stops at index 2, "10". An empty list skips the loop, so nothing is
// divided by zero.
int Text::FindSize(const QStringList& entries, const QString& prefix)
{
    const int count = int(entries.size());
    for (int step = 1; step <= count; ++step) {
        const int i = step % count;
        if (entries[i].startsWith(prefix))
            return i;
    }
    return -1;
}

bool Text::OnInitDialog()
{
    Dialog::OnInitDialog();
    ICommentTextOption* option = _Option();
    // Set before the option is tested, so the remembered state shows even without one.
    mResize->setChecked(mDefReset);
    if (!option)
        return true;
    mFont->setCurrentFont(QFont(control::ToQString(option->mFontName)));
    mShownFace = mFont->currentFont().family();
    // Clamping keeps a value outside 0..1 from spilling into the neighbouring byte; 0.5 gives 127,
    // the fraction being cut.
    const auto channel = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    const tools::direct2d::color& c = option->mFontColor;
    const uint32_t argb = channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    mColor->SetColor(IMeasureSetting::ConvColor(argb));
    QStringList entries;
    for (int i = 0; i < mSize->count(); ++i)
        entries << mSize->itemText(i);
    // A size of 12.0 becomes the prefix "12", index 4. Without a match the index is -1, which
    // clears the choice and makes OnOK leave the size alone.
    mSize->setCurrentIndex(FindSize(entries, QString::number(int(option->mFontSize))));
    mBold->setChecked(option->mBold);
    mItalic->setChecked(option->mItalic);
    mText->setText(control::ToQString(option->mText));
    return true;
}

void Text::OnOK()
{
    if (ICommentTextOption* option = _Option()) {
        const QString face = mFont->currentFont().family();
        if (!face.isEmpty() && face != mShownFace)
            option->mFontName = control::FromQString(face);
        // The conversion used in OnInitDialog is applied again on the way back. Bytes become
        // fractions, 127 giving about 0.498, and alpha is written as 1 whatever it was.
        const uint32_t argb = IMeasureSetting::ConvColor(mColor->Color());
        option->mFontColor = tools::direct2d::color(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                                                    float(argb & 0xFF) / 255.0f, 1.0f);
        // With no size chosen the text keeps its size; a size that is no number is ignored.
        bool ok = false;
        const float size = mSize->currentText().toFloat(&ok);
        if (mSize->currentIndex() >= 0 && ok && size > 0.0f)
            option->mFontSize = size;
        option->mBold = mBold->isChecked();
        option->mItalic = mItalic->isChecked();
        // Comes after face, size and style are stored, so it is called with the new values in
        // place.
        option->CreateFontW();
        mDefReset = mResize->isChecked();
        option->Resize() = mDefReset;
        option->mText = control::FromQString(mText->text());
    } else {
        mDefReset = mResize->isChecked();
    }
    // The base version is named because this class's accept() leads back here and would recurse
    // without end.
    Dialog::accept();
}

}  // namespace zel::application::window::dialog
