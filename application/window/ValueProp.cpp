/*
 * Implements a grid item that checks whatever the user enters before it becomes the value.
 * CreateEditor picks the editor, with the spin box taking precedence over the option list and that
 * over a plain line; SetEditorData fills it, and TakeEditorData passes its text to TakeText, which
 * applies the same precedence and makes the final decision.
 */
#include "application/window/ValueProp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace zel::application::window {

ValueProp::ValueProp(const QString& name, const QVariant& value, quintptr data)
    : PropertyItem(name, value, QString(), data)
{
}

void ValueProp::EnableSpinControl(int min, int max)
{
    mSpin = true;
    // The limits may come in either order: (9, 0) gives 0..9.
    mMin = std::min(min, max);
    mMax = std::max(min, max);
}

void ValueProp::Enable(bool enable)
{
    setFlags(enable ? flags() | Qt::ItemIsEnabled : flags() & ~Qt::ItemIsEnabled);
}

bool ValueProp::TakeText(const QString& text)
{
    if (mSpin) {
        bool ok = false;
        // Surrounding blanks are ignored, so " 12 " is 12, while "12.5" and an empty text fail to
        // convert and are refused.
        const int value = text.trimmed().toInt(&ok);
        if (!ok || value < mMin || value > mMax || value == mValue.toInt())
            return false;
        SetValue(value);
        return true;
    }
    if (!mAllowEdit && !mOptions.contains(text))
        return false;
    if (text == mValue.toString())
        return false;
    SetValue(text);
    return true;
}

QWidget* ValueProp::CreateEditor(QWidget* parent)
{
    if (!IsEnabled())
        return nullptr;
    if (mSpin) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(mMin, mMax);
        return spin;
    }
    if (!mOptions.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(mAllowEdit);
        combo->addItems(mOptions);
        return combo;
    }
    return mAllowEdit ? new QLineEdit(parent) : nullptr;
}

void ValueProp::SetEditorData(QWidget* editor) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(mValue.toInt());
    else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int index = OptionIndex(mValue.toString());
        combo->setCurrentIndex(index);
        // Index -1 clears the selection; a value typed freely earlier would then vanish from the
        // editor unless put back as text.
        if (index < 0 && combo->isEditable())
            combo->setEditText(mValue.toString());
    } else
        PropertyItem::SetEditorData(editor);
}

bool ValueProp::TakeEditorData(QWidget* editor)
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return TakeText(spin->text());
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return TakeText(combo->currentText());
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return TakeText(line->text());
    return false;
}

bool ValueProp::OnDblClk(const QRect&, const QPoint&)
{
    return IsEnabled() && !IsGroup();
}

}  // namespace zel::application::window
