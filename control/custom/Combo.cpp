/*
 * Replaces the line edit of an editable combo with an Edit at the first show; later shows find
 * mEdit set and keep it. Waiting until then lets options set after construction still reach the
 * inner edit.
 */
#include "control/custom/Combo.h"

#include "control/custom/Edit.h"

namespace zel::control::custom {

Combo::Combo(QWidget* parent) : QComboBox(parent) {}

Combo::~Combo() = default;

void Combo::showEvent(QShowEvent* event)
{
    if (isEditable() && !mEdit) {
        auto* edit = new Edit(this);
        edit->Number() = Number();
        edit->Minus() = Minus();
        edit->Decimal() = Decimal();
        edit->Length() = Length();
        // setLineEdit deletes the edit it replaces, so the text must be taken over before that
        // call.
        edit->setText(currentText());
        setLineEdit(edit);  // the combo owns it from here
        mEdit = edit;
    }
    QComboBox::showEvent(event);
}

}  // namespace zel::control::custom
