/*
 * Builds the row from Qt's standard buttons, which bring their roles with them, then replaces
 * their texts and names them.
 */
#include "application/window/dialog/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "control/custom/QtText.h"

namespace zel::application::window::dialog {

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName("1");
    ok->setText(control::Lookup(L"OK"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName("2");
    cancel->setText(control::Lookup(L"キャンセル"));
    // Both slots are virtual, so a dialog that overrides accept() or reject() gets its own version
    // called; the box is a child of the dialog and goes with it.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace zel::application::window::dialog
