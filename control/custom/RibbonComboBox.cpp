/*
 * Wraps a Qt combo box as a labelled ribbon element. The user's choice of an item and the end of
 * an edit both lead to _CommandOnce, which merges them when they come from one action. Selections
 * made by the program go through setCurrentIndex, which does not emit activated and so runs no
 * command.
 */
#include "control/custom/RibbonComboBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWheelEvent>

namespace zel::control::custom {

namespace {

class WheelLessBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // An ignored wheel event passes on to the parent widget.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

}  // namespace

RibbonComboBox::RibbonComboBox(unsigned id, bool hasEdit, int width, const QString& label, QWidget* parent)
    : RibbonLabelled(id, label, parent)
{
    mBox = new WheelLessBox(this);
    mBox->setEditable(hasEdit);
    // Otherwise Return in the edit part would add the typed text to the items.
    mBox->setInsertPolicy(QComboBox::NoInsert);
    mBox->setFocusPolicy(Qt::ClickFocus);
    if (width > 0)
        mBox->setFixedWidth(width);
    _Field(mBox);
    connect(mBox, &QComboBox::activated, this, [this] { _CommandOnce(); });
    // The line edit exists only after setEditable(true); without an edit part this is null.
    if (QLineEdit* edit = mBox->lineEdit())
        _CommandOnEdit(edit);
}

RibbonComboBox::~RibbonComboBox() = default;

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

int RibbonComboBox::GetCurSel() const
{
    return mBox->currentIndex();
}

void RibbonComboBox::SelectItem(int index)
{
    // -1 clears the selection in Qt, so an index outside never leaves the old item chosen.
    mBox->setCurrentIndex(index >= 0 && index < mBox->count() ? index : -1);
}

bool RibbonComboBox::SelectItem(const QString& text)
{
    // The default match is exact and case-sensitive.
    int index = mBox->findText(text);
    if (index < 0)
        return false;
    mBox->setCurrentIndex(index);
    return true;
}

QString RibbonComboBox::GetEditText() const
{
    // With no item chosen currentText() is empty, so the text SetEditText put in the placeholder
    // is read back.
    if (!mBox->isEditable() && mBox->currentIndex() < 0)
        return mBox->placeholderText();
    return mBox->currentText();
}

void RibbonComboBox::SetEditText(const QString& text)
{
    if (mBox->isEditable()) {
        mBox->setEditText(text);
        return;
    }
    if (SelectItem(text))
        return;
    // A value between the offered items (a fill 75 % transparent among steps of 10 %) is
    // shown as it is, with no item chosen, as a value in normal text: left alone, the box
    // would go on showing the item of an earlier selection.
    QPalette palette = mBox->palette();
    palette.setColor(QPalette::PlaceholderText, palette.color(QPalette::ButtonText));
    mBox->setPalette(palette);
    mBox->setPlaceholderText(text);
    mBox->setCurrentIndex(-1);
}

}  // namespace zel::control::custom
