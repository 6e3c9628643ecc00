#include "control/custom/RibbonComboBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>

namespace zel::control::custom {

namespace {

class WheelLessBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

}  // namespace

RibbonComboBox::RibbonComboBox(unsigned id, bool hasEdit, int width, const QString& label, QWidget* parent)
    : QWidget(parent), RibbonElement(id)
{
    setObjectName(QString::number(id));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    mLabel = new QLabel(label, this);
    mLabel->setVisible(!label.isEmpty());
    layout->addWidget(mLabel);
    mBox = new WheelLessBox(this);
    mBox->setEditable(hasEdit);
    mBox->setInsertPolicy(QComboBox::NoInsert);
    mBox->setFocusPolicy(Qt::ClickFocus);
    if (width > 0)
        mBox->setFixedWidth(width);
    layout->addWidget(mBox);
    connect(mBox, &QComboBox::activated, this, [this] { _Command(); });
    if (QLineEdit* edit = mBox->lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (!edit->isModified())
                return;
            edit->setModified(false);
            _Command();
        });
}

RibbonComboBox::~RibbonComboBox() = default;

QString RibbonComboBox::Text() const
{
    return mLabel->text();
}

void RibbonComboBox::SetText(const QString& text)
{
    mLabel->setText(text);
    mLabel->setVisible(!text.isEmpty());
}

void RibbonComboBox::AddItem(const QString& text, quintptr data)
{
    mBox->addItem(text, QVariant::fromValue<qulonglong>(data));
}

void RibbonComboBox::RemoveAllItems()
{
    mBox->clear();
}

int RibbonComboBox::GetCount() const
{
    return mBox->count();
}

QString RibbonComboBox::GetItem(int index) const
{
    return mBox->itemText(index);
}

quintptr RibbonComboBox::GetItemData(int index) const
{
    return static_cast<quintptr>(mBox->itemData(index).toULongLong());
}

int RibbonComboBox::GetCurSel() const
{
    return mBox->currentIndex();
}

void RibbonComboBox::SelectItem(int index)
{
    mBox->setCurrentIndex(index >= 0 && index < mBox->count() ? index : -1);
}

bool RibbonComboBox::SelectItem(const QString& text)
{
    int index = mBox->findText(text);
    if (index < 0)
        return false;
    mBox->setCurrentIndex(index);
    return true;
}

QString RibbonComboBox::GetEditText() const
{
    return mBox->currentText();
}

void RibbonComboBox::SetEditText(const QString& text)
{
    if (mBox->isEditable())
        mBox->setEditText(text);
    else
        SelectItem(text);
}

}  // namespace zel::control::custom
